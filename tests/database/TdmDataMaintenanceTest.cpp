/*
 * Tests the data module's maintenance operations against a real table file in a temporary data
 * folder: engine backup and restore, ZIP folder backup, repair, optimise, password changes and
 * delete. Before each test the fixture creates the database "Musterschule" holding two events, and
 * afterwards it undoes any fixed clock. The static helpers bypass the data module to run SQL, read
 * one row or read raw bytes, so assertions check the file itself rather than the module's view of
 * it. A typical test calls a dmData operation and then checks the table's rows, the prompts
 * gathered through UserDoor, and that the file's bytes are unchanged whenever the operation is
 * refused.
 */
#include "DataModuleFixture.h"

#include "database/DBFolderBackup.h"
#include "database/DBPasswordCandidates.h"
#include "database/EngineBackupName.h"
#include "database/EventTable.h"
#include "platform/dataset/BackupFile.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/system/Clock.h"
#include "support/NoiseBytes.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Fixture whose every test starts from "Musterschule" with exactly two events, which is why many
// tests expect a count of 2.
class TdmDataMaintenanceTest : public DataModuleFixture {
  protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        // The database must exist before addEvents can write its two rows into it.
        makeDatabase(QStringLiteral("Musterschule"));
        addEvents(QStringLiteral("Musterschule"),
                  {{QStringLiteral("Einschulung"), QDateTime(QDate(2024, 8, 31), QTime(9, 0)), QStringLiteral("Feier"), {}},
                   {QStringLiteral("Sportfest"), QDateTime(QDate(2024, 9, 12), QTime(8, 0)), QStringLiteral("Sport"), {}}});
    }
    void TearDown() override
    {
        // Resetting before the base teardown keeps a time fixed by one test from leaking into the
        // next.
        Clock::reset();
        DataModuleFixture::TearDown();
    }

    // dataDir() ends with a separator, since names are appended directly; the result has none, so
    // callers add '/' before file names.
    QString dbDir(const QString& name = QStringLiteral("Musterschule")) const { return dataDir() + name; }

    // Runs SQL straight on a table file, around the data module; "{s}" names its schema.
    static void raw(const QString& file, QString sql, const QString& password = {})
    {
        // The password, empty when none is given, is the only one the session offers when the file
        // is attached.
        Session session;
        session.addPassword(password);
        Connection c(1000);
        const Connection::Attachment& a = c.acquire(file, &session, false, false);
        // sql is taken by value, so the "{s}" replacement edits a copy; it lets statements such as
        // CREATE INDEX name the attached file's schema.
        c.exec(sql.replace(QStringLiteral("{s}"), a.schema));
    }
    // Returns the columns of the first row only, and an empty list when the query yields no row.
    static QVariantList rawRow(const QString& file, const QString& sql, const QString& password = {})
    {
        Session session;
        session.addPassword(password);
        Connection c(1000);
        c.acquire(file, &session, true, false);
        Statement s(c, sql);
        QVariantList row;
        if (s.step())
            for (int i = 0; i < s.columnCount(); ++i)
                row.append(s.column(i));
        return row;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so a missing file compares equal to
        // an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens the table the way the program does and lists each index as "name:fields", with fields
    // joined by ';' and the primary one as "<primary>:fields", e.g. "ixOrt:Ort;TStart".
    QStringList indexNames(const QString& password = {})
    {
        Session session;
        session.addPassword(password);
        Database db(&session);
        db.setDirectory(dbDir());
        db.connect();
        Table t(&db);
        t.setTableName(QStringLiteral("zeitbuch.dat"));
        t.open();
        QStringList names;
        for (const IndexDef& index : t.tableDef().indexes)
            names.append(index.primary ? QStringLiteral("<primary>:") + index.fields.join(';')
                                       : index.name + ':' + index.fields.join(';'));
        return names;
    }
};

