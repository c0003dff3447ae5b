/*
 * Stateless string helpers: each function reads only its arguments and returns a new string.
 */
#include "frame/QXText.h"

#include <QStringList>

namespace QXText {

QString GetToken(const QString& s, QChar sep, int n)
{
    if (s.isEmpty() || n < 1)
        return {};
    // split keeps empty parts, so for "a,,c" n = 2 gives an empty token and n = 4 gives an empty
    // text as well.
    const QStringList tokens = s.split(sep);
    return n <= tokens.size() ? tokens.at(n - 1) : QString();
}

int TokenCount(const QString& s, QChar sep)
{
    // Counts separators rather than non-empty parts, so "a,,c" gives 3, which matches GetToken's
    // numbering.
    return s.isEmpty() ? 0 : int(s.count(sep)) + 1;
}

QString TokenByGender(const QString& s, const QString& kind, QChar sep)
{
    // A text without a separator serves both genders unchanged.
    if (!s.contains(sep))
        return s;
    return GetToken(s, sep, kind.toUpper() == QLatin1String("W") ? 2 : 1);
}

QString IntToStrOrText(int n, const QString& text)
{
    return n != 0 ? QString::number(n) : text;
}

QString IntToStrMin(int n, int min, const QString& text)
{
    return n < min ? text : QString::number(n);
}

QString AppendWithSep(const QString& s1, const QString& s2, const QString& sep, const QString& prefix)
{
    if (s2.isEmpty())
        return s1;
    if (s1.isEmpty())
        return prefix + s2;
    // The prefix goes only before s2; for example "a", "b", ", " and "und " give "a, und b".
    return s1 + sep + prefix + s2;
}

QString PrependWithSep(const QString& s1, const QString& s2, const QString& sep)
{
    if (s2.isEmpty())
        return s1;
    if (s1.isEmpty())
        return s2;
    // s2 goes in front, so "a", "b" and ", " give "b, a".
    return s2 + sep + s1;
}

QString EmptyIfSame(const QString& a, const QString& b)
{
    return b == a ? QString() : b;
}

QString CountText(int n, const QString& singular, const QString& plural)
{
    // Only exactly 1 takes the singular; 0 and negative counts take the plural, for example "0
    // Schüler".
    if (n == 1)
        return QStringLiteral("1 ") + singular;
    return QString::number(n) + QLatin1Char(' ') + plural;
}

QString IfOne(int n, const QString& a, const QString& b)
{
    return n == 1 ? a : b;
}

QString TextToHTML(const QString& s)
{
    static const struct {
        const char16_t* from;
        const char* to;
    } entities[] = {
        {u"ä", "&auml;"}, {u"Ä", "&Auml;"}, {u"ö", "&ouml;"}, {u"Ö", "&Ouml;"}, {u"ü", "&uuml;"},
        {u"Ü", "&Uuml;"}, {u"ß", "&szlig;"}, {u"§", "&sect;"}, {u"€", "&euro;"},
    };
    QString html = s;
    for (const auto& entity : entities)
        html.replace(QString::fromUtf16(entity.from), QLatin1String(entity.to));
    // Windows (CR LF), old Mac (CR) and Linux (LF) line ends each make one break.
    html.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    // Reducing every line end to CR first lets a single final replace produce all the breaks.
    html.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    html.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
    return html;
}

} // namespace QXText
