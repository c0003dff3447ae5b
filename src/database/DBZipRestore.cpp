#include "database/DBZipRestore.h"

#include "database/DBFolderList.h"
#include "database/EventTable.h"
#include "database/InterruptedRestore.h"
#include "frame/QXFile.h"
#include "platform/archive/ZipEntryPath.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/dataset/Session.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderSwap.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/FolderSync.h"
#include "platform/system/FolderTree.h"
#include "platform/system/RandomName.h"
#include "platform/system/UnpackLimit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A restore still running in another instance keeps its folder younger than this.
constexpr qint64 StaleSeconds = 12 * 60 * 60;
// Room for the file system's own bookkeeping beside the files' bytes.
constexpr qint64 SpaceReserve = 16LL * 1024 * 1024;
constexpr qint64 BlockPerEntry = 4096;

QString quoted(const QString& text)
{
    return QStringLiteral("„%1“").arg(text);
}

// The first part of an entry's safe path; empty for a hostile name.
QString topFolder(const ZipEntry& entry, QString* below)
{
    const QString relative = ZipEntryPath::relative(entry.name);
    const qsizetype slash = relative.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        *below = QString();
        return entry.isDirectory ? relative : QString();
    }
    *below = relative.mid(slash + 1);
    return relative.left(slash);
}

QString uniqueTempName()
{
    return QLatin1String(DBZipRestore::TempPrefix) + QString::fromLatin1(RandomName::letters(12));
}

// A folder that still holds the only copy of a database stays: its restore may still run, or
// its database could not be put back yet.
void removeStaleTemporaries(const QString& dataDir)
{
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-StaleSeconds);
    for (const QFileInfo& folder : InterruptedRestore::restoreFolders(dataDir)) {
        if (folder.lastModified().toUTC() < limit && !InterruptedRestore::holdsOnlyCopy(folder.absoluteFilePath(), dataDir))
            DeleteDirTree(folder.absoluteFilePath());
    }
}

// Journals of the engine left by a run that did not end: beside a restored table they would
// roll its pages back to some other state.
void removeJournals(const FolderHandle& folder)
{
    const QStringList masks{QStringLiteral("*-journal"), QStringLiteral("*-wal"), QStringLiteral("*-shm")};
    for (const QString& name : QDir(folder.path()).entryList(masks, QDir::Files | QDir::Hidden | QDir::System))
        ::unlinkat(folder.fd(), FolderHandle::encoded(name).constData(), 0);
}

} // namespace

bool DBZipRestore::isEngineBackup(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("bkp"), Qt::CaseInsensitive) == 0;
}

DBZipRestore::Identity DBZipRestore::identity(const QString& programCode, const QString& comment,
                                              QString* updateTitle)
{
    const QString v5 = QStringLiteral("Zensurio 5");
    const QString v6 = QStringLiteral("Zensurio 6");
    QString title;
    if (programCode == v6 && comment == v5)
        title = QStringLiteral("Update JWD Zensurio 5 --> JWD Zensurio 6");
    else if (programCode == QLatin1String("Zensurio 7") && (comment == v5 || comment == v6))
        title = QStringLiteral("Update JWD Zensurio 5/6 --> JWD Zensurio 7");
    if (!title.isEmpty()) {
        if (updateTitle)
            *updateTitle = title;
        return Identity::Update;
    }
    return comment == programCode ? Identity::Accepted : Identity::Refused;
}

bool DBZipRestore::fail(const QString& message)
{
    error_ = message;
    return false;
}

DBZipRestore::Outcome DBZipRestore::failed(const QString& message)
{
    error_ = message;
    return Outcome::Failed;
}

bool DBZipRestore::open(const QString& archiveFile)
{
    file_ = archiveFile;
    dbName_.clear();
    error_.clear();
    unpacked_ = 0;
    if (!archive_.open(archiveFile))
        return fail(archive_.errorString());
    return checkEntries(archive_.entries());
}

