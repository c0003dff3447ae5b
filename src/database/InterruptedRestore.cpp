/*
 * Finds the hidden restore folders in the data folder and, inside each, the previous database
 * folders kept in "vorher". Each such database that is missing from the data folder has that
 * folder's presence lock taken, which skips a restore still running. It is then renamed back by
 * directory handle, and the data folder is synced. A restore folder is deleted only after
 * something came back from it and none of its previous folders still lacks its counterpart. The
 * notice functions build the German messages shown afterwards.
 */
#include "database/InterruptedRestore.h"

#include "database/DBFolderList.h"
#include "database/DBZipRestore.h"
#include "frame/QXFile.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/system/FolderSwap.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/FolderSync.h"

#include <QDir>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace InterruptedRestore {

namespace {


// A dangling symbolic link still counts as present, since exists() follows the link and reports
// false for it.
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The databases whose previous folders lie in the restore folder (a restore keeps one).
QStringList previousIn(const QString& restoreFolder)
{
    // Hidden is needed so names beginning with a dot are listed; names failing
    // DBFolderList::isDatabaseName are then dropped.
    QStringList names = QDir(restoreFolder + QLatin1Char('/') + AsideFolder)
                            .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return !DBFolderList::isDatabaseName(name); });
    return names;
}

// By handle: the previous folder moves from the restore folder back into the data folder. True only
// once that is on the disk, so nothing is told that a power cut may still undo.
bool putBackOne(const FolderHandle& data, const QString& restoreFolder, const QString& name)
{
    const FolderHandle aside = data.openBelow(restoreFolder).openBelow(AsideFolder);
    PresenceLock hold;
    try {
        // A lock that cannot be taken throws; the folder is left where it is and false is
        // returned.
        hold = PresenceLock::exclusiveFolder(aside.pathOf(name)); // a restore still running holds it
    } catch (const EngineError&) {
        return false;
    }
    // Where folders in use can be renamed, the lock is held across the rename; otherwise it is
    // released first.
    if (!FolderSwap::renamesFoldersInUse())
        hold.release();
    const QByteArray entry = FolderHandle::encoded(name);
    // The same encoded name is used on both handles, so the database keeps its name; true needs
    // both the rename and data.sync().
    return aside.isValid() && ::renameat(aside.fd(), entry.constData(), data.fd(), entry.constData()) == 0 &&
           data.sync();
}

} // namespace

QFileInfoList restoreFolders(const QString& dataDir)
{
    if (dataDir.isEmpty())
        return {};
    const QFileInfoList found =
        QDir(dataDir).entryInfoList({QLatin1String(DBZipRestore::TempPrefix) + QLatin1Char('*')},
                                    QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    QFileInfoList folders;
    for (const QFileInfo& folder : found) {
        // Entries that are symbolic links are left out even when their names match.
        if (!folder.isSymLink())
            folders.append(folder);
    }
    return folders;
}

QString asidePath(const QString& restoreFolder, const QString& dbName)
{
    return restoreFolder + QLatin1Char('/') + AsideFolder + QLatin1Char('/') + dbName;
}

bool holdsOnlyCopy(const QString& restoreFolder, const QString& dataDir)
{
    const QStringList names = previousIn(restoreFolder);
    // dataDir is joined to the name without a separator, so it must end with one, as in putBack.
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& name) { return !present(dataDir + name); });
}

QStringList putBack(const QString& dataDir)
{
    QStringList done;
    const QFileInfoList folders = restoreFolders(dataDir);
    if (folders.isEmpty())
        return done;
    const FolderHandle data = FolderHandle::open(dataDir, FolderHandle::Last::Follow);
    for (const QFileInfo& info : folders) {
        const QString folder = info.absoluteFilePath();
        bool putHere = false;
        for (const QString& name : previousIn(folder)) {
            if (present(dataDir + name))
                continue; // the restore got past its last rename
            // info.fileName() is the restore folder's name relative to the data handle, which
            // putBackOne opens below it.
            if (putBackOne(data, info.fileName(), name)) {
                done.append(name);
                putHere = true;
            }
        }
        // holdsOnlyCopy is checked after the put-backs: a database whose put-back failed still
        // lacks its counterpart, so the folder is kept.
        if (putHere && !holdsOnlyCopy(folder, dataDir))
            DeleteDirTree(folder); // what remains is the half of the restore that never arrived
    }
    return done;
}

QString notice(const QString& dbName)
{
    return QStringLiteral(
               "Eine unterbrochene Wiederherstellung wurde rückgängig gemacht: Die Datenbank „%1“ ist "
               "wieder da.")
        .arg(dbName);
}

QString tablesNotice(const QString& folder, const QStringList& tableFiles)
{
    QStringList names;
    for (const QString& file : tableFiles)
        names.append(QStringLiteral("„%1“").arg(file));
    // One file reads "Die Datei „x“ … ist"; several are joined with ", " after "Die Dateien" and
    // take "sind".
    return QStringLiteral("Eine unterbrochene Wiederherstellung wurde rückgängig gemacht: %1 im Ordner „%2“ %3 "
                          "wieder auf dem Stand vor der Wiederherstellung.")
        .arg(names.size() == 1 ? QStringLiteral("Die Datei ") + names.first()
                               : QStringLiteral("Die Dateien ") + names.join(QStringLiteral(", ")),
             QDir::toNativeSeparators(folder), names.size() == 1 ? QStringLiteral("ist") : QStringLiteral("sind"));
}

} // namespace InterruptedRestore
