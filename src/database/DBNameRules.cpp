/*
 * Checks the name for a new database folder at three stages: keys typed, text edited, and the name
 * finally accepted. nameError() trims the name, then rejects unsafe or reserved folder names. It
 * then rejects a name that databaseExists() finds, which counts a same-named folder (letter case
 * ignored) only when holdsTable() finds the table file with content in it.
 */
#include "database/DBNameRules.h"

#include <QDir>

#include <algorithm>

#include "database/DBFolderList.h"
#include "platform/dataset/TableFile.h"

namespace DBNameRules {

namespace {

constexpr QLatin1String kTableFile{"zeitbuch.dat"};

bool isSafeFolderName(const QString& name)
{
    // Separators and ".." anywhere are refused, so the name stays one folder directly inside the
    // data folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return DBFolderList::isDatabaseName(name);
}

} // namespace

bool holdsTable(const QString& folder)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    // The file name is matched in any letter case, and an existing file only counts when it has
    // content.
    for (const QString& file : files)
        if (file.compare(kTableFile, Qt::CaseInsensitive) == 0 && TableFile::hasContent(dir.filePath(file)))
            return true;
    return false;
}

bool keyAccepted(QChar c)
{
    const char16_t u = c.unicode();
    return u == 8 || u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '_'
        || (u >= 'a' && u <= 'z') || (u >= 196 && u <= 220) || u == 223 || (u >= 228 && u <= 252);
}

QString filtered(const QString& text)
{
    QString result;
    for (const QChar c : text)
        if (c.unicode() != 8 && keyAccepted(c))
            result += c;
    return result;
}

Edit afterUserEdit(const QString& before, const QString& after, int cursor)
{
    // The common prefix and suffix bound the inserted part, and the suffix is capped at shorter -
    // prefix so the two cannot overlap. For example, "Abc" becoming "Ab!xc" gives prefix 2, suffix
    // 1 and inserted "!x". Filtering keeps "x", so the result is "Abxc" with cursor 3.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
           && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    const QString kept = filtered(inserted);
    // When nothing was dropped, the caller's text and cursor stand unchanged.
    if (kept == inserted)
        return {after, cursor};
    return {after.left(prefix) + kept + after.right(suffix), static_cast<int>(prefix + kept.size())};
}

bool okEnabled(const QString& text)
{
    return !finalName(text).isEmpty();
}

QString finalName(const QString& text)
{
    return text.trimmed();
}

bool databaseExists(const QString& dataDir, const QString& name)
{
    if (dataDir.isEmpty() || name.isEmpty())
        return false;
    const QDir dir(dataDir);
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& folder : folders)
        if (folder.compare(name, Qt::CaseInsensitive) == 0 && holdsTable(dir.filePath(folder)))
            return true;
    return false;
}

QString nameError(const QString& text, const QString& dataDir)
{
    const QString name = finalName(text);
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie eine Bezeichnung für die neue Zeitbuch ein.");
    if (!isSafeFolderName(name))
        return QStringLiteral("Die Bezeichnung \u201E%1\u201C ist als Name einer Datenbank nicht "
                              "zulässig.\n\nSie darf nicht mit einem Punkt oder Unterstrich beginnen und "
                              "weder \u201E/\u201C, \u201E\\\u201C noch \u201E..\u201C enthalten; die Namen "
                              "\u201EBackup\u201C und \u201EFormulare\u201C sind dem Programm vorbehalten.")
            .arg(name);
    if (databaseExists(dataDir, name))
        return QStringLiteral("Eine Datenbank mit der Bezeichnung \u201E%1\u201C ist bereits vorhanden.\n\n"
                              "Bitte wählen Sie eine andere Bezeichnung.")
            .arg(name);
    return {};
}

} // namespace DBNameRules
