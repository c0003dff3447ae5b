#include "platform/dataset/TableMaintenance.h"

#include "platform/dataset/CipherExport.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/KeyedAttach.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/SqliteFileGuard.h"
#include "platform/dataset/TableSalvage.h"
#include "platform/dataset/TableWorkFolder.h"
#include "platform/system/Clock.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/SecondName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace TableMaintenance {

namespace {

const QString kOld = QStringLiteral("zb_old");
constexpr int kCheckCacheKiB = 64 * 1024;
const QString kNew = QStringLiteral("zb_new");
const QString kProps = QString::fromLatin1(TableFile::kPropertiesTable);

QString q(const QString& identifier)
{
    return Connection::quoted(identifier);
}

// How an operation holds the table's folder: shared for reading or writing in place, exclusive
// for replacing the file, or not at all when its caller already holds it exclusively.
enum class Hold { Shared, Exclusive, Held };

PresenceLock presence(const QString& path, Hold hold, int busyMs)
{
    switch (hold) {
    case Hold::Shared:
        if (PresenceLock::heldExclusivelyHere(path))
            return {}; // a step of an operation that holds the folder as a whole
        return PresenceLock::shared(path, busyMs);
    case Hold::Exclusive:
        return PresenceLock::exclusive(path);
    case Hold::Held:
        break;
    }
    return {};
}

// One file attached for the maintenance work; detached again on every way out.
class Attached {
  public:
    Attached(const QString& path, Session* session, bool readOnly, int busyMs, Hold hold)
        : presence_(presence(path, hold, busyMs)), connection_(busyMs), schema_(kOld),
          password_(KeyedAttach::attach(connection_, path, kOld, session, readOnly, true))
    {
    }
    ~Attached()
    {
        connection_.rollbackQuietly();
        KeyedAttach::detachQuietly(connection_, schema_);
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

    Connection& connection() { return connection_; }
    const QString& schema() const { return schema_; }
    const QString& password() const { return password_; }

  private:
    PresenceLock presence_; // released last, after the file is detached
    Connection connection_;
    QString schema_;
    QString password_;
};

// SQLite's check of the file: integrity_check also compares every index with its table,
// quick_check reads every page of every table and index without that comparison.
enum class Check { Integrity, Quick };

QStringList integrityProblems(Connection& connection, const QString& schema, Check kind = Check::Integrity)
{
    const QString pragma = kind == Check::Integrity ? QStringLiteral("integrity_check") : QStringLiteral("quick_check");
    QStringList problems;
    try {
        Statement check(connection, QStringLiteral("PRAGMA %1.%2").arg(q(schema), pragma));
        while (check.step())
            problems.append(check.column(0).toString());
    } catch (const EngineError& error) {
        return {error.message()};
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems;
}

// Reads every page of the file, compares every index with its table and reads every value of every
// row. A count alone could be answered from an index and leave the table's own pages unread, and
// quick_check does not compare the indexes: a table whose index disagrees with it would pass, and
// a key the index no longer finds could then be stored twice.
void requireReadable(Connection& connection, const QString& schema, const QString& table)
{
    // The check looks up every row in every index, in the index's order: with SQLite's small
    // default cache an encrypted file would have its pages read and decrypted again and again.
    connection.exec(QStringLiteral("PRAGMA %1.cache_size=%2").arg(q(schema)).arg(-kCheckCacheKiB));
    const QStringList problems = integrityProblems(connection, schema, Check::Integrity);
    if (!problems.isEmpty())
        throw EngineError(EngineError::Corrupt, problems.join(QLatin1Char('\n')));
    Statement rows(connection, QStringLiteral("SELECT * FROM %1.%2").arg(q(schema), q(table)));
    while (rows.step()) {
        for (int i = 0; i < rows.columnCount(); ++i)
            static_cast<void>(rows.columnType(i));
    }
}

bool hasTable(Connection& connection, const QString& schema, const QString& name)
{
    Statement find(connection, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' AND name=?1 "
                                              "COLLATE NOCASE")
                                   .arg(q(schema)));
    find.bind(1, name);
    return find.step();
}

int layoutVersion(Connection& connection, const QString& schema)
{
    if (!hasTable(connection, schema, kProps))
        return 0;
    Statement read(connection,
                   QStringLiteral("SELECT value FROM %1.%2 WHERE key='layoutVersion'").arg(q(schema), kProps));
    return read.step() ? read.column(0).toInt() : 0;
}

// The table's folder, opened once: the rewrite happens there by handle, never through a link.
SharedFolder folderOf(const QString& path)
{
    auto folder = std::make_shared<FolderHandle>(
        FolderHandle::open(QFileInfo(path).absolutePath(), FolderHandle::Last::NoFollow));
    if (!folder->isValid())
        throw EngineError(EngineError::General, folder->errorString());
    return folder;
}

// Puts the complete new file in place of the table in one step, with the old file's rights.
QString replaceWith(TableWorkFolder& work, const QString& path, const FileIdentity& written)
{
    return work.replace(QFileInfo(path).fileName(), written);
}

// A full disk named with the file that could not be written; other errors as they are.
[[noreturn]] void rethrowNamed(const EngineError& error, const QString& path)
{
    if (error.code() == EngineError::DiskFull)
        throw EngineError(EngineError::DiskFull,
                          QStringLiteral("Der Datenträger ist voll: Die Tabelle „%1“ kann nicht neu geschrieben "
                                         "werden; sie ist unverändert.")
                              .arg(QDir::toNativeSeparators(path)));
    throw error;
}

// The copy is on the disk before the table is replaced; a name taken already gets a number.
QString keepOriginal(const FolderHandle& folder, const QString& path, const QString& kept)
{
    const QByteArray table = FolderHandle::encoded(QFileInfo(path).fileName());
    for (int attempt = 1; attempt <= 9; ++attempt) {
        const QString name = attempt == 1 ? kept : kept.chopped(7) + QStringLiteral("-%1.defekt").arg(attempt);
        const QByteArray keptName = FolderHandle::encoded(QFileInfo(name).fileName());
        if (SecondName::make(folder.fd(), table, keptName)) {
            if (folder.sync())
                return name;
            ::unlinkat(folder.fd(), keptName.constData(), 0);
            break;
        }
        if (errno != EEXIST)
            break;
    }
    throw EngineError(EngineError::General,
                      QStringLiteral("Die beschädigte Tabelle „%1“ kann nicht aufbewahrt werden; sie wird "
                                     "deshalb nicht ersetzt.")
                          .arg(path));
}

QStringList fieldNames(const TableDef& def)
{
    QStringList names;
    for (const FieldDef& field : def.fields)
        names.append(field.name);
    return names;
}

// Writes the new file in the work folder; true when every row could be read. written: the file
// SQLite wrote.
bool writeFresh(Attached& old, TableWorkFolder& work, const QString& path, const QList<IndexDef>& indexes,
                qint64* rows, FileIdentity* written)
{
    Connection& c = old.connection();
    const QString fresh = work.pathFor(QFileInfo(path).fileName());
    const QString table = TableFile::verify(c, kOld, TableFile::tableNameOf(path));
    TableDef def = TableFile::read(c, kOld, table);
    if (!indexes.isEmpty())
        def.indexes = indexes;
    if (!KeyedAttach::tryAttach(c, fresh, kNew, old.password(), false))
        throw EngineError(EngineError::General, QStringLiteral("Die Tabellendatei konnte nicht angelegt werden."));
    auto detachNew = qScopeGuard([&] {
        c.rollbackQuietly();
        KeyedAttach::detachQuietly(c, kNew);
    });
    try {
        *written = SqliteFileGuard::opened(c.handle(), kNew.toUtf8().constData());
        c.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        TableFile::create(c, kNew, table, def);
        const TableSalvage::Result copied = TableSalvage::copyRows(c, kOld, kNew, table, fieldNames(def));
        c.exec(QStringLiteral("COMMIT"));
        // Read back before it replaces anything: a rewrite that a disk spoilt must not become the table.
        if (!integrityProblems(c, kNew, Check::Quick).isEmpty())
            throw EngineError(EngineError::General,
                              QStringLiteral("Die neu geschriebene Tabelle ist nicht lesbar; die Tabelle ist unverändert."));
        *rows = copied.rowsCopied;
        return copied.complete;
    } catch (const EngineError& error) {
        rethrowNamed(error, path);
    }
}

[[noreturn]] void refuseTable(const QString& table, int code)
{
    switch (code) {
    case EngineError::PasswordRequired:
        throw EngineError(code, QStringLiteral("Die Tabelle „%1“ ist durch ein Kennwort geschützt. Das Kennwort "
                                               "fehlt oder ist falsch.")
                                    .arg(table));
    case EngineError::Corrupt:
        throw EngineError(code, QStringLiteral("Die Tabelle „%1“ ist beschädigt.").arg(table));
    default:
        throw EngineError(EngineError::NotATable,
                          QStringLiteral("Die Datei ist keine lesbare Tabelle „%1“ dieses Programms.").arg(table));
    }
}

void requireFields(const TableDef& def, const QString& table, const QList<FieldDef>& fields)
{
    for (const FieldDef& field : fields) {
        const FieldDef* found = def.findField(field.name);
        if (!found || found->type != field.type)
            throw EngineError(EngineError::NotATable,
                              QStringLiteral("Die Tabelle „%1“ ist keine Tabelle dieses Programms: Das Feld „%2“ "
                                             "fehlt oder hat einen anderen Typ.")
                                  .arg(table, field.name));
    }
}

void writeProperty(Statement& insert, const char* key, const QString& value)
{
    insert.reset();
    insert.bind(1, QString::fromLatin1(key));
    insert.bind(2, value);
    insert.step();
}

} // namespace

QStringList verify(const QString& path, Session* session, int busyMs)
{
    Attached file(path, session, true, busyMs, Hold::Shared);
    QStringList problems = integrityProblems(file.connection(), kOld);
    try {
        TableFile::verify(file.connection(), kOld, TableFile::tableNameOf(path));
    } catch (const EngineError& error) {
        problems.append(error.message());
    }
    return problems;
}

bool needsUpgrade(const QString& path, Session* session, int busyMs)
{
    Attached file(path, session, true, busyMs, Hold::Shared);
    return layoutVersion(file.connection(), kOld) < TableFile::kLayoutVersion;
}

void upgrade(const QString& path, Session* session, int busyMs)
{
    Attached file(path, session, false, busyMs, Hold::Shared);
    Connection& c = file.connection();
    if (!hasTable(c, kOld, TableFile::tableNameOf(path)))
        throw EngineError(
            EngineError::NotATable,
            QStringLiteral("Die Datei „%1“ enthält keine Tabelle dieses Programms und wird nicht verändert.").arg(path));
    if (layoutVersion(c, kOld) >= TableFile::kLayoutVersion)
        return;
    c.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (key TEXT PRIMARY KEY, value TEXT)").arg(q(kOld), kProps));
    const TableProperties defaults;
    Statement keep(c, QStringLiteral("INSERT OR IGNORE INTO %1.%2 (key, value) VALUES (?1, ?2)").arg(q(kOld), kProps));
    writeProperty(keep, "description", defaults.description);
    writeProperty(keep, "userMajorVersion", QString::number(defaults.userMajorVersion));
    writeProperty(keep, "userMinorVersion", QString::number(defaults.userMinorVersion));
    writeProperty(keep, "locale", QString::number(defaults.locale));
    Statement set(c, QStringLiteral("INSERT OR REPLACE INTO %1.%2 (key, value) VALUES (?1, ?2)").arg(q(kOld), kProps));
    writeProperty(set, "layoutVersion", QString::number(TableFile::kLayoutVersion));
    c.exec(QStringLiteral("COMMIT"));
}

RepairResult repair(const QString& path, Session* session, const QList<IndexDef>& indexes, int busyMs)
{
    RepairResult result;
    // Held until the new file is in place: no other program has the table open meanwhile.
    Attached old(path, session, false, busyMs, Hold::Exclusive);
    // Held until the new file is in place: nobody writes to the old one meanwhile.
    old.connection().exec(QStringLiteral("PRAGMA %1.locking_mode=EXCLUSIVE").arg(q(kOld)));
    const SharedFolder folder = folderOf(path);
    TableWorkFolder work(folder);
    FileIdentity written;
    result.damaged = !integrityProblems(old.connection(), kOld).isEmpty();
    result.damaged = !writeFresh(old, work, path, indexes, &result.rowsKept, &written) || result.damaged;
    if (result.damaged)
        result.keptOriginal = keepOriginal(*folder, path, keptOriginalName(path, Clock::now()));
    KeyedAttach::detachQuietly(old.connection(), kOld);
    result.warning = replaceWith(work, path, written);
    return result;
}

void optimize(const QString& path, Session* session, int busyMs)
{
    Attached file(path, session, false, busyMs, Hold::Exclusive);
    try {
        file.connection().exec(QStringLiteral("VACUUM %1").arg(q(kOld)));
    } catch (const EngineError& error) {
        rethrowNamed(error, path);
    }
}

TableProperties readProperties(const QString& path, Session* session, int busyMs)
{
    Attached file(path, session, true, busyMs, Hold::Shared);
    const QString table = TableFile::verify(file.connection(), kOld, TableFile::tableNameOf(path));
    return TableFile::read(file.connection(), kOld, table).properties;
}

void writeProperties(const QString& path, Session* session, const TableProperties& p, int busyMs)
{
    Attached file(path, session, false, busyMs, Hold::Shared);
    Connection& c = file.connection();
    TableFile::verify(c, kOld, TableFile::tableNameOf(path));
    c.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    Statement set(c, QStringLiteral("INSERT OR REPLACE INTO %1.%2 (key, value) VALUES (?1, ?2)").arg(q(kOld), kProps));
    writeProperty(set, "description", p.description);
    writeProperty(set, "userMajorVersion", QString::number(p.userMajorVersion));
    writeProperty(set, "userMinorVersion", QString::number(p.userMinorVersion));
    writeProperty(set, "locale", QString::number(p.locale));
    c.exec(QStringLiteral("COMMIT"));
}

QString setPassword(const QString& path, Session* session, const QString& newPassword, int busyMs)
{
    // From the first read to the rename no program writes to the table: a save landing in the old
    // file after the export would be thrown away with it.
    const PresenceLock hold = presence(path, Hold::Exclusive, busyMs);
    QString current;
    qint64 rows = 0;
    {
        Attached file(path, session, false, busyMs, Hold::Held);
        current = file.password();
        const QString table = TableFile::verify(file.connection(), kOld, TableFile::tableNameOf(path));
        Statement count(file.connection(), QStringLiteral("SELECT count(*) FROM %1.%2").arg(q(kOld), q(table)));
        rows = count.step() ? count.columnInt64(0) : 0;
    }
    // Left beside the table by a password change of an older version that was killed.
    TableFile::removeWithJournal(TableFile::temporaryPathOf(path));
    TableFile::removeSuperJournals(path);
    TableFile::removeSuperJournals(TableFile::temporaryPathOf(path));
    TableWorkFolder work(folderOf(path));
    const QString fresh = work.pathFor(QFileInfo(path).fileName());
    FileIdentity written;
    try {
        written = CipherExport::exportFile(path, current, fresh, newPassword, busyMs);
        Connection check(busyMs);
        if (!KeyedAttach::tryAttach(check, fresh, kNew, newPassword, true))
            throw EngineError(EngineError::General,
                              QStringLiteral("Die neu verschlüsselte Tabelle ist nicht lesbar; die Tabelle ist unverändert."));
        const QString table = TableFile::verify(check, kNew, TableFile::tableNameOf(path));
        if (!integrityProblems(check, kNew, Check::Quick).isEmpty())
            throw EngineError(EngineError::General,
                              QStringLiteral("Die neu verschlüsselte Tabelle ist beschädigt; die Tabelle ist unverändert."));
        {
            Statement count(check, QStringLiteral("SELECT count(*) FROM %1.%2").arg(q(kNew), q(table)));
            if (!count.step() || count.columnInt64(0) != rows)
                throw EngineError(EngineError::General,
                                  QStringLiteral("Die neu verschlüsselte Tabelle ist unvollständig; die Tabelle ist unverändert."));
        }
        check.detach(kNew);
    } catch (const EngineError& error) {
        rethrowNamed(error, path);
    }
    return replaceWith(work, path, written);
}

void requireTable(const QString& path, const QString& table, const QList<FieldDef>& fields, Session* session,
                  int busyMs)
{
    TableDef def;
    try {
        Attached file(path, session, true, busyMs, Hold::Held);
        const QString name = TableFile::verify(file.connection(), kOld, table);
        def = TableFile::read(file.connection(), kOld, name);
        requireReadable(file.connection(), kOld, name);
    } catch (const EngineError& error) {
        refuseTable(table, error.code());
    }
    requireFields(def, table, fields);
}

QString keptOriginalName(const QString& path, const QDateTime& when)
{
    return path + QLatin1Char('.') + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".defekt");
}

} // namespace TableMaintenance