// The file name carries the database name and the time as yyyyMMdd-HHmm: 3 March 2024 14:05 gives
// "20240303-1405".
TEST(EngineBackupNameTest, NamesTheBackupAndTheFolderItRestoresInto)
{
    const QDateTime when(QDate(2024, 3, 3), QTime(14, 5));
    EXPECT_EQ(EngineBackupName::fileName(QStringLiteral("Musterschule"), when),
              QStringLiteral("ZTB_Musterschule_20240303-1405.bkp"));
    EXPECT_EQ(EngineBackupName::description(QStringLiteral("Musterschule"), when),
              QStringLiteral("Musterschule # Datenbanksicherung 03.03.2024 14:05"));
    // An empty backup folder falls back to "_Backup/" inside the data folder; a given one gets a
    // trailing slash.
    EXPECT_EQ(EngineBackupName::folder({}, QStringLiteral("/d/Daten/")), QStringLiteral("/d/Daten/_Backup/"));
    EXPECT_EQ(EngineBackupName::folder(QStringLiteral("/s"), QStringLiteral("/d/Daten/")), QStringLiteral("/s/"));
    // The restore folder is the part of the description before " # ". An empty part becomes
    // "Wiederherstellung", ".." becomes "__", slashes become "-", and ':' and '*' are dropped.
    const std::pair<const char*, const char*> folders[] = {
        {"Musterschule # Datenbanksicherung 03.03.2024 14:05", "Musterschule"},
        {" # Datenbanksicherung", "Wiederherstellung"},
        {"", "Wiederherstellung"},
        {".. # x", "__"},
        {"../../etc # x", "..-..-etc"},
        {"Grund:schule* # x", "Grundschule"},
    };
    // The description is streamed on failure so the failing row of the table is named.
    for (const auto& [description, folder] : folders)
        EXPECT_EQ(EngineBackupName::restoreFolderName(QString::fromUtf8(description)), QString::fromUtf8(folder))
            << description;
}

// Candidates are the password, the password with "_j" appended, and its part before the first '_'
// when there is one; an empty password gives none.
TEST(DBPasswordCandidatesTest, OffersThePasswordItsSuffixedFormAndItsHead)
{
    EXPECT_EQ(DBPasswordCandidates(QStringLiteral("ab_cd_ef")),
              (QStringList{"ab_cd_ef", "ab_cd_ef_j", "ab"}));
    EXPECT_EQ(DBPasswordCandidates(QStringLiteral("geheim")), (QStringList{"geheim", "geheim_j"}));
    EXPECT_TRUE(DBPasswordCandidates(QString()).isEmpty());
}

TEST_F(TdmDataMaintenanceTest, EngineBackupOfTheOpenDatabaseIsASnapshotAndRestoresIntoItsFolder)
{
    // A fixed clock makes the backup's file name and description predictable.
    Clock::setFixed(QDateTime(QDate(2024, 3, 3), QTime(14, 5)));
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    // Another user is in the middle of a write: the backup holds the table as it was before it.
    Session other;
    // A second session opens a write transaction and deletes every event; the backup taken
    // meanwhile must still hold both rows, as the restore below proves.
    Connection writer(50);
    writer.acquire(tableFile(QStringLiteral("Musterschule")), &other, false, false);
    writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
    writer.exec(QStringLiteral("DELETE FROM zeitbuch"));

    dmData->DataBaseBackup();
    // The writer rolls back only after the backup, so the backup really ran beside the uncommitted
    // delete.
    writer.exec(QStringLiteral("ROLLBACK"));
    writer.release(tableFile(QStringLiteral("Musterschule")));

    const QString file = dataDir() + QStringLiteral("_Backup/ZTB_Musterschule_20240303-1405.bkp");
    // Prompts are printed on failure because a refused backup reports its reason there.
    ASSERT_TRUE(QFile::exists(file)) << prompts().join('\n').toStdString();
    EXPECT_EQ(BackupFile::read(file).description, QStringLiteral("Musterschule # Datenbanksicherung 03.03.2024 14:05"));
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('\n').toStdString();

    // Restored over a changed table of its database, with that database open.
    raw(tableFile(QStringLiteral("Musterschule")), QStringLiteral("DELETE FROM zeitbuch"));
    dmData->DataBaseRestore(file);
    // The restore leaves the data module disconnected, even though the database was open when it
    // started.
    EXPECT_FALSE(dmData->DataBase.isConnected());
    EXPECT_EQ(rawRow(tableFile(QStringLiteral("Musterschule")), QStringLiteral("SELECT count(*) FROM zeitbuch")),
              QVariantList{2});
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('\n').toStdString();
}

