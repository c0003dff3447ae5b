/*
 * Reads and checks the update server's control file into an UpdateControl, and compares dotted
 * version numbers. parse resets the result first, rejects oversized or non-UTF-8 input, and
 * requires the signature as the first non-comment line. It then collects Version, Datei and Neu
 * entries, stopping at the first bad file line. The validators keep each file name a plain name
 * beside the control file, and each target a relative path under one of the three folder prefixes.
 */
#include "ui/UpdateControl.h"

#include <QRegularExpression>

namespace {

const QString kSignature = QStringLiteral("WebUpdate 1");

// Accepts one to six numeric parts of one to nine digits each, e.g. "1.4.0". It rejects "1.4." and
// "v1". The nine-digit limit keeps each part well inside qint64 for CompareVersions.
bool validVersion(const QString& version)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,5}$"));
    return pattern.match(version).hasMatch();
}

// A name must start with a letter or digit and can have up to 200 characters. It may not contain a
// slash or "..", so it cannot leave the folder of the control file.
bool validName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._ -]{0,199}$"));
    return pattern.match(name).hasMatch() && !name.contains(QStringLiteral(".."));
}

bool validTarget(const QString& target)
{
    static const QRegularExpression prefix(QStringLiteral("^\\{(APP|APPDIR|PARENTAPPDIR)\\}/"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The prefix match is case-insensitive, so "{app}/x" passes.
    if (!prefix.match(target).hasMatch() || target.size() > 300 || target.contains(QLatin1Char('\\')))
        return false;
    // Everything after the first slash is checked part by part. An empty part from "//" or a
    // trailing slash, a "." or "..", a control character or a brace rejects the whole target.
    const QStringList parts = target.section(QLatin1Char('/'), 1).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
        for (const QChar c : part) {
            if (c.unicode() < 0x20 || c == QLatin1Char('{') || c == QLatin1Char('}'))
                return false;
        }
    }
    return true;
}

// The fields are filled before validation, so on false the caller must discard the file. The size
// must be 1 byte up to MaxFileBytes, and the digest exactly 64 hex digits, which become the 32
// bytes in sha256.
bool parseFile(const QString& value, UpdateControl::File& file)
{
    const QStringList fields = value.split(QLatin1Char('|'));
    if (fields.size() != 4)
        return false;
    file.name = fields[0].trimmed();
    file.target = fields[1].trimmed();
    bool ok = false;
    file.size = fields[2].trimmed().toLongLong(&ok);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QString digest = fields[3].trimmed();
    if (!ok || file.size <= 0 || file.size > UpdateControl::MaxFileBytes || !hex.match(digest).hasMatch())
        return false;
    file.sha256 = QByteArray::fromHex(digest.toLatin1());
    return validName(file.name) && validTarget(file.target);
}

bool failed(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool UpdateControl::parse(const QByteArray& text, UpdateControl& control, QString* reason)
{
    // Resetting first means a failed parse leaves an empty control rather than partial data.
    control = UpdateControl();
    if (text.size() > MaxControlBytes)
        return failed(reason, QStringLiteral("Die Steuerdatei ist zu groß."));
    const QString decoded = QString::fromUtf8(text);
    // Invalid UTF-8 decodes to U+FFFD, so any replacement character rejects the file, including a
    // literal one.
    if (decoded.contains(QChar::ReplacementCharacter))
        return failed(reason, QStringLiteral("Die Steuerdatei ist kein UTF-8-Text."));
    bool signature = false;
    int lineNumber = 0;
    for (QString line : decoded.split(QLatin1Char('\n'))) {
        ++lineNumber;
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        // Blank and comment lines are skipped even before the signature, so the signature is the
        // first meaningful line, not the first line.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (!signature) {
            if (line != kSignature)
                return failed(reason, QStringLiteral("Die Datei ist keine Update-Steuerdatei."));
            signature = true;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Keys are case-insensitive. A line without "=" gets the whole line as key and an empty
        // value, and unknown keys are ignored. A later Version line overrides an earlier one.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        if (key == QLatin1String("version")) {
            control.version = value;
        } else if (key == QLatin1String("datei")) {
            File file;
            if (!parseFile(value, file))
                return failed(reason, QStringLiteral("Zeile %1 beschreibt keine gültige Datei.").arg(lineNumber));
            // The 51st valid file line fails the whole parse, whereas news lines beyond
            // MaxNewsLines are dropped silently.
            if (control.files.size() >= MaxFiles)
                return failed(reason, QStringLiteral("Die Steuerdatei nennt zu viele Dateien."));
            control.files.append(file);
        } else if (key == QLatin1String("neu")) {
            if (control.news.size() < MaxNewsLines)
                control.news.append(value);
        }
    }
    if (!signature)
        return failed(reason, QStringLiteral("Die Datei ist keine Update-Steuerdatei."));
    // The version is checked only after all lines are read, so a missing Version line fails here.
    if (!validVersion(control.version))
        return failed(reason, QStringLiteral("Die Steuerdatei nennt keine gültige Versionsnummer."));
    return true;
}

qint64 UpdateControl::totalSize() const
{
    qint64 total = 0;
    // At most MaxFiles files of at most MaxFileBytes each, so the sum stays far below the qint64
    // limit.
    for (const File& file : files)
        total += file.size;
    return total;
}

// ok must point to a bool; it is written unconditionally. A missing part counts as "0", so "1.2"
// vs "1.2.0" gives 0, and "1.10" vs "1.9" compares 10 with 9 and returns 1.
int CompareVersions(const QString& a, const QString& b, bool* ok)
{
    *ok = validVersion(a) && validVersion(b);
    if (!*ok)
        return 0;
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qint64 l = left.value(i, QStringLiteral("0")).toLongLong();
        const qint64 r = right.value(i, QStringLiteral("0")).toLongLong();
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
