#include "database/TdmData.h"

#include "database/DBPasswordCandidates.h"
#include "database/EngineBackupName.h"
#include "database/EventTable.h"
#include "database/InterruptedRestore.h"
#include "database/TQXDBStatus.h"
#include "frame/QXFile.h"
#include "frame/QXMessageTitle.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/dataset/BackupFile.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/system/Clock.h"
#include "platform/system/FileLock.h"
#include "platform/system/FolderHandle.h"
#include "platform/widgets/Ask.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString eventFileIn(const QString& folder)
{
    return AddBackslash(folder) + QString::fromLatin1(EventTable::FileName);
}

auto hourglass()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
}

auto waitWindow(const QString& text)
{
    QXProgObj->ShowWaitInfo(text);
    return qScopeGuard([] { QXProgObj->HideWaitInfo(); });
}

// The folders of path that do not exist yet, deepest first.
QStringList missingFolders(const QString& path)
{
    QStringList missing;
    for (QString folder = QDir::cleanPath(path); !QFileInfo::exists(folder); folder = QFileInfo(folder).path())
        missing.append(folder);
    return missing;
}

// Removes the folders, deepest first, each only when nothing but the presence lock's file is in
// it: anything else that arrived meanwhile keeps it. The lock file goes only under this run's own
// exclusive hold, so never while another program (a restore into the same new folder) holds it.
void removeUnused(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (left.size() == 1 && PresenceLock::isLockFileName(left.first())) {
            FileLock hold;
            if (hold.tryLock(PresenceLock::lockFileIn(folder), FileLock::Mode::Exclusive, false) !=
                FileLock::Result::Locked)
                return;
            QFile::remove(PresenceLock::lockFileIn(folder));
        }
        if (!QDir().rmdir(folder))
            return;
    }
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Every table of the folder except the event table, which gets its own indexes afterwards.
void repairOtherTables(const QString& folder, ::Session* session, int busyMs)
{
    const QString eventTable = TableFile::tableNameOf(QString::fromLatin1(EventTable::FileName));
    for (const QString& table : Database::tableNamesIn(folder)) {
        if (table.compare(eventTable, Qt::CaseInsensitive) == 0)
            continue;
        try {
            TableMaintenance::repair(AddBackslash(folder) + table + QStringLiteral(".dat"), session, {}, busyMs);
        } catch (const std::exception&) {
            // a table of another program part; the event table's repair decides
        }
    }
}

// Answers a warning when the repaired table is in place but its folder could not be synced.
QString repairEventTable(const QString& file, ::Session* session, int busyMs)
{
    const auto cursor = hourglass();
    try {
        if (TableMaintenance::needsUpgrade(file, session, busyMs))
            TableMaintenance::upgrade(file, session, busyMs);
    } catch (const EngineError& error) {
        if (error.code() != EngineError::Corrupt)
            throw; // a damaged file is rewritten by the repair below
    }
    const QString warning = TableMaintenance::repair(file, session, EventTable::definition().indexes, busyMs).warning;
    TableProperties properties = TableMaintenance::readProperties(file, session, busyMs);
    properties.locale = 1031;
    TableMaintenance::writeProperties(file, session, properties, busyMs);
    return warning;
}

// The clean-up mirrors the rules of saving an event; TStart and TEnde stay as they are.
void normaliseEvents(const QString& folder, ::Session* session, int busyMs)
{
    const auto cursor = hourglass();
    Database database(session, QStringLiteral("Repair"));
    database.setDirectory(folder);
    database.setBusyTimeout(busyMs);
    database.connect();
    Query query(&database);
    const QString statements[] = {
        QStringLiteral("Update zeitbuch SET StartZeit=NULL WHERE StartZeit='00:00'"),
        QStringLiteral("Update zeitbuch SET EndZeit=NULL WHERE EndZeit='00:00'"),
        QStringLiteral("Update zeitbuch SET EndDatum=NULL WHERE Enddatum=StartDatum AND EndZeit IS NULL"),
        QStringLiteral("Update zeitbuch SET EndDatum=NULL, EndZeit=Null WHERE (EndDatum=StartDatum) AND "
                       "(EndZeit=StartZeit)"),
        QStringLiteral("Update zeitbuch SET M=False WHERE M IS NULL"),
    };
    for (const QString& sql : statements) {
        query.setSql(sql);
        query.execSql();
    }
}

// Why a folder cannot be deleted as a database: it must be one plain folder in the data folder.
QString deleteRefusal(const QString& folder, const QString& dataDir)
{
    const QFileInfo info(QDir::cleanPath(folder));
    const QString name = info.fileName();
    const bool plain = !folder.trimmed().isEmpty() && !name.isEmpty() && name != QLatin1String(".") &&
                       name != QLatin1String("..");
    if (!plain || dataDir.isEmpty() || !sameFolder(info.absolutePath(), dataDir) || info.isSymLink() ||
        !info.isDir())
        return QStringLiteral("„%1“ ist keine Datenbank im Datenordner und wird nicht gelöscht.")
            .arg(QDir::toNativeSeparators(folder));
    return {};
}

} // namespace