// A backup that does not fit says that the disk is full, leaves no file and the tables as they were:
// the engine backup into its folder of the data folder and the ZIP backup into a file chosen.
TEST_F(TdmDataMaintenanceTest, ABackupOntoAFullDiskSaysSo)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 3), QTime(14, 5)));
    // `full` is a mount point for a small disk; mounting it needs superuser rights, as the
    // assertion message says.
    const QString full = temp.file(QStringLiteral("voll"));
    const SmallDisk disk(full, 256);
    ASSERT_TRUE(disk.mounted()) << "mounting needs the rights of the superuser";
    // The disk is filled before any backup runs; the final listing shows "ballast" as its only
    // file.
    disk.fillUpTo(8);
    // Pointing the backup folder at the full disk sends the engine backup there instead of into
    // "_Backup/".
    QXProgObj->setBackupDir(full);
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    dmData->DataBaseBackup();
    // Exactly one prompt, and it names the full disk.
    ASSERT_EQ(prompts().size(), 1);
    EXPECT_TRUE(prompts().first().contains(QStringLiteral("Der Datenträger ist voll"))) << prompts().first().toStdString();

    // The tables' snapshots beside the archive, and the archive itself (of a file that packs badly).
    temp.write(QStringLiteral("Daten/Musterschule/Notizen.txt"), noiseBytes(64 * 1024));
    // The table masks exercise the failure while writing snapshots beside the archive; "*.txt"
    // exercises it while writing the archive itself.
    for (const QStringList& masks : {DBFolderBackup::masks(true), QStringList{QStringLiteral("*.txt")}}) {
        SCOPED_TRACE(masks.join(' ').toStdString());
        const DBFolderBackup::Result zip = DBFolderBackup::write(
            {full + QStringLiteral("/Sicherung.zip"), dataDir(), QStringLiteral("Musterschule"), QStringLiteral("x"),
             masks, &dmData->Session});
        EXPECT_EQ(zip.outcome, DBFolderBackup::Outcome::Failed);
        EXPECT_TRUE(zip.error.contains(QStringLiteral("Datenträger ist voll"))) << zip.error.toStdString();
    }
    // Hidden files are listed too, so neither a half-written archive nor a snapshot may be left
    // beside the ballast.
    EXPECT_EQ(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ballast")});
    dmData->DBClose();
}

TEST_F(TdmDataMaintenanceTest, RestoreDecidesItsFolderAndRefusesWhatIsNoBackup)
{
    const QString bkp = temp.file(QStringLiteral("ohne.bkp"));
    // The description has an empty name before " # ", so the restore must pick the folder
    // "Wiederherstellung"; the backup holds the fixture's two rows.
    BackupFile::write(bkp, QStringLiteral(" # Datenbanksicherung"), QDateTime::currentDateTime(), dbDir(),
                      {QStringLiteral("zeitbuch")}, nullptr);
    dmData->DataBaseRestore(bkp);
    EXPECT_EQ(rawRow(tableFile(QStringLiteral("Wiederherstellung")), QStringLiteral("SELECT count(*) FROM zeitbuch")),
              QVariantList{2});

    // A file that is not a backup is answered with one information prompt, not an exception.
    const QString foreign = temp.write(QStringLiteral("fremd.bkp"), "kein Backup");
    UserDoor::clear();
    dmData->DataBaseRestore(foreign);
    EXPECT_EQ(prompts(), QStringList{"information: Die ausgewählte Datensicherung enthält keine verwendbaren Daten"});
    // A missing backup file is also refused; the listing proves that neither failed restore
    // created a folder.
    dmData->DataBaseRestore(temp.file(QStringLiteral("fehlt.bkp")));
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"Musterschule", "Wiederherstellung"}));
}

