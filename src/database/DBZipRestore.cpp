#include "database/DBZipRestore.h"

#include "database/DBFolderList.h"
#include "database/EventTable.h"
#include "database/InterruptedRestore.h"
#include "frame/QXFile.h"
#include "platform/archive/ZipEntryPath.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Session.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderSwap.h"
#include "platform/system/FolderSync.h"
#include "platform/system/UnpackLimit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStorageInfo>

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

QString uniqueTempFolder(const QString& dataDir)
{
    return dataDir + QLatin1String(DBZipRestore::TempPrefix) +
           QString::number(QRandomGenerator::global()->generate64(), 36);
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
void removeJournals(const QString& folder)
{
    const QStringList masks{QStringLiteral("*-journal"), QStringLiteral("*-wal"), QStringLiteral("*-shm")};
    const QFileInfoList journals = QDir(folder).entryInfoList(masks, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& journal : journals)
        QFile::remove(journal.absoluteFilePath());
}

// The temporary with the old database in it, unless the old database could not be put back.
void removeTemporary(const QString& dataDir, const QString& temp)
{
    if (InterruptedRestore::holdsOnlyCopy(temp, dataDir))
        return; // the next open of the data folder puts it back
    MakeDirFilesWritable(temp);
    DeleteDirTree(temp);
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
    recovered_.clear();
    if (dbName_.isEmpty() || !archive_.isOpen()) {
        fail(QStringLiteral("Es ist keine geprüfte Sicherungsdatei geöffnet."));
        return Outcome::Failed;
    }
    if (!checkSize(dataDir))
        return Outcome::Failed; // whether or not the caller asked first
    recovered_ = InterruptedRestore::putBack(dataDir);
    removeStaleTemporaries(dataDir);
    const QString temp = uniqueTempFolder(dataDir);
    const auto cleanUp = qScopeGuard([&] { removeTemporary(dataDir, temp); });
    PresenceLock hold; // released before the old folder is removed
    if (!holdDatabase(dataDir + dbName_, &hold))
        return Outcome::Failed;
    archive_.onProgress = progress;
    const bool extracted = archive_.extractAll(temp);
    archive_.onProgress = nullptr;
    if (!extracted) {
        fail(archive_.errorString());
        return archive_.wasCancelled() ? Outcome::Cancelled : Outcome::Failed;
    }
    removeJournals(temp + QLatin1Char('/') + dbName_);
    if (!checkDatabase(temp + QLatin1Char('/') + dbName_))
        return Outcome::Failed;
    return replaceDatabase(dataDir, temp, hold) ? Outcome::Done : Outcome::Failed;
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
    } catch (const EngineError& error) {
        return unusable(error.message());
    }
    return true;
}

bool DBZipRestore::holdDatabase(const QString& target, PresenceLock* hold)
{
    if (!QFileInfo(target).isDir())
        return true;
    try {
        *hold = PresenceLock::exclusiveFolder(target);
        return true;
    } catch (const EngineError& error) {
        return fail(error.message());
    }
}

bool DBZipRestore::replaceDatabase(const QString& dataDir, const QString& temp, PresenceLock& hold)
{
    const QString target = dataDir + dbName_;
    const QString restored = temp + QLatin1Char('/') + dbName_;
    const QString replaceRefused = QStringLiteral("Die vorhandene Datenbank %1 kann nicht ersetzt werden: Sie wird "
                                                  "gerade verwendet oder es fehlt die Berechtigung.")
                                       .arg(quoted(target));
    const QString createRefused = QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(quoted(target));
    // Every user of the folder keeps the rights they had to it and its files.
    FileRights::takeOverTree(restored, target);
    const QFileInfo existing(target);
    if (!existing.exists() && !existing.isSymLink()) {
        if (!QDir().rename(restored, target))
            return fail(createRefused);
        return FolderSync::syncParentOf(target) || fail(FolderSync::failureText(dataDir));
    }
    const QString aside = InterruptedRestore::asidePath(temp, dbName_);
    if (!QDir().mkpath(QFileInfo(aside).absolutePath()))
        return fail(replaceRefused);
    if (!FolderSwap::renamesFoldersInUse())
        hold.release(); // there the rename itself refuses while a file of the folder is open
    switch (FolderSwap::replace(target, restored, aside)) {
    case FolderSwap::Result::Exchanged:
    case FolderSwap::Result::Renamed:
        return true;
    case FolderSwap::Result::TargetKept:
        return fail(replaceRefused);
    case FolderSwap::Result::NotDurable:
        return fail(FolderSync::failureText(dataDir));
    case FolderSwap::Result::FreshRefused:
        break;
    }
    return fail(createRefused);
}
