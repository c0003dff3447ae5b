#include "database/InterruptedRestore.h"

#include "database/DBFolderList.h"
#include "database/DBZipRestore.h"
#include "frame/QXFile.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/system/FolderSwap.h"
#include "platform/system/FolderSync.h"

#include <QDir>

#include <algorithm>

namespace InterruptedRestore {

namespace {

const QString Aside = QStringLiteral("vorher");

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The databases whose previous folders lie in the restore folder (a restore keeps one).
QStringList previousIn(const QString& restoreFolder)
{
    QStringList names = QDir(restoreFolder + QLatin1Char('/') + Aside)
                            .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& name) { return !DBFolderList::isDatabaseName(name); });
    return names;
}

bool putBackOne(const QString& aside, const QString& target)
{
    PresenceLock hold;
    try {
        hold = PresenceLock::exclusiveFolder(aside); // a restore still running holds it
    } catch (const EngineError&) {
        return false;
    }
    if (!FolderSwap::renamesFoldersInUse())
        hold.release();
    return QDir().rename(aside, target) && FolderSync::syncParentOf(target);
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
        if (!folder.isSymLink())
            folders.append(folder);
    }
    return folders;
}

QString asidePath(const QString& restoreFolder, const QString& dbName)
{
    return restoreFolder + QLatin1Char('/') + Aside + QLatin1Char('/') + dbName;
}

bool holdsOnlyCopy(const QString& restoreFolder, const QString& dataDir)
{
    const QStringList names = previousIn(restoreFolder);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& name) { return !present(dataDir + name); });
}

QStringList putBack(const QString& dataDir)
{
    QStringList done;
    for (const QFileInfo& info : restoreFolders(dataDir)) {
        const QString folder = info.absoluteFilePath();
        bool putHere = false;
        for (const QString& name : previousIn(folder)) {
            if (present(dataDir + name))
                continue; // the restore got past its last rename
            if (putBackOne(asidePath(folder, name), dataDir + name)) {
                done.append(name);
                putHere = true;
            }
        }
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

} // namespace InterruptedRestore