// Repair must rebuild the index set and normalise event times; the inserted rows cover the edge
// cases.
TEST_F(TdmDataMaintenanceTest, RepairCleansTheEventsAndLeavesExactlyTheFiveIndexes)
{
    const QString file = tableFile(QStringLiteral("Musterschule"));
    // An extra index that repair must drop.
    raw(file, QStringLiteral("CREATE INDEX {s}.zeitbuch_alt ON zeitbuch (Bemerkung)"));
    // ixOrt is removed so repair has to recreate it.
    raw(file, QStringLiteral("DROP INDEX ixOrt"));
    // Four edge cases: midnight start and end on one day with M NULL, equal start and end, no end
    // time, and an event over several days.
    raw(file, QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Startdatum, Startzeit, Enddatum, Endzeit, TStart, M) VALUES "
                             "('{a}', 'Mitternacht', '2024-05-01', '00:00:00', '2024-05-01', '00:00:00', '2024-05-01 00:00:00', NULL),"
                             "('{b}', 'Gleich', '2024-05-02', '10:00:00', '2024-05-02', '10:00:00', '2024-05-02 10:00:00', 1),"
                             "('{c}', 'Ohne Endzeit', '2024-05-03', '10:00:00', '2024-05-03', NULL, '2024-05-03 10:00:00', 0),"
                             "('{d}', 'Mehrtägig', '2024-05-04', '10:00:00', '2024-05-06', '12:00:00', '2024-05-04 10:00:00', 0)"));
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));

    dmData->DBRepair(dbDir());

    // Repair leaves the module disconnected; the last line shows the table can be opened again.
    EXPECT_FALSE(dmData->DataBase.isConnected());
    // Exactly five indexes in this order, so zeitbuch_alt is gone and ixOrt is back.
    EXPECT_EQ(indexNames(), (QStringList{"<primary>:ID", "ixDatum:TStart", "ixEreignis:Ereignis;TStart",
                                         "ixOrt:Ort;TStart", "ixKategorie:Kategorie;TStart"}));
    const QString row = QStringLiteral("SELECT Startzeit, Enddatum, Endzeit, M, TStart FROM zeitbuch WHERE ID='%1'");
    // Midnight on the same day loses Startzeit, Enddatum and Endzeit, and NULL M becomes 0; TStart
    // is kept.
    EXPECT_EQ(rawRow(file, row.arg("{a}")), (QVariantList{{}, {}, {}, 0, "2024-05-01 00:00:00"}));
    // Equal start and end drop the end but keep M at 1; a missing Endzeit also drops Enddatum; the
    // multi-day row stays intact.
    EXPECT_EQ(rawRow(file, row.arg("{b}")), (QVariantList{"10:00:00", {}, {}, 1, "2024-05-02 10:00:00"}));
    EXPECT_EQ(rawRow(file, row.arg("{c}")), (QVariantList{"10:00:00", {}, {}, 0, "2024-05-03 10:00:00"}));
    EXPECT_EQ(rawRow(file, row.arg("{d}")), (QVariantList{"10:00:00", "2024-05-06", "12:00:00", 0, "2024-05-04 10:00:00"}));
    // 2 fixture rows plus 4 inserted give 6, so repair deleted nothing.
    EXPECT_EQ(rawRow(file, QStringLiteral("SELECT count(*) FROM zeitbuch")), QVariantList{6});
    // Only zeitbuch.dat remains, so repair leaves no temporary or backup file in the folder for an
    // undamaged table.
    EXPECT_EQ(QDir(dbDir()).entryList(QDir::Files), QStringList{"zeitbuch.dat"});
    EXPECT_TRUE(open(QStringLiteral("Musterschule")));
}

