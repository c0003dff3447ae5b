/*
 * Checks text entered into an event's fields against the characters the XML exchange carries, and
 * turns vertical tabs and form feeds into line feeds. firstRefused walks the UTF-16 text and joins
 * surrogate pairs, so only lone surrogates are refused. entered throws the error that refusal
 * builds before any character is rewritten. codeOf gives the U+ notation that both the error and
 * the export's report use.
 */
#include "database/XmlCharacters.h"

#include "platform/dataset/EngineError.h"

namespace XmlCharacters {

namespace {

// The first character that XML cannot carry and that is no line break, a lone surrogate as itself.
std::optional<char32_t> firstRefused(QStringView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        char32_t c = text.at(at).unicode();
        // A high surrogate followed by a low one forms one character from U+10000 on, which
        // carries accepts; a high surrogate at the end or before anything else stays lone and is
        // refused.
        if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
            ++at;
        }
        if (!carries(c) && !isLineBreak(c))
            return c;
    }
    return std::nullopt;
}

EngineError refusal(char32_t c, const QString& label, const std::optional<QString>& event)
{
    if (event)
        return EngineError(EngineError::InvalidValue,
                           QStringLiteral("Das Ereignis „%1“ enthält im Feld „%2“ das Zeichen %3, das eine "
                                          "XML-Datei nicht aufnehmen kann.")
                               .arg(*event, label, codeOf(c)));
    return EngineError(EngineError::InvalidValue,
                       QStringLiteral("Der Text für das Feld „%1“ enthält das Zeichen %2, das eine XML-Datei "
                                      "nicht aufnehmen kann. Der Text wird nicht übernommen.")
                           .arg(label, codeOf(c)));
}

} // namespace

QString codeOf(char32_t c)
{
    // Pads to at least four hex digits and upper-cases the digits: 0x0B gives U+000B, 0x1F600
    // gives U+1F600.
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString entered(const QString& text, const QString& label, const std::optional<QString>& event)
{
    // The whole text is checked before anything is rewritten, so a refused text yields an
    // exception and no partly converted result.
    if (const std::optional<char32_t> refused = firstRefused(text))
        throw refusal(*refused, label, event);
    QString result = text;
    // Both line breaks are single UTF-16 units, so replacing them in place keeps the length and
    // every index.
    for (qsizetype at = 0; at < result.size(); ++at) {
        if (isLineBreak(result.at(at).unicode()))
            result[at] = QLatin1Char('\n'); // the copy is made at the first one only
    }
    return result;
}

} // namespace XmlCharacters