bool DBZipRestore::checkEntries(const QList<ZipEntry>& entries)
{
    if (entries.size() > MaxEntries)
        return fail(QStringLiteral("Das Archiv enthält mehr als %1 Einträge.").arg(MaxEntries));
    QString below;
    dbName_ = entries.isEmpty() ? QString() : topFolder(entries.first(), &below);
    if (dbName_.isEmpty() || !DBFolderList::isDatabaseName(dbName_))
        return fail(entries.isEmpty() ? QStringLiteral("Das Archiv ist leer.")
                                      : QStringLiteral("Der Eintrag %1 liegt in keinem Datenbankordner.")
                                            .arg(quoted(entries.first().name)));
    for (const ZipEntry& entry : entries) {
        if (entry.isSymlink)
            return fail(QStringLiteral("Der Eintrag %1 ist eine symbolische Verknüpfung.").arg(quoted(entry.name)));
        if (topFolder(entry, &below) != dbName_)
            return fail(QStringLiteral("Der Eintrag %1 liegt außerhalb des Datenbankordners %2.")
                            .arg(quoted(entry.name), quoted(dbName_)));
        if (entry.size < 0)
            return fail(QStringLiteral("Der Eintrag %1 ist beschädigt.").arg(quoted(entry.name)));
        unpacked_ += entry.size;
    }
    return true;
}

bool DBZipRestore::checkSize(const QString& dataDir)
{
    const QString implausible = UnpackLimit::refusal(QFileInfo(file_).size(), unpacked_);
    if (!implausible.isEmpty())
        return fail(implausible);
    const qint64 needed = unpacked_ + SpaceReserve + BlockPerEntry * archive_.entries().size();
    const qint64 available = QStorageInfo(dataDir).bytesAvailable();
    if (available >= 0 && available < needed)
        return fail(QStringLiteral("Im Datenordner ist nicht genug Speicherplatz frei: Die Wiederherstellung "
                                   "benötigt %1 MB, frei sind %2 MB.")
                        .arg(UnpackLimit::megabytes(needed), UnpackLimit::megabytes(available)));
    return true;
}

DBZipRestore::Outcome DBZipRestore::restore(const QString& dataDir,
                                            const std::function<bool(const ZipProgress&)>& progress)
{
    error_.clear();
    warnings_.clear();
    recovered_.clear();
    if (dbName_.isEmpty() || !archive_.isOpen()) {
        fail(QStringLiteral("Es ist keine geprüfte Sicherungsdatei geöffnet."));
        return Outcome::Failed;
    }
    if (!checkSize(dataDir))
        return Outcome::Failed; // whether or not the caller asked first
    recovered_ = InterruptedRestore::putBack(dataDir);
    removeStaleTemporaries(dataDir);
    // The data folder and a folder of our own in it, both by handle: the restore is unpacked where
    // no other user can reach it, and nothing is written through a name another user may swap.
    const FolderHandle data = FolderHandle::open(dataDir, FolderHandle::Last::Follow);
    if (!data.isValid())
        return failed(data.errorString());
    QString tempName;
    auto temp = std::make_shared<FolderHandle>();
    for (int attempt = 0; attempt < 8 && !temp->isValid(); ++attempt) {
        tempName = uniqueTempName();
        *temp = data.makeBelow(tempName, 0700);
        if (temp->errorCode() != EEXIST)
            break;
    }
    if (!temp->isValid())
        return failed(temp->errorString());
    const auto cleanUp = qScopeGuard([&] { removeTemporary(data, tempName, *temp); });
    PresenceLock hold; // released before the old folder is removed
    if (!holdDatabase(data, &hold))
        return Outcome::Failed;
    archive_.onProgress = progress;
    const bool extracted = archive_.extractAll(temp);
    archive_.onProgress = nullptr;
    if (!extracted) {
        fail(archive_.errorString());
        return archive_.wasCancelled() ? Outcome::Cancelled : Outcome::Failed;
    }
    const FolderHandle restored = temp->openBelow(dbName_);
    if (!restored.isValid())
        return failed(restored.errorString());
    removeJournals(restored);
    if (!checkDatabase(restored.path()))
        return Outcome::Failed;
    // What was checked lies in our folder: nobody put another in its place meanwhile.
    if (!data.holds(tempName, temp->identity()))
        return failed(QStringLiteral("Der Arbeitsordner der Wiederherstellung wurde von einem anderen Programm "
                                     "ersetzt; es wurde nichts wiederhergestellt."));
    return replaceDatabase(data, *temp, restored, hold) ? Outcome::Done : Outcome::Failed;
}

// The temporary with the old database in it, unless the old database could not be put back.
void DBZipRestore::removeTemporary(const FolderHandle& data, const QString& tempName, const FolderHandle& temp)
{
    if (!temp.isValid() || InterruptedRestore::holdsOnlyCopy(temp.path(), AddBackslash(data.path())))
        return; // the next open of the data folder puts it back
    MakeDirFilesWritable(temp);
    FolderTree::removeContents(temp.fd());
    if (data.holds(tempName, temp.identity()))
        ::unlinkat(data.fd(), FolderHandle::encoded(tempName).constData(), AT_REMOVEDIR);
}