TEST_F(TdmDataMaintenanceTest, RepairOfADamagedTableKeepsTheReadableRowsAndTheOriginal)
{
    const QString file = tableFile(QStringLiteral("Musterschule"));
    // 300 rows, each with 700 random bytes written as 1400 hex characters, spread the table over
    // many 4096-byte blocks.
    raw(file, QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, TStart, Bemerkung) WITH RECURSIVE n(i) AS "
                             "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) SELECT '{'||i||'}', 'Titel '||i, "
                             "'2024-01-01 10:00:00', hex(randomblob(700)) FROM n"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // An eighth of the file, in its middle.
        f.seek((f.size() / 4096 / 2) * 4096);
        // Length is an eighth of the file in whole blocks: 1,000,000/8 = 125,000, /4096 = 30
        // blocks, i.e. 122,880 bytes.
        f.write(QByteArray(int(f.size() / 8 / 4096) * 4096, '\xA5'));
    }
    const QByteArray damaged = bytes(file);

    dmData->DBRepair(dbDir());

    // Of the 302 rows (300 plus the fixture's 2), more than 200 must survive and at least one must
    // be gone.
    const int kept = rawRow(file, QStringLiteral("SELECT count(*) FROM zeitbuch")).value(0).toInt();
    EXPECT_GT(kept, 200);
    EXPECT_LT(kept, 302);
    // The damaged original is kept beside the table as zeitbuch.dat.<…>.defekt, byte for byte.
    const QStringList beside = QDir(dbDir()).entryList({QStringLiteral("zeitbuch.dat.*.defekt")}, QDir::Files);
    ASSERT_EQ(beside.size(), 1);
    EXPECT_EQ(bytes(dbDir() + '/' + beside.first()), damaged);
    // verify finds nothing to report on the rebuilt file.
    EXPECT_TRUE(TableMaintenance::verify(file, nullptr).isEmpty());
}

// Another program that has the table open keeps it from being rewritten or replaced; one that
// holds it exclusively keeps it from being read as well. Nothing is written either way.
TEST_F(TdmDataMaintenanceTest, MaintenanceRefusesWhileAnotherProgramHasTheTableOpen)
{
    const QString file = tableFile(QStringLiteral("Musterschule"));
    // A short busy timeout keeps each refused operation from waiting long on the holder.
    dmData->DataBase.setBusyTimeout(50);
    // The backup is written before the holder opens the table, so the restore has something to
    // write over it.
    const QString backup = temp.file(QStringLiteral("vorher.bkp"));
    BackupFile::write(backup, QStringLiteral("Musterschule # Datenbanksicherung"), QDateTime::currentDateTime(),
                      dbDir(), {QStringLiteral("zeitbuch")}, nullptr);
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"repair", [&] { dmData->DBRepair(dbDir()); }},
        {"optimise", [&] { dmData->DBOptimize(dbDir()); }},
        {"password", [&] { QXProgObj->setAFileName("Musterschule"); dmData->DBSetPassword("neu"); }},
        {"engine backup restore",
         [&] {
             // The restore's callback checks each restored file with EventTable::requireFile.
             BackupFile::restore(backup, dbDir(), {}, [](const QString& p, const QString&) { EventTable::requireFile(p, nullptr); });
         }},
    };
    // First a shared holder, then an exclusive one; each refuses all four operations.
    for (const bool exclusive : {false, true}) {
        Session other;
        Connection holder(50);
        holder.acquire(file, &other, false, exclusive);
        const QByteArray before = bytes(file);
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(std::string(name) + (exclusive ? " beside an exclusive holder" : " beside an open table"));
            UserDoor::clear();
            // code stays 0 when nothing is thrown, and the expectation below then fails.
            int code = 0;
            try {
                operation();
            } catch (const EngineError& error) {
                code = error.code();
            }
            // InUse is expected in both rounds; TableLocked is accepted only beside the exclusive
            // holder.
            EXPECT_TRUE(code == EngineError::InUse || (exclusive && code == EngineError::TableLocked)) << code;
            // "geändert" belongs to the password-changed message, which must not appear for a
            // refused change.
            EXPECT_FALSE(prompts().join('\n').contains(QStringLiteral("geändert"))) << prompts().join('\n').toStdString();
            EXPECT_EQ(bytes(file), before);
        }
        holder.release(file);
    }
    // After both rounds the file is still unencrypted, so no password was set in any attempt.
    EXPECT_EQ(TableFile::probe(file), TableFile::Kind::Plain);
    dmData->DBOptimize(dbDir()); // with the other program gone the operation runs
}

