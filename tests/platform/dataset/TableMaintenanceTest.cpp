/*
 * Tests offline maintenance of a table file: repair of damaged files, index rebuilding, passwords,
 * optimizing, layout upgrade and snapshot copies. The fixture writes rows with raw SQL through a
 * Connection after disconnecting its own Database. It reads rows back as an ID-to-title map
 * through another Connection, damages pages by overwriting them, and lists the temporary files an
 * operation must not leave behind. Refused operations are proven harmless by comparing whole file
 * bytes before and after. Successful ones are checked by the rows and index names they leave.
 */
#include "EngineFixture.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/dataset/TableSnapshot.h"
#include "support/FolderSyncFault.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sqlcipher/sqlite3.h>

namespace {

// The fixture's table with rows written straight through SQL; the fixture's own connection
// is closed, so each test decides who holds the file.
class TableMaintenanceTest : public EngineFixture {
  protected:
    QString file() const { return dir.file(QStringLiteral("events.dat")); }

    void fill(int rows, int noteBytes = 700)
    {
        // The fixture's Database is disconnected first so it does not hold the file while rows are
        // written or while maintenance works on it; indexNames reconnects it.
        database.disconnect();
        Connection c(1000);
        c.acquire(file(), &session, false, false);
        // The recursive CTE yields i = 1 to rows, so fill(300) writes IDs {1} to {300}. hex() of
        // noteBytes random bytes gives twice as many characters, 1400 for the default 700, which
        // spreads the rows over many pages.
        c.exec(QStringLiteral("INSERT INTO events (ID, Ereignis, TStart, Bemerkung) WITH RECURSIVE n(i) AS "
                              "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) SELECT '{'||i||'}', 'Titel '||i, "
                              "'2024-01-01 10:00:00', hex(randomblob(%2)) FROM n")
                   .arg(rows)
                   .arg(noteBytes));
    }

    // ID -> title of every row, read through the engine with the session's passwords.
    QMap<QString, QString> rows(const QString& path)
    {
        Connection c(1000);
        const Connection::Attachment& a = c.acquire(path, &session, true, false, false);
        // The file is reached under the schema name the acquire returned, quoted for use in SQL.
        Statement read(c, QStringLiteral("SELECT ID, Ereignis FROM %1.events").arg(Connection::quoted(a.schema)));
        QMap<QString, QString> map;
        while (read.step())
            map.insert(read.column(0).toString(), read.column(1).toString());
        return map;
    }

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // Returns an empty array for a missing or unreadable file, so byte comparisons still run.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Overwrites whole pages in the middle of the file with garbage.
    static void damagePages(const QString& path, double where, int pages, int pageSize = 4096)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Integer division counts whole pages before scaling. A 1,000,000-byte file has 244 pages
        // of 4096; where 0.5 gives page 122, and 4 pages then cover bytes 499712 to 516095.
        const qint64 page = qint64(double(f.size() / pageSize) * where);
        ASSERT_TRUE(f.seek(page * pageSize));
        f.write(QByteArray(pageSize * pages, '\xA5'));
    }