void TdmData::DBRepair(const QString& sDataBase)
{
    DBClose();
    Session.setActive(true);
    Session.addPassword(QXProgObj->Password);
    const int busyMs = DataBase.busyTimeout();
    QString warning;
    {
        // No other program has a table of the folder open while its files are rewritten, and
        // nothing in it changes before the hold is taken.
        const PresenceLock hold = PresenceLock::exclusiveFolder(sDataBase);
        MakeDirFilesWritable(sDataBase);
        repairOtherTables(sDataBase, &Session, busyMs);
        warning = repairEventTable(eventFileIn(sDataBase), &Session, busyMs);
    }
    normaliseEvents(sDataBase, &Session, busyMs);
    if (!warning.isEmpty())
        Ask::warning(nullptr, QXMessageTitle(), warning);
}

void TdmData::DBOptimize(const QString& sDataBase)
{
    DBClose();
    Session.setActive(true);
    for (const QString& password : DBPasswordCandidates(QXProgObj->Password))
        Session.addPassword(password);
    const auto cursor = hourglass();
    const QString file = eventFileIn(sDataBase);
    if (QFileInfo::exists(file))
        TableMaintenance::optimize(file, &Session, DataBase.busyTimeout());
}

void TdmData::DBSetPassword(const QString& NewPassword)
{
    if (DataBase.isConnected())
        DBClose(); // the table file is replaced; no connection may hold it
    Session.setActive(true);
    Session.addPassword(QXProgObj->Password);
    const QString file = eventFileIn(DBDir());
    const int busyMs = DataBase.busyTimeout();
    // Nothing is written while another program has the table open.
    const PresenceLock hold = PresenceLock::exclusive(file);
    TableProperties properties = TableMaintenance::readProperties(file, &Session, busyMs);
    properties.locale = 1031;
    properties.userMajorVersion = QXDBStatusObj->DBMajorVersion;
    properties.userMinorVersion = QXDBStatusObj->DBMinorVersion;
    properties.description = QStringLiteral("Datenbank");
    TableMaintenance::writeProperties(file, &Session, properties, busyMs);
    const QString warning = TableMaintenance::setPassword(file, &Session, NewPassword, busyMs);
    Session.addPassword(NewPassword);
    Ask::information(nullptr, QXMessageTitle(), QStringLiteral("Datenbankkennwort geändert"));
    if (!warning.isEmpty())
        Ask::warning(nullptr, QXMessageTitle(), warning);
}

void TdmData::DataBaseBackup()
{
    const QString name = QXProgObj->AFileName();
    if (name.isEmpty())
        return;
    const QString folder = EngineBackupName::folder(QXProgObj->BackupDir(), QXProgObj->DataDir());
    // One moment for the name and the description, so they never disagree.
    const QDateTime created = Clock::now();
    const QString file = folder + EngineBackupName::fileName(name, created);
    const QString description = EngineBackupName::description(name, created);
    if (folder.isEmpty() || !ForceDir(folder) || !QFileInfo(folder).isDir()) {
        Ask::error(nullptr, QXMessageTitle(), QStringLiteral("Datenbanksicherung konnte nicht angelegt werden"));
        return;
    }
    auto wait = waitWindow(QStringLiteral("Automatische Datenbanksicherung"));
    try {
        const QString warning = BackupFile::write(file, description, created, DBDir(),
                                                  {TableFile::tableNameOf(eventFileIn(DBDir()))}, &Session, 9);
        if (!warning.isEmpty()) {
            wait.dismiss();
            QXProgObj->HideWaitInfo();
            Ask::warning(nullptr, QXMessageTitle(), warning);
        }
    } catch (const EngineError& error) {
        wait.dismiss();
        QXProgObj->HideWaitInfo();
        Ask::error(nullptr, QXMessageTitle(),
                   QStringLiteral("Fehler beim Anlegen der Datenbanksicherung\n\n") + error.message());
    }
}