TEST_F(TdmDataMaintenanceTest, PasswordIsSetChangedRemovedAndAWrongOneChangesNothing)
{
    // DBSetPassword acts on the database named here.
    QXProgObj->setAFileName(QStringLiteral("Musterschule"));
    const QString file = tableFile(QStringLiteral("Musterschule"));
    struct Step {
        const char* name;
        QString remembered;
        QString newPassword;
        bool done;
        TableFile::Kind kind;
    };
    // The steps run in order and each starts from the file the previous one left: set, a refused
    // wrong password, change, remove.
    const Step steps[] = {
        {"set", {}, QStringLiteral("geheim"), true, TableFile::Kind::Encrypted},
        {"wrong remembered password", QStringLiteral("falsch"), QStringLiteral("x"), false, TableFile::Kind::Encrypted},
        {"change", QStringLiteral("geheim"), QStringLiteral("anders"), true, TableFile::Kind::Encrypted},
        {"remove", QStringLiteral("anders"), QString(), true, TableFile::Kind::Plain},
    };
    // The password the file actually has after the last successful step; empty until "set"
    // succeeds.
    QString current;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The module's passwords are dropped so the remembered password in QXProgObj is the only
        // way into the file.
        dmData->Session.removeAllPasswords();
        QXProgObj->Password = step.remembered;
        UserDoor::clear();
        const QByteArray before = bytes(file);
        int code = 0;
        try {
            dmData->DBSetPassword(step.newPassword);
        } catch (const EngineError& error) {
            code = error.code();
        }
        // The wrong remembered password must throw PasswordRequired; the other steps must not
        // throw.
        EXPECT_EQ(code, step.done ? 0 : int(EngineError::PasswordRequired));
        EXPECT_EQ(TableFile::probe(file), step.kind);
        if (step.done) {
            current = step.newPassword;
            EXPECT_TRUE(prompts().contains(QStringLiteral("information: Datenbankkennwort geändert")))
                << prompts().join('\n').toStdString();
        } else {
            EXPECT_EQ(bytes(file), before);
            EXPECT_FALSE(prompts().join('\n').contains(QStringLiteral("geändert")));
        }
        // Reading with `current` proves the file opens with the password just set, or without one
        // after removal.
        EXPECT_EQ(rawRow(file, QStringLiteral("SELECT count(*) FROM zeitbuch"), current), QVariantList{2});
        Session session;
        session.addPassword(current);
        // Description and user version must survive every rewrite of the file.
        const TableProperties properties = TableMaintenance::readProperties(file, &session);
        EXPECT_EQ(properties.description, QStringLiteral("Datenbank"));
        EXPECT_EQ(properties.userMajorVersion, 3);
        EXPECT_EQ(properties.userMinorVersion, 0);
        if (step.done) {
            // The rewritten table keeps all five indexes.
            EXPECT_EQ(indexNames(current).size(), 5);
        }
    }
}

TEST_F(TdmDataMaintenanceTest, OptimiseOpensATableProtectedByTheHeadOfTheRememberedPassword)
{
    const QString file = tableFile(QStringLiteral("Musterschule"));
    Session session;
    // The table is protected by "schule", which is only the head of the remembered "schule_2024".
    TableMaintenance::setPassword(file, &session, QStringLiteral("schule"));
    QXProgObj->Password = QStringLiteral("schule_2024");
    dmData->DBOptimize(dbDir());
    // Optimise offered all three candidates in order and opened the file with the third.
    EXPECT_EQ(dmData->Session.passwords(), (QStringList{"schule_2024", "schule_2024_j", "schule"}));
    EXPECT_EQ(rawRow(file, QStringLiteral("SELECT count(*) FROM zeitbuch"), QStringLiteral("schule")), QVariantList{2});
}