    QStringList leftovers() const
    {
        // Hidden is needed for the dot-prefixed work names, and Dirs lets directories match as
        // well as files.
        return QDir(dir.path()).entryList({QStringLiteral("*.zbnew*"), QStringLiteral("*-journal"), QStringLiteral(".zbwork-*")},
                                          QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QStringList indexNames(const QString& path)
    {
        database.connect();
        QStringList names;
        Table t(&database);
        t.setTableName(QFileInfo(path).fileName());
        t.open();
        for (const IndexDef& index : t.tableDef().indexes)
            names.append(index.primary ? QStringLiteral("<primary>") : index.name);
        t.close();
        return names;
    }
};

TEST_F(TableMaintenanceTest, RepairKeepsEveryReadableRowAndTheDamagedOriginalBeside)
{
    fill(300);
    const QMap<QString, QString> before = rows(file());
    damagePages(file(), 0.5, 4);
    const QByteArray damaged = bytes(file());
    // Verify returns a non-empty list for the damaged file before the repair.
    EXPECT_FALSE(TableMaintenance::verify(file(), &session).isEmpty());

    const TableMaintenance::RepairResult result = TableMaintenance::repair(file(), &session);

    EXPECT_TRUE(result.damaged);
    // Some rows are lost but most are kept: more than 200 and fewer than 300.
    EXPECT_GT(result.rowsKept, 200);
    EXPECT_LT(result.rowsKept, 300);
    // The damaged file is kept byte for byte under a name ending in .defekt.
    EXPECT_TRUE(result.keptOriginal.endsWith(QStringLiteral(".defekt")));
    EXPECT_EQ(bytes(result.keptOriginal), damaged);
    EXPECT_TRUE(TableMaintenance::verify(file(), &session).isEmpty());
    const QMap<QString, QString> after = rows(file());
    EXPECT_EQ(after.size(), result.rowsKept);
    // Each kept row still has its original title; lost rows are only absent, never altered.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_EQ(before.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(indexNames(file()), (QStringList{"<primary>", "ixDatum", "ixEreignis", "ixOrt"}));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join('|').toStdString();
    // The kept original is no table of the folder.
    EXPECT_EQ(Database::tableNamesIn(dir.path()), QStringList{QStringLiteral("events")});
}

// A folder that cannot be synced: the damaged original's copy has to be on the disk before the
// table is replaced, so a damaged table stays as it was, with no copy beside it. A sound table is
// replaced all the same; the repair is done, with a warning that names the folder.
TEST_F(TableMaintenanceTest, ARepairWhoseFolderCannotBeSyncedKeepsADamagedTableAndWarnsForASoundOne)
{
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        fill(300);
        if (damaged)
            damagePages(file(), 0.5, 4);
        const QByteArray before = bytes(file());
        {
            // Folder syncs fail only while this object lives, which is just the one repair in this
            // block.
            const FolderSyncFault failing;
            if (damaged) {
                EXPECT_THROW(TableMaintenance::repair(file(), &session), EngineError);
            } else {
                const TableMaintenance::RepairResult result = TableMaintenance::repair(file(), &session);
                // The warning must contain the folder in native separators, compared with the last
                // character of dir.path() dropped.
                EXPECT_TRUE(result.warning.contains(QDir::toNativeSeparators(dir.path().chopped(1))))
                    << result.warning.toStdString();
            }
        }
        if (damaged) {
            // Only the damaged table is compared byte for byte; the sound one was rewritten as
            // intended.
            EXPECT_EQ(bytes(file()), before);
        }
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.defekt")}, QDir::Files).isEmpty());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join('|').toStdString();
        // The file is deleted and recreated empty so the next pass fills a fresh table.
        QFile::remove(file());
        database.createTable(QStringLiteral("events"), eventDef());
    }
}

TEST_F(TableMaintenanceTest, RepairOfASoundTableRebuildsTheGivenIndexesAndKeepsNoCopy)
{
    fill(50, 10);
    // The unnamed first entry is reported as the primary key on ID; ixKategorie takes the place of
    // ixEreignis and ixOrt.
    const QList<IndexDef> wanted = {
        {QString(), {QStringLiteral("ID")}, true, true, false},
        {QStringLiteral("ixDatum"), {QStringLiteral("TStart")}, false, false, false},
        {QStringLiteral("ixKategorie"), {QStringLiteral("Kategorie"), QStringLiteral("TStart")}, false, false, false},
    };
    const TableMaintenance::RepairResult result = TableMaintenance::repair(file(), &session, wanted);
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(result.rowsKept, 50);
    EXPECT_TRUE(result.keptOriginal.isEmpty());
    EXPECT_EQ(indexNames(file()), (QStringList{"<primary>", "ixDatum", "ixKategorie"}));
    EXPECT_EQ(rows(file()).size(), 50);
    // A sound table keeps no copy and no temporary file, so events.dat is the only file left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("events.dat")});
}

TEST_F(TableMaintenanceTest, MaintenanceNeverWritesAForeignOrMissingFile)
{
    database.disconnect();
    // 3000 identical bytes that form no table file; each operation must reject it before writing.
    const QString foreign = dir.write(QStringLiteral("alt.dat"), QByteArray(3000, '\x01'));
    const std::function<void(const QString&)> operations[] = {
        [this](const QString& p) { TableMaintenance::repair(p, &session); },
        [this](const QString& p) { TableMaintenance::optimize(p, &session); },
        [this](const QString& p) { TableMaintenance::setPassword(p, &session, QStringLiteral("x")); },
        [this](const QString& p) { TableMaintenance::upgrade(p, &session); },
    };
    for (const auto& operation : operations) {
        // Every operation must tell a file that is not a table from one that does not exist, and
        // refuse both.
        EXPECT_EQ(errorCode([&] { operation(foreign); }), EngineError::NotATable);
        EXPECT_EQ(errorCode([&] { operation(dir.file(QStringLiteral("fehlt.dat"))); }), EngineError::TableNotFound);
    }
    EXPECT_EQ(bytes(foreign), QByteArray(3000, '\x01'));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("fehlt.dat"))));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(TableMaintenanceTest, PasswordIsSetChangedAndRemovedAndAWrongOneChangesNothing)
{
    fill(20, 10);
    // The steps run in order on one file, and each step's expected state depends on the password
    // the last successful step left.
    struct Step {
        const char* name;
        QStringList known; // the session's passwords
        QString newPassword;
        int error;         // 0: done
        TableFile::Kind kind;
    };
    // The third password holds both quote characters, so its quoting must hold up; an empty new
    // password removes the encryption.
    const Step steps[] = {
        {"set", {}, QStringLiteral("geheim"), 0, TableFile::Kind::Encrypted},
        {"wrong current password", {QStringLiteral("falsch")}, QStringLiteral("neu"), EngineError::PasswordRequired,
         TableFile::Kind::Encrypted},
        {"change", {QStringLiteral("geheim")}, QStringLiteral("Neu's \"Kennwort\""), 0, TableFile::Kind::Encrypted},
        {"remove", {QStringLiteral("Neu's \"Kennwort\"")}, QString(), 0, TableFile::Kind::Plain},
    };
    // The password last set successfully; it is empty while the file is plain.
    QString current;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QByteArray before = bytes(file());
        // The session holds only the step's known passwords, so the operation can try no other.
        session.removeAllPasswords();
        for (const QString& p : step.known)
            session.addPassword(p);
        EXPECT_EQ(errorCode([&] { TableMaintenance::setPassword(file(), &session, step.newPassword); }), step.error);
        EXPECT_EQ(TableFile::probe(file()), step.kind);
        if (step.error != 0) {
            EXPECT_EQ(bytes(file()), before);
        } else {
            current = step.newPassword;
        }
        session.removeAllPasswords();
        // An encrypted file must be unreadable without its password and readable with it.
        if (!current.isEmpty()) {
            EXPECT_EQ(errorCode([&] { rows(file()); }), EngineError::PasswordRequired);
            session.addPassword(current);
        }
        EXPECT_EQ(rows(file()).size(), 20);
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(TableMaintenanceTest, OptimiseShrinksTheFileAndKeepsTheRows)
{
    fill(200);
    {
        Connection c(1000);
        c.acquire(file(), &session, false, false);
        // Deleting all but the first 20 of 200 rows frees pages without shrinking the file;
        // optimize must then cut its size by more than four times.
        c.exec(QStringLiteral("DELETE FROM events WHERE rowid > 20"));
    }
    const qint64 before = QFileInfo(file()).size();
    session.addPassword(QStringLiteral("egal"));
    TableMaintenance::optimize(file(), &session);
    EXPECT_LT(QFileInfo(file()).size(), before / 4);
    EXPECT_EQ(rows(file()).size(), 20);
}

TEST_F(TableMaintenanceTest, OlderLayoutIsUpgradedAndThenOpens)
{
    database.disconnect();
    {
        Connection c(1000);
        c.acquire(file(), &session, false, false);
        // Removing these two properties makes the file report an older layout.
        c.exec(QStringLiteral("DELETE FROM zb_properties WHERE key IN ('layoutVersion', 'locale')"));
    }
    EXPECT_TRUE(TableMaintenance::needsUpgrade(file(), &session));
    TableMaintenance::upgrade(file(), &session);
    EXPECT_FALSE(TableMaintenance::needsUpgrade(file(), &session));
    // The upgrade keeps the stored description and writes the locale value the test expects.
    EXPECT_EQ(TableMaintenance::readProperties(file(), &session).description, QStringLiteral("Ereignisse"));
    EXPECT_EQ(TableMaintenance::readProperties(file(), &session).locale, 1031);
}

TEST_F(TableMaintenanceTest, SnapshotShowsNoWriteInProgressAndWaitsOutACommit)
{
    fill(5, 10);
    Connection writer(50);
    writer.acquire(file(), &session, false, false);
    // BEGIN IMMEDIATE takes the write lock at once while the insert stays uncommitted, so the
    // snapshot must copy only the 5 committed rows.
    writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
    writer.exec(QStringLiteral("INSERT INTO events (ID, Ereignis) VALUES ('{neu}', 'halb geschrieben')"));
    const QString copy = dir.file(QStringLiteral("kopie/events.dat"));
    QDir().mkpath(QFileInfo(copy).absolutePath());

    TableSnapshot::copy(file(), copy, &session, 100);
    EXPECT_EQ(rows(copy).size(), 5);

    // A writer in the middle of its commit holds the file exclusively: the copy waits and
    // then fails rather than reading half a commit.
    writer.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    // In exclusive locking mode the lock held for the commit is kept afterwards, and BEGIN
    // EXCLUSIVE keeps it exclusive, so the copy cannot get in during its wait.
    writer.exec(QStringLiteral("COMMIT"));
    writer.exec(QStringLiteral("BEGIN EXCLUSIVE"));
    EXPECT_EQ(errorCode([&] { TableSnapshot::copy(file(), copy, &session, 100); }), EngineError::TableLocked);
    // A failed snapshot leaves no partial copy at the target.
    EXPECT_FALSE(QFile::exists(copy));
    writer.exec(QStringLiteral("COMMIT"));
    writer.exec(QStringLiteral("PRAGMA locking_mode=NORMAL"));
    // After the switch back to normal mode, SQLite releases the lock only at the next access,
    // which this read provides.
    writer.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")); // gives the lock back
}

TEST_F(TableMaintenanceTest, SnapshotOfAnEncryptedTableKeepsItsPassword)
{
    fill(3, 10);
    TableMaintenance::setPassword(file(), &session, QStringLiteral("pw"));
    session.addPassword(QStringLiteral("pw"));
    const QString copy = dir.file(QStringLiteral("kopie/events.dat"));
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // The copy is written with the original's password and reports it, so it stays encrypted and
    // opens with that password.
    EXPECT_EQ(TableSnapshot::copy(file(), copy, &session), QStringLiteral("pw"));
    EXPECT_EQ(TableFile::probe(copy), TableFile::Kind::Encrypted);
    EXPECT_EQ(rows(copy).size(), 3);
}

// Only an index is damaged: integrity check fails, every row still reads. The repair keeps
// them all and still keeps the original, whose damage the user may want to look at.
TEST_F(TableMaintenanceTest, RepairOfATableWithOnlyItsIndexesDamagedKeepsEveryRowAndTheOriginal)
{
    fill(60, 10);
    const QMap<QString, QString> before = rows(file());
    {
        // Two indexes on one b-tree: each misses the other's entries.
        sqlite3* db = nullptr;
        // The plain SQLite API opens the file without a key, which works because this file was
        // never encrypted.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &db), SQLITE_OK);
        const char* sql = "PRAGMA writable_schema=ON;"
                          "UPDATE sqlite_master SET rootpage=(SELECT rootpage FROM sqlite_master WHERE name='ixDatum') "
                          "WHERE name='ixOrt';";
        // writable_schema allows editing sqlite_master directly. Pointing ixOrt's root page at
        // ixDatum's b-tree damages only the indexes.
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray damaged = bytes(file());
    ASSERT_FALSE(TableMaintenance::verify(file(), &session).isEmpty());
    // The table's own b-tree is untouched, so every row still reads as before.
    ASSERT_EQ(rows(file()), before);

    const TableMaintenance::RepairResult result = TableMaintenance::repair(file(), &session);

    EXPECT_TRUE(result.damaged);
    // No row is lost, yet the result is marked damaged and the original is kept.
    EXPECT_EQ(result.rowsKept, 60);
    EXPECT_EQ(bytes(result.keptOriginal), damaged);
    EXPECT_TRUE(TableMaintenance::verify(file(), &session).isEmpty());
    EXPECT_EQ(rows(file()), before);
}

// SQLite's super-journal of a two-file commit, left by a password change that was killed: the
// next change removes it, and makes none of its own.
TEST_F(TableMaintenanceTest, APasswordChangeLeavesNoSuperJournalAndRemovesOldOnes)
{
    fill(20, 10);
    // Two leftovers whose names the change must remove: one beside the table file and one beside
    // its temporary rewrite.
    const QStringList planted{QStringLiteral("events.dat-mj1A2B3C4D"), QStringLiteral("events.dat.zbnew-mj0F0E0D0C")};
    for (const QString& name : planted)
        dir.write(name, "alt");
    // A file with the same prefix that the change must leave in place.
    const QString kept = dir.write(QStringLiteral("events.dat-mjNOTOURS"), "fremd");
    TableMaintenance::setPassword(file(), &session, QStringLiteral("geheim"));
    session.addPassword(QStringLiteral("geheim"));
    EXPECT_EQ(rows(file()).size(), 20);
    // Only that file remains, so the planted ones were removed and the change left none of its
    // own.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*-mj*")}, QDir::Files), QStringList{QFileInfo(kept).fileName()});
}

// A rewrite that finds the disk full says so in German and names the table; the table stays.
TEST_F(TableMaintenanceTest, RewritesOnAFullDiskSaySoAndLeaveTheTableAsItWas)
{
    const QString folder = dir.file(QStringLiteral("voll"));
    SmallDisk disk(folder, 1024);
    // The test needs a mounted small file system and is skipped otherwise.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString table = folder + QStringLiteral("/events.dat");
    {
        // The table gets its own Database on the small disk and 200 rows with 700-byte notes, as
        // fill() does in the fixture's folder.
        Database db(&session);
        db.setDirectory(folder);
        db.createTable(QStringLiteral("events"), eventDef());
        Connection c(1000);
        c.acquire(table, &session, false, false);
        c.exec(QStringLiteral("INSERT INTO events (ID, Ereignis, TStart, Bemerkung) WITH RECURSIVE n(i) AS "
                              "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) SELECT '{'||i||'}', 'Titel '||i, "
                              "'2024-01-01 10:00:00', hex(randomblob(700)) FROM n"));
    }
    const QMap<QString, QString> before = rows(table);
    // The disk is filled only after the table and its rows are written, so only the rewrites run
    // short.
    disk.fillUpTo(120);
    const QByteArray content = bytes(table);
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"repair", [&] { TableMaintenance::repair(table, &session); }},
        {"password", [&] { TableMaintenance::setPassword(table, &session, QStringLiteral("geheim")); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            ADD_FAILURE() << "the disk had room";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), EngineError::DiskFull) << error.message().toStdString();
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Der Datenträger ist voll")));
            EXPECT_TRUE(error.message().contains(table)) << error.message().toStdString();
        }
        // Both operations are checked against the same content, so the first must leave the table
        // unchanged for the second.
        EXPECT_EQ(bytes(table), content);
        EXPECT_EQ(rows(table), before);
        // Only the table and the ballast file remain: the failed rewrite removed its temporary
        // files.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"ballast", "events.dat"}));
    }
}

} // namespace