// Whatever the archive's comment says: only a database whose event table opens replaces one.
bool DBZipRestore::checkDatabase(const QString& folder)
{
    const auto unusable = [this](const QString& why) {
        return fail(QStringLiteral("Die Sicherungsdatei enthält keine verwendbare Datenbank %1: %2")
                        .arg(quoted(dbName_), why));
    };
    const QString name = QLatin1String(EventTable::FileName);
    const QString table = folder + QLatin1Char('/') + name;
    if (!QFileInfo(table).isFile())
        return unusable(QStringLiteral("Die Tabelle %1 fehlt.").arg(quoted(name)));
    // A password prompt says that it asks for the backup's password.
    if (session_)
        session_->setBackupFile(file_);
    const auto forget = qScopeGuard([this] {
        if (session_)
            session_->setBackupFile(QString());
    });
    try {
        EventTable::requireFile(table, session_);
        // Every other table file comes back too: each must be a sound table of this program.
        for (const QString& other : Database::tableNamesIn(folder)) {
            if (other.compare(TableFile::tableNameOf(name), Qt::CaseInsensitive) != 0)
                TableMaintenance::requireTable(folder + QLatin1Char('/') + other + QStringLiteral(".dat"), other, {},
                                               session_);
        }
    } catch (const EngineError& error) {
        return unusable(error.message());
    }
    return true;
}

bool DBZipRestore::holdDatabase(const FolderHandle& data, PresenceLock* hold)
{
    struct stat info {};
    if (::fstatat(data.fd(), FolderHandle::encoded(dbName_).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return true; // new
    if (!S_ISDIR(info.st_mode))
        return fail(QStringLiteral("Die vorhandene Datenbank %1 ist kein Ordner, sondern eine Datei oder eine "
                                   "symbolische Verknüpfung; sie wird nicht ersetzt.")
                        .arg(quoted(data.pathOf(dbName_))));
    try {
        *hold = PresenceLock::exclusiveFolder(data.pathOf(dbName_));
        return true;
    } catch (const EngineError& error) {
        return fail(error.message());
    }
}

// Every user of the folder keeps the rights they had to it and its files; what could not be given
// is told. Contents first, the folder last, while all of it is still in our own folder.
void DBZipRestore::takeOverRights(const FolderHandle& data, const FolderHandle& restored)
{
    const FolderHandle model = data.openBelow(dbName_);
    warnings_ += FileRights::takeOverTree(restored, model, data);
}

bool DBZipRestore::replaceDatabase(const FolderHandle& data, const FolderHandle& temp, const FolderHandle& restored,
                                   PresenceLock& hold)
{
    const QString target = data.pathOf(dbName_);
    const QString replaceRefused = QStringLiteral("Die vorhandene Datenbank %1 kann nicht ersetzt werden: Sie wird "
                                                  "gerade verwendet oder es fehlt die Berechtigung.")
                                       .arg(quoted(target));
    const QString createRefused = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(quoted(target));
    takeOverRights(data, restored);
    struct stat info {};
    const QByteArray name = FolderHandle::encoded(dbName_);
    if (::fstatat(data.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (::renameat(temp.fd(), name.constData(), data.fd(), name.constData()) != 0)
            return fail(createRefused);
        if (!data.sync())
            warnings_.append(FolderSync::failureText(data.path()));
        return true;
    }
    const FolderHandle aside = temp.makeBelow(InterruptedRestore::AsideFolder, 0700);
    if (!aside.isValid())
        return fail(replaceRefused);
    if (!FolderSwap::renamesFoldersInUse())
        hold.release(); // there the rename itself refuses while a file of the folder is open
    switch (FolderSwap::replace({data, dbName_}, {temp, dbName_}, {aside, dbName_})) {
    case FolderSwap::Result::Exchanged:
    case FolderSwap::Result::Renamed:
        return true;
    case FolderSwap::Result::NotDurable:
        // The restored database is in place; only its folder's sync failed.
        warnings_.append(FolderSync::failureText(data.path()));
        return true;
    case FolderSwap::Result::TargetKept:
        return fail(replaceRefused);
    case FolderSwap::Result::FreshRefused:
        break;
    }
    return fail(createRefused);
}