TEST_F(TdmDataMaintenanceTest, DeleteTakesOnlyADatabaseFolderInsideTheDataFolder)
{
    temp.write(QStringLiteral("Daten/Musterschule/schule.ini"), "[Schule]");
    temp.write(QStringLiteral("Daten/Datei"), "keine Datenbank");
    temp.write(QStringLiteral("Anderswo/zeitbuch.dat"), "fremd");
    // A link inside the data folder that points outside it.
    QFile::link(temp.file(QStringLiteral("Anderswo")), dataDir() + QStringLiteral("Verweis"));
    // Refused: empty, ".", "..", the data folder itself, a plain file, an outside folder, the
    // link, a path escaping through "..", and a missing folder.
    const QString refused[] = {
        QString(), QStringLiteral("."), QStringLiteral(".."), dataDir(), dataDir() + QStringLiteral("Datei"),
        temp.file(QStringLiteral("Anderswo")), dataDir() + QStringLiteral("Verweis"),
        dataDir() + QStringLiteral("Musterschule/../../Anderswo"), dataDir() + QStringLiteral("Fehlt"),
    };
    for (const QString& name : refused) {
        SCOPED_TRACE(name.toStdString());
        UserDoor::clear();
        // A yes is queued, yet each name must be refused with one message before any question is
        // asked.
        UserDoor::queueAnswer(true);
        EXPECT_FALSE(dmData->DBDelete(name));
        ASSERT_EQ(UserDoor::shown().size(), 1);
        EXPECT_TRUE(UserDoor::shown().first().text.contains(QStringLiteral("keine Datenbank im Datenordner")));
    }
    // Neither the outside file nor the real database was touched by the refused names.
    EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("Anderswo/zeitbuch.dat"))));
    EXPECT_TRUE(QFile::exists(tableFile(QStringLiteral("Musterschule"))));

    UserDoor::clear();
    // Answering no to the question cancels the delete.
    UserDoor::queueAnswer(false);
    EXPECT_FALSE(dmData->DBDelete(dbDir()));
    EXPECT_TRUE(QFile::exists(tableFile(QStringLiteral("Musterschule"))));

    // The database is open and named without a path; delete must still work.
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    UserDoor::clear();
    UserDoor::queueAnswer(true);
    EXPECT_TRUE(dmData->DBDelete(QStringLiteral("Musterschule")));
    EXPECT_FALSE(QFile::exists(tableFile(QStringLiteral("Musterschule"))));
    // Only the table goes; other files in the folder such as schule.ini stay.
    EXPECT_TRUE(QFile::exists(dbDir() + QStringLiteral("/schule.ini")));
    // Two prompts: the question before deleting and the confirmation after it.
    ASSERT_EQ(UserDoor::shown().size(), 2);
    EXPECT_TRUE(UserDoor::shown().at(0).text.startsWith(QStringLiteral("Möchten Sie die Zeitbuch aus der Datenbank\r\"")));
    EXPECT_TRUE(UserDoor::shown().at(1).text.startsWith(QStringLiteral("Die Zeitbuch wurden aus der Datenbank gelöscht.")));
}

