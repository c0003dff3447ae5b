/*
 * Maps a stored entry name to a path below the extraction folder and refuses names that could
 * leave it. relative turns "\" into "/" first, then vets each part with isSafePart; isDirectory
 * looks only at the raw name's last character.
 */
#include "platform/archive/ZipEntryPath.h"

#include <QStringList>

namespace ZipEntryPath {

namespace {

bool isSafePart(const QString& part)
{
    bool onlyDotsAndBlanks = true;
    for (const QChar c : part) {
        if (c.unicode() < 0x20 || c == QChar(0x7F) || c == QLatin1Char(':'))
            return false;
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            onlyDotsAndBlanks = false;
    }
    // A part made only of dots and blanks fails, so "..", "..." and " " are refused; "." does not
    // reach this check because relative skips it first.
    return !onlyDotsAndBlanks;
}

} // namespace

QString relative(const QString& storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        return {};

    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (!isSafePart(part))
            return {};
        parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

bool isDirectory(const QString& storedName)
{
    return storedName.endsWith(QLatin1Char('/')) || storedName.endsWith(QLatin1Char('\\'));
}

} // namespace ZipEntryPath