void TdmData::DataBaseRestore(const QString& ABackupFile)
{
    if (!QFileInfo(ABackupFile).isFile())
        return;
    const QString eventTable = TableFile::tableNameOf(QString::fromLatin1(EventTable::FileName));
    BackupFile::Info info;
    try {
        info = BackupFile::read(ABackupFile);
    } catch (const EngineError&) {
    }
    if (!info.tableNames().contains(eventTable, Qt::CaseInsensitive)) {
        Ask::information(nullptr, QXMessageTitle(),
                         QStringLiteral("Die ausgewählte Datensicherung enthält keine verwendbaren Daten"));
        return;
    }
    const QString folder = QXProgObj->DataDir() + EngineBackupName::restoreFolderName(info.description);
    if (DataBase.isConnected() && sameFolder(folder, DBDir()))
        DBClose(); // its table is about to be replaced
    // A refused restore leaves no folder behind that it made.
    const QStringList made = missingFolders(folder);
    auto removeMade = qScopeGuard([&made] { removeUnused(made); });
    ForceDir(folder);
    Session.setActive(true);
    for (const QString& password : DBPasswordCandidates(QXProgObj->Password))
        Session.addPassword(password);
    // Only tables that open as this program's replace the database's; the session may ask.
    const auto check = [&](const QString& path, const QString& table) {
        if (table.compare(eventTable, Qt::CaseInsensitive) == 0)
            EventTable::requireFile(path, &Session);
        else
            TableMaintenance::requireTable(path, table, {}, &Session);
    };
    // A password prompt says that it asks for the backup's password.
    Session.setBackupFile(ABackupFile);
    const auto forget = qScopeGuard([this] { Session.setBackupFile(QString()); });
    auto wait = waitWindow(QStringLiteral("Wiederherstellung der Datenbank"));
    try {
        const BackupFile::RestoreResult result = BackupFile::restore(ABackupFile, folder, info.tableNames(), check);
        removeMade.dismiss();
        wait.dismiss();
        QXProgObj->HideWaitInfo();
        if (!result.recovered.isEmpty())
            Ask::information(nullptr, QXMessageTitle(), InterruptedRestore::tablesNotice(folder, result.recovered));
        if (!result.warning.isEmpty())
            Ask::warning(nullptr, QXMessageTitle(), result.warning);
    } catch (const EngineError& error) {
        wait.dismiss();
        QXProgObj->HideWaitInfo();
        Ask::error(nullptr, QXMessageTitle(),
                   QStringLiteral("Fehler beim Wiederherstellen der Datenbank\n\n") + error.message());
    }
}

bool TdmData::DBDelete(const QString& sDataBase)
{
    const QString dataDir = QXProgObj->DataDir();
    const QString folder = QDir::isRelativePath(sDataBase) && !sDataBase.isEmpty() ? dataDir + sDataBase : sDataBase;
    const QString refusal = deleteRefusal(folder, dataDir);
    if (!refusal.isEmpty()) {
        Ask::warning(nullptr, QStringLiteral("Datenbank"), refusal);
        return false;
    }
    // Opened before the question: the tables are removed from this folder, whatever its name
    // names by the time the answer comes.
    const FolderHandle opened = FolderHandle::open(folder);
    if (!opened.isValid()) {
        Ask::warning(nullptr, QStringLiteral("Datenbank"), opened.errorString());
        return false;
    }
    const QString title = QXDBStatusObj->DBTitle;
    QXMessageSound(QString());
    if (!Ask::yesNo(nullptr, QStringLiteral("Datenbank"),
                    QStringLiteral("Möchten Sie die ") + title + QStringLiteral(" aus der Datenbank\r\"") +
                        QDir::toNativeSeparators(folder) + QStringLiteral("\"\rwirklich löschen?")))
        return false;
    const bool current = DataBase.isConnected() && sameFolder(folder, DBDir());
    if (current)
        DBClose(); // open files cannot be deleted everywhere
    PresenceLock hold;
    try {
        hold = PresenceLock::exclusiveFolder(folder);
        if (!opened.stillNamed())
            throw EngineError(EngineError::General,
                              QStringLiteral("Der Ordner „%1“ wurde inzwischen umbenannt oder ersetzt; es wurde nichts "
                                             "gelöscht.")
                                  .arg(QDir::toNativeSeparators(folder)));
    } catch (const EngineError& error) {
        hold.release();
        if (current)
            DBOpen();
        Ask::error(nullptr, QStringLiteral("Datenbank"), error.message());
        return false;
    }
    QStringList left;
    for (const QString& name : QXDBStatusObj->DBFiles) {
        ::unlinkat(opened.fd(), FolderHandle::encoded(TableFile::journalPathOf(name)).constData(), 0);
        if (::unlinkat(opened.fd(), FolderHandle::encoded(name).constData(), 0) != 0 && errno != ENOENT)
            left.append(name);
    }
    hold.release();
    QXMessageSound(QString());
    if (!left.isEmpty()) {
        if (current)
            DBOpen();
        Ask::error(nullptr, QStringLiteral("Datenbank"),
                   QStringLiteral("Die ") + title + QStringLiteral(" konnten nicht gelöscht werden:\r\r") +
                       left.join(QLatin1Char('\r')) + QStringLiteral("\r\rOrdner:\r") + QDir::toNativeSeparators(folder));
        return false;
    }
    Ask::information(nullptr, QXMessageTitle(),
                     QStringLiteral("Die ") + title + QStringLiteral(" wurden aus der Datenbank gelöscht.\r\r") +
                         QStringLiteral("Der Datenordner kann auch Daten anderer Schulprogramme enthalten und bleibt "
                                        "deshalb vorerst erhalten. ") +
                         QStringLiteral("Bei Bedarf können Sie die gesamte Datenbank von Hand im Explorer löschen.\r\r") +
                         QStringLiteral("Ordner:\r") + QDir::toNativeSeparators(folder));
    return true;
}