// A save killed at its commit point leaves part of its pages in the table and its journal hot.
// Every maintenance operation rolls that journal back first and then does its work on the table as
// it was before the save.
TEST_F(TdmDataMaintenanceTest, MaintenanceAfterASaveKilledAtItsCommitRollsItsJournalBackFirst)
{
    const QString file = tableFile(QStringLiteral("Musterschule"));
    // The journal that the engine writes beside the table during a transaction.
    const QString journal = TableFile::journalPathOf(file);
    const QString titles =
        QStringLiteral("SELECT group_concat(Ereignis, '|') FROM (SELECT Ereignis FROM zeitbuch ORDER BY 1)");
    // Titles before the simulated crash, to compare with what each operation leaves.
    const QVariantList before = rawRow(file, titles);
    // The files as the kill leaves them, taken from a copy in the middle of a large save.
    QByteArray killedTable;
    QByteArray killedJournal;
    {
        // The crash is staged on a copy so the real table is only overwritten inside the loop.
        const QString copy = temp.file(QStringLiteral("Absturz/zeitbuch.dat"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()) && QFile::copy(file, copy));
        Session session;
        Connection c(1000);
        const QString schema = Connection::quoted(c.acquire(copy, &session, false, false).schema);
        c.exec(
            QStringLiteral("PRAGMA %1.cache_size=10").arg(schema)); // pages reach the table before the commit
        c.exec(QStringLiteral("BEGIN"));
        // 300 rows of about 1400 characters each overflow the ten-page cache, so changed pages
        // reach the copy while the journal holds the old ones.
        c.exec(QStringLiteral(
            "INSERT INTO zeitbuch (ID, Ereignis, TStart, Bemerkung) WITH RECURSIVE n(i) AS (SELECT 1 "
            "UNION ALL SELECT i+1 FROM n WHERE i<300) SELECT '{'||i||'}', 'Neu '||i, "
            "'2024-01-01 10:00:00', hex(randomblob(700)) FROM n"));
        // Captured in the middle of the open transaction: the state a kill at the commit point
        // would leave.
        killedTable = bytes(copy);
        killedJournal = bytes(TableFile::journalPathOf(copy));
        // Rolling back and releasing cleans up the copy; the captured bytes are unaffected.
        c.exec(QStringLiteral("ROLLBACK"));
        c.release(copy);
    }
    // Without a non-empty journal and a changed table the cases below would prove nothing.
    ASSERT_FALSE(killedJournal.isEmpty());
    ASSERT_NE(killedTable, bytes(file));
    const QString zip = temp.file(QStringLiteral("Musterschule.zip"));
    struct Case {
        const char* name;
        std::function<void()> run;
        QString password;
    };
    // The password case reads back with "neu" because that operation leaves the table encrypted
    // with it.
    const Case cases[] = {
        {"repair", [&] { dmData->DBRepair(dbDir()); }, {}},
        {"password",
         [&] {
             QXProgObj->setAFileName("Musterschule");
             dmData->DBSetPassword("neu");
         },
         "neu"},
        {"ZIP backup",
         [&] {
             const DBFolderBackup::Result done =
                 DBFolderBackup::write({zip, dataDir(), QStringLiteral("Musterschule"),
                                        QStringLiteral("Zeitbuch"), DBFolderBackup::masks(true), nullptr});
             EXPECT_EQ(done.outcome, DBFolderBackup::Outcome::Done) << done.error.toStdString();
         },
         {}},
        {"engine backup",
         [&] {
             BackupFile::write(temp.file(QStringLiteral("Musterschule.bkp")), QStringLiteral("Musterschule"),
                               QDateTime::currentDateTime(), dbDir(), {QStringLiteral("zeitbuch")}, nullptr);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile table(file);
        // Each case starts from the killed table and its hot journal written back over the real
        // files.
        ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    table.write(killedTable) == killedTable.size());
        table.close();
        QFile hot(journal);
        ASSERT_TRUE(hot.open(QIODevice::WriteOnly) && hot.write(killedJournal) == killedJournal.size());
        hot.close();
        try {
            c.run();
        } catch (const EngineError& error) {
            // An exception fails only this case, with its message, and the loop goes on to the
            // next one.
            ADD_FAILURE() << error.message().toStdString();
        }
        // The journal is gone and the titles match the state before the save, so it was rolled
        // back rather than discarded.
        EXPECT_FALSE(QFile::exists(journal));
        EXPECT_EQ(rawRow(file, titles, c.password), before);
    }
}

} // namespace
