/*
 * Makes the backup dialog's decisions from plain state and paths, without a window. shownPages
 * derives the opening pages and then passes them through stillShown, which can only clear pages.
 * The folder functions pick where choosers start. deletableFolder accepts a name only if it
 * resolves to a real folder directly inside the data folder.
 */
#include "database/DBBackupRules.h"

#include "database/DBFolderList.h"
#include "frame/QXFile.h"

#include <QDir>
#include <QFileInfo>

namespace DBBackupRules {

Pages shownPages(const State& state)
{
    Pages pages;
    // Backing up and changing the password need a current database. The password page and restore
    // also need write access, and repair is always offered. speichern keeps its default of true.
    pages.sichern = state.hasDatabase;
    pages.kennwort = state.hasDatabase && !state.readOnly;
    pages.wiederherstellen = !state.readOnly;
    pages.reparieren = true;
    return stillShown(pages, state);
}

Pages stillShown(const Pages& shown, const State& state)
{
    // Flags are only ever cleared here, never set, so a page hidden once stays hidden.
    Pages pages = shown;
    if (!state.dataDirExists)
        pages.sichern = pages.wiederherstellen = pages.reparieren = pages.kennwort = false;
    if (!state.dbDirExists)
        pages.sichern = pages.kennwort = false;
    return pages;
}

QString backupStartFolder(const QString& backupDir, const QString& dataDir)
{
    // An empty backupDir, or one that is not an existing folder, falls back to the data folder.
    if (!backupDir.isEmpty() && QFileInfo(backupDir).isDir())
        return AddBackslash(backupDir);
    return AddBackslash(dataDir) + QStringLiteral("Backup/");
}

QString restoreStartFolder(const QString& backupDir, const QString& dataDir)
{
    if (!backupDir.isEmpty() && QFileInfo(backupDir).isDir())
        return AddBackslash(backupDir);
    const QString backup = AddBackslash(dataDir) + QStringLiteral("Backup/");
    // The restore chooser tries "Backup/" and then "_Backup/", but it does not check that the
    // second exists.
    if (QFileInfo(backup).isDir())
        return backup;
    return AddBackslash(dataDir) + QStringLiteral("_Backup/");
}

QStringList databaseList(const QString& dataDir)
{
    QStringList names = DBFolderList::databases(dataDir);
    // The comparison ignores case, so "pdf" and "Pdf" are left out as well.
    names.removeIf([](const QString& name) { return name.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0; });
    return names;
}

QString deletableFolder(const QString& dataDir, const QString& name, QString* error)
{
    // Sets the message and returns an empty path; every refusal goes through here.
    const auto refuse = [error](const QString& why) {
        *error = why;
        return QString();
    };
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("Es ist keine Datenbank ausgewählt."));
    // Names with separators and the dot names are refused before any path is built, so the name
    // cannot point outside the data folder.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
        name == QLatin1String("..") || !DBFolderList::isDatabaseName(name))
        return refuse(QStringLiteral("„%1“ ist kein Name einer Datenbank.").arg(name));
    // canonicalFilePath is empty when the data folder does not exist, which counts as missing.
    const QString base = QFileInfo(dataDir).canonicalFilePath();
    const QFileInfo folder(AddBackslash(dataDir) + name);
    if (base.isEmpty() || !folder.isDir() || folder.isSymLink())
        return refuse(QStringLiteral("Die Datenbank „%1“ ist im Datenordner nicht vorhanden.").arg(name));
    // The real parent must be the real data folder. For dataDir /d and name "A", the folder
    // resolves to /d/A and its parent /d equals base.
    if (QFileInfo(folder.canonicalFilePath()).absolutePath() != base)
        return refuse(QStringLiteral("Die Datenbank „%1“ liegt nicht im Datenordner.").arg(name));
    // On success the error is cleared as well as a path returned.
    error->clear();
    return folder.canonicalFilePath();
}

} // namespace DBBackupRules
