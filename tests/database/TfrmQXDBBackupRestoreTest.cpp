/*
 * Drives the data page's restore button end to end with GoogleTest. Each test builds a ZIP archive
 * or an engine backup in the fixture's temporary folder, queues the answers the prompts will get,
 * clicks restore, then compares what UserDoor recorded and the files in the data folder. SetUp
 * first writes a real backup of the sample database and then changes that database, so a
 * successful restore shows as the change undone. Refusals are proved by a snapshot of the data
 * folder taken before and compared after, and by the absence of a hidden .zbrestore- working
 * folder. Helpers build damaged SQLite tables by reading the page layout through the engine and
 * then zeroing or flipping single bytes.
 */
#include <gtest/gtest.h>

#include "BackupDialogFixture.h"
#include "database/DBFolderBackup.h"
#include "database/DBZipRestore.h"
#include "database/EventTable.h"
#include "frame/QXProg.h"
#include "platform/dataset/BackupFile.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/Table.h"
#include "platform/widgets/PromptKind.h"
#include "support/EngineBackupBytes.h"
#include "support/NoiseBytes.h"
#include "support/Sqlite3Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

#include <utime.h>

namespace {

// Archive comment of this program: SetUp writes the backup with it, raw() stamps it on built
// archives unless given another, and the identity test expects exactly this spelling to be
// accepted.
const QByteArray Code("VURirerizizevazod");

// Where the pages of a table file lie, read through the engine (an encrypted file with its password).
struct PageLayout {
    int pageSize = 0;
    int pageCount = 0;
    // Root page numbers count from 1, as SQLite's rootpage column does; zeroed() turns them into
    // byte offsets.
    int tableRoot = 0; // the event table's own b-tree
    int indexRoot = 0; // one of its indexes
};

// Attaches the file through a Connection whose session holds the password, then runs four
// single-number queries against the schema name the attach returned; a query with no row gives 0.
// The index root is the highest one, so with several indexes it is one of them, not a chosen one.
// The file is released before returning, so callers can read or rewrite its bytes afterwards.
PageLayout pageLayout(const QString& file, const QString& password)
{
    Session session;
    session.addPassword(password);
    Connection connection(1000);
    const QString schema = connection.acquire(file, &session, true, false).schema;
    const auto number = [&](const char* sql) {
        Statement statement(connection, QString::fromLatin1(sql).arg(schema));
        return statement.step() ? int(statement.columnInt64(0)) : 0;
    };
    PageLayout layout;
    layout.pageSize = number("PRAGMA %1.page_size");
    layout.pageCount = number("PRAGMA %1.page_count");
    layout.tableRoot = number("SELECT rootpage FROM %1.sqlite_master WHERE type='table' AND name='zeitbuch'");
    layout.indexRoot = number("SELECT max(rootpage) FROM %1.sqlite_master WHERE type='index' AND tbl_name='zeitbuch'");
    connection.release(file);
    return layout;
}

// Pages count from 1, so page n starts at (n - 1) * pageSize; with 4096-byte pages, page 3 covers
// bytes 8192 to 12287 and all of them become zero. The copy keeps its length.
QByteArray zeroed(QByteArray bytes, const PageLayout& layout, int page)
{
    return bytes.replace(qsizetype(page - 1) * layout.pageSize, layout.pageSize, QByteArray(layout.pageSize, '\0'));
}

// Each test starts from a ZIP of the database folder made in SetUp and from a database changed
// since, so a restore that did its work shows as that change undone.
class TfrmQXDBBackupRestoreTest : public BackupDialogFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, since it provides temp, dataDir() and dbDir() that the backup
        // reads.
        BackupDialogFixture::SetUp();
        backup = temp.file(QStringLiteral("Sicherung.zip"));
        const DBFolderBackup::Job job{backup, dataDir(), QStringLiteral("Musterschule"), QString::fromLatin1(Code),
                                      DBFolderBackup::masks(true)};
        // An ASSERT_ here returns from SetUp, and GoogleTest then skips the test body, so no test
        // runs without a backup.
        ASSERT_EQ(DBFolderBackup::write(job).outcome, DBFolderBackup::Outcome::Done);
        ASSERT_TRUE(unzipTestPasses(backup));
        // Relative file names of the database folder as backed up; the replace test compares the
        // restored folder with this list, less the entries that are not restored.
        backedUp = filesBelow(dbDir());
        // Changes after the backup, which the restore undoes.
        temp.write(QStringLiteral("Daten/Musterschule/nach der Sicherung.txt"), "neu");
        temp.write(QStringLiteral("Daten/Musterschule/schule.ini"), "[Zeitbuch]\nBezeichnung=geändert\n");
    }

    // Restores file through the page with the answers given after the file chooser.
    void restore(const QString& file, const QVariantList& answers)
    {
        // A fresh dialog for each call, so nothing of an earlier restore in the same test carries
        // over.
        auto form = dialog();
        // Clears what UserDoor recorded, so lastShown() and shown() afterwards cover only this
        // restore.
        UserDoor::clear();
        // The file answers the chooser that opens first; the answers follow in the order the
        // prompts come, for example Restore for the confirmation question.
        queue(QVariantList{file} + answers);
        form->btDataRestoreClick();
    }

    QString raw(const QString& name, const QList<RawEntry>& entries, const QByteArray& comment = Code) const
    {
        const QString file = temp.file(name);
        writeRawArchive(file, entries, comment);
        return file;
    }

    // Restores file through the page with the data module's own engine restore.
    void restoreEngineBackup(const QString& file, const QVariantList& answers)
    {
        auto form = dialog();
        // Swaps the fixture's recording maintenance call for the data module's real engine
        // restore, so the backup is really unpacked and checked; restore() keeps the recorder,
        // which only notes "restore:" and the file in calls.
        form->maintenance.restoreEngineBackup = DBMaintenanceCalls::ofDataModule().restoreEngineBackup;
        UserDoor::clear();
        queue(QVariantList{file} + answers);
        form->btDataRestoreClick();
    }

    // Files that are no event table of ours, each as the bytes of a "zeitbuch.dat".
    struct NoTable {
        const char* name;
        QByteArray bytes;
        // Text the refusal must contain for these bytes.
        QString says;
    };
    // Builds the foreign files anew on each call: noise, a SQLite file made by the sqlite3 shell
    // with a two-column zeitbuch table, and a table in this program's own layout made from the
    // event table definition less its last field.
    QList<NoTable> noTables() const
    {
        // 16384 bytes of noise, whole pages, so the size alone does not give the file away as
        // junk.
        const QByteArray pages = noiseBytes(16384);
        const QString foreign = temp.file(QStringLiteral("fremd.sqlite"));
        sqlite3Shell(foreign, {QStringLiteral("CREATE TABLE zeitbuch (ID TEXT, Ereignis TEXT);")});
        QList<FieldDef> fields = EventTable::definition().fields;
        // Only the last field goes, so exactly one field is missing when the table is checked; the
        // expected text names it as Schulnet.
        fields.removeLast();
        const QString otherFolder = temp.file(QStringLiteral("andere Felder"));
        QDir().mkpath(otherFolder);
        Session session;
        Database other(&session);
        other.setDirectory(otherFolder);
        other.createTable(QStringLiteral("zeitbuch"), TableDef{fields, {}, {}});
        // The first case is the 16-byte SQLite header string with its zero byte plus six letters,
        // 22 bytes, given an explicit length because of that zero byte. No answer is queued for
        // the random pages, so their password prompt ends cancelled.
        return {
            {"22 bytes with the SQLite mark", QByteArray("SQLite format 3\0abcdef", 22), QStringLiteral("keine lesbare Tabelle")},
            {"random whole pages, password prompt cancelled", pages, QStringLiteral("Kennwort fehlt oder ist falsch")},
            {"SQLite of another program", contentsBelow(temp.path()).value(QStringLiteral("fremd.sqlite")),
             QStringLiteral("keine lesbare Tabelle")},
            {"our layout without a field of the event table",
             contentsBelow(otherFolder).value(QStringLiteral("zeitbuch.dat")), QStringLiteral("Das Feld „Schulnet“ fehlt")},
        };
    }

    // The events in the database's table, opened with password alone.
    int eventCount(const QString& password) const
    {
        // A session that knows only this password, not the program's remembered one, so a count
        // proves the restored table opens with exactly it.
        Session session;
        session.addPassword(password);
        Database database(&session);
        database.setDirectory(dbDir());
        database.connect();
        Table events(&database);
        events.setTableName(QStringLiteral("zeitbuch"));
        events.open();
        // Row count of the table; the password test expects 2, the rows of the sample database.
        return events.recordCount();
    }

    // Hidden .zbrestore- working folders in the data folder; a restore must remove its own on
    // success and on every refusal, which the tests check after each case.
    QStringList leftovers() const
    {
        return QDir(dataDir()).entryList({QStringLiteral(".zbrestore-*")}, QDir::Dirs | QDir::Hidden);
    }

    // The database's event table grown to many pages, so that its root is an interior page and
    // a count is answered from an index without reading the table's own pages.
    QByteArray grownTable() const
    {
        const QString file = dbDir() + QStringLiteral("zeitbuch.dat");
        {
            // The inner scope releases the connection before the file's bytes are read back below.
            Session session;
            Connection connection(1000);
            const QString schema = connection.acquire(file, &session, false, false).schema;
            // Inserts 200 rows whose Bemerkung is 700 random bytes as 1400 hex characters, about
            // 280 kB in all, so the table spans many pages; every row has the same start time,
            // which the index test relies on when it looks for title followed by start.
            connection.exec(QStringLiteral("INSERT INTO %1.zeitbuch (ID, Ereignis, TStart, Bemerkung) WITH RECURSIVE "
                                           "n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<200) SELECT '{'||i||'}', "
                                           "'Titel '||i, '2024-01-01 10:00:00', hex(randomblob(700)) FROM n")
                                .arg(schema));
            connection.release(file);
        }
        return contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat"));
    }

    // The table encrypted with password, written beside the data folder.
    QByteArray encrypted(const QByteArray& plain, const QString& password) const
    {
        // The plain bytes go to a folder beside the data folder, so the database itself is
        // untouched while encrypting.
        const QString file = temp.write(QStringLiteral("verschlüsselt/zeitbuch.dat"), plain);
        Session owner;
        // A fresh owner session with no password sets the password on the plain copy, whose
        // encrypted bytes are then read back whole.
        TableMaintenance::setPassword(file, &owner, password);
        return contentsBelow(QFileInfo(file).path()).value(QStringLiteral("zeitbuch.dat"));
    }

    // Path of the ZIP written in SetUp with the program's comment; several tests restore it to
    // show the page still works after refusals.
    QString backup;
    // Relative file names below the database folder at backup time, in the order filesBelow gives.
    QStringList backedUp;
};

// Answer that confirms the restore question, queued after the file wherever a test expects that
// question.
const QVariant Restore = QStringLiteral("Datenbank wiederherstellen");

TEST_F(TfrmQXDBBackupRestoreTest, ArchivesThatCannotBeRestoredChangeNothing)
{
    // Only the 15 letters of the SQLite mark, enough for an entry to look like a table where the
    // archive's shape is under test.
    const QByteArray table("SQLite format 3");
    // Target of the absolute-path and parent-folder entries: Daten/ plus
    // Musterschule/../../evil.txt resolves to this file in temp, so its absence after each case
    // shows nothing was written outside the data folder.
    const QString evil = temp.file(QStringLiteral("evil.txt"));
    struct Case {
        const char* name;
        QString file;
        QVariantList answers;
        QString lastText;
    };
    // Start of the message for archives refused by their shape; refused below is the start for
    // those turned down by comment or size.
    const QString unusable = QStringLiteral("Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.");
    const QString refused = QStringLiteral("Wiederherstellen nicht möglich");
    // The empty archive is a bare end-of-central-directory record, its signature and 18 zero
    // bytes, 22 bytes declaring no entries. The 70 MB entry of zeros packs small but declares a
    // size that is refused, while 63 MB passes that check in a later test.
    const Case cases[] = {
        {"not a ZIP", temp.write(QStringLiteral("kaputt.zip"), "keine ZIP-Datei"), {}, unusable},
        {"first entry at the root", raw("wurzel.zip", {{"zeitbuch.dat", table}, {"Musterschule/schule.ini", "x"}}), {}, unusable},
        {"parent folder", raw("hoch.zip", {{"Musterschule/zeitbuch.dat", table}, {"Musterschule/../../evil.txt", "x"}}), {}, unusable},
        {"absolute path", raw("absolut.zip", {{"Musterschule/zeitbuch.dat", table}, {evil.toUtf8(), "x"}}), {}, unusable},
        {"backslash path", raw("rueck.zip", {{"Musterschule\\zeitbuch.dat", table}, {"Musterschule\\..\\..\\evil.txt", "x"}}), {}, unusable},
        {"second top folder", raw("zwei.zip", {{"Musterschule/zeitbuch.dat", table}, {"Andere/zeitbuch.dat", "x"}}), {}, unusable},
        {"program folder", raw("backup.zip", {{"Backup/zeitbuch.dat", table}}), {}, unusable},
        {"link to a file outside", raw("verweis.zip", {{"Musterschule/zeitbuch.dat", table},
                                                        {"Musterschule/schule.ini", "../../aussen/geheim.txt", true}}),
         {Restore}, unusable},
        {"link to a folder, then a file through it",
         raw("ordnerverweis.zip", {{"Musterschule/zeitbuch.dat", table},
                                   {"Musterschule/Dokumente/Weg", QFile::encodeName(temp.path()), true},
                                   {"Musterschule/Dokumente/Weg/evil.txt", "x"}}),
         {Restore}, unusable},
        {"empty archive", temp.write(QStringLiteral("leer.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')), {}, unusable},
        {"comment differs", raw("fremd.zip", {{"Musterschule/zeitbuch.dat", table}}, "Zensurio 5"), {Restore}, refused},
        {"comment missing", raw("ohne.zip", {{"Musterschule/zeitbuch.dat", table}}, {}), {Restore}, refused},
        {"absurd size", raw("bombe.zip", {{"Musterschule/zeitbuch.dat", QByteArray(70 * 1024 * 1024, '\0')}}), {Restore}, refused},
        {"question cancelled", backup, {QStringLiteral("Abbrechen")}, QStringLiteral("Datenbank aus Sicherungsdatei wiederherstellen?")},
    };
    const QStringList before = filesBelow(dataDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Archives above 100 bytes are meant to be well-formed, so the unzip test shows the
        // refusal comes from the restore's own rules; the 15-byte text and the 22-byte empty
        // archive are skipped.
        if (QFileInfo(c.file).size() > 100) {
            EXPECT_TRUE(unzipTestPasses(c.file));
        }
        restore(c.file, c.answers);
        EXPECT_TRUE(UserDoor::lastShown().text.startsWith(c.lastText)) << UserDoor::lastShown().text.toStdString();
        // The data folder's file list must equal the one taken before all cases: nothing added,
        // removed or renamed.
        EXPECT_EQ(filesBelow(dataDir()), before);
        EXPECT_FALSE(QFile::exists(evil));
        EXPECT_TRUE(leftovers().isEmpty());
        // calls stays empty, so no case reached the engine restore.
        EXPECT_TRUE(calls.isEmpty());
    }
    // The refusal of a hostile archive names the entry.
    restore(raw("hoch2.zip", {{"Musterschule/a.txt", "a"}, {"Musterschule/../evil.txt", "x"}}), {});
    EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("„Musterschule/../evil.txt“ liegt außerhalb")));
    // A link is refused by name when the archive is opened, before the question.
    restore(temp.file(QStringLiteral("ordnerverweis.zip")), {Restore});
    EXPECT_EQ(UserDoor::shown().size(), 2); // the chooser and the refusal
    EXPECT_TRUE(UserDoor::lastShown().text.endsWith(
        QStringLiteral("Der Eintrag „Musterschule/Dokumente/Weg“ ist eine symbolische Verknüpfung.")))
        << UserDoor::lastShown().text.toStdString();
    EXPECT_FALSE(QFile::exists(evil));
    // The absurd size says why before anything is written.
    restore(temp.file(QStringLiteral("bombe.zip")), {Restore});
    // The size refusal gives its reason in the detail, so the detail is checked.
    EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("ergeben"))) << UserDoor::lastShown().detail.toStdString();
}

// The engine restore is chosen by the .bkp ending alone, compared regardless of letter case, while
// .bkp.zip is a ZIP; the same ZIP bytes are copied under each name, so only the name decides.
TEST_F(TfrmQXDBBackupRestoreTest, EngineBackupsGoToTheEngineRestoreInAnyLetterCase)
{
    struct Case {
        const char* file;
        bool engine;
    };
    const Case cases[] = {{"ZTB_Musterschule_20240303-1405.BKP", true},
                          {"sicherung.bkp", true},
                          {"ZTB_Musterschule.bkp.zip", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared per case, so each case's expectation sees only its own restore.
        calls.clear();
        const QString file = temp.file(QString::fromUtf8(c.file));
        QFile::copy(backup, file);
        // Abbrechen answers the ZIP's confirmation question; an engine backup asks none, so the
        // answer stays unused and only the chooser is shown.
        restore(file, {QStringLiteral("Abbrechen")});
        EXPECT_EQ(calls, c.engine ? QStringList{QStringLiteral("restore:") + file} : QStringList());
        EXPECT_EQ(UserDoor::shown().size(), c.engine ? 1 : 2); // the chooser, for a ZIP the question
    }
    // A failed engine restore is reported as failed.
    failing = {QStringLiteral("restore")};
    // sicherung.bkp still exists from the loop, so no file is written here.
    restore(temp.file(QStringLiteral("sicherung.bkp")), {});
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskError);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Fehler beim Wiederherstellen der Datenbank"));
    EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("Tabelle gesperrt")));
}

// A successful ZIP restore leaves the database folder as backed up, removes a stale working folder
// of an earlier run along with its own, and also restores into a database folder that is missing.
TEST_F(TfrmQXDBBackupRestoreTest, RestoreReplacesTheDatabaseFolderWholeAndDropsStaleFiles)
{
    // A stale temporary of an earlier run that was killed.
    const QString stale = dataDir() + QStringLiteral(".zbrestore-alt");
    temp.write(QStringLiteral("Daten/.zbrestore-alt/Musterschule/zeitbuch.dat"), "halb");
    // An old time, 1000000000 seconds after the epoch, for both access and modification of the
    // stale folder, which the restore must remove.
    const utimbuf old{1000000000, 1000000000};
    utime(QFile::encodeName(stale).constData(), &old);

    restore(backup, {Restore});
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
    // The success detail ends with the data folder path after two HTML line breaks.
    EXPECT_TRUE(UserDoor::lastShown().detail.endsWith(QStringLiteral("Datenordner:<br><br>") + dataDir()));
    QStringList expected = backedUp;
    // Entries backed up but not restored: anything below Dokumente/Extern, names ending
    // verweis.txt, and presence lock files.
    expected.removeIf([](const QString& f) { return f.startsWith(QLatin1String("Dokumente/Extern")) ||
                                                    f.endsWith(QLatin1String("verweis.txt")) ||
                                                    PresenceLock::isLockFileName(f); });
    EXPECT_EQ(filesBelow(dbDir()), expected);
    QFile ini(dbDir() + QStringLiteral("schule.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The backed-up ini text, replacing the one SetUp wrote after the backup.
    EXPECT_EQ(ini.readAll(), QByteArray("[Zeitbuch]\nBezeichnung=Chronik\n"));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(QFile::exists(temp.file(QStringLiteral("aussen/geheim.txt")))); // a link's target is not touched

    // Into a data folder without that database; a journal of the engine in the archive is dropped.
    const QByteArray table = contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat"));
    // The table is taken from the folder just restored, then the whole database folder is removed,
    // so the restore must create it anew.
    ASSERT_TRUE(QDir(dbDir()).removeRecursively());
    const QString withJournal = raw("journal.zip", {{"Musterschule/zeitbuch.dat", table},
                                                    {"Musterschule/zeitbuch.dat-journal", "alt"}});
    EXPECT_TRUE(unzipTestPasses(withJournal));
    restore(withJournal, {Restore});
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
    EXPECT_EQ(filesBelow(dbDir()), QStringList{QStringLiteral("zeitbuch.dat")});
}

// A cancel during the restore and an archive whose entry holds more than it declares both end with
// the data folder unchanged and no working folder left.
TEST_F(TfrmQXDBBackupRestoreTest, CancelledOrFailedRestoreKeepsTheOldDatabase)
{
    // Declares fewer bytes than the entry holds.
    const QString liar = raw("luege.zip", {{"Musterschule/zeitbuch.dat", QByteArray(100000, 'x')}});
    QFile file(liar);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Overwrites the entry's uncompressed size in both ZIP headers, 22 bytes into the local file
    // header and 24 into the central directory header, little-endian: the low byte becomes 10 and
    // the other three 0, while the entry still holds 100000 bytes.
    for (const char* signature : {"PK\x03\x04", "PK\x01\x02"}) {
        const qsizetype at = bytes.indexOf(signature) + (signature[2] == 3 ? 22 : 24);
        bytes[at] = 10;
        bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0;
    }
    file.seek(0);
    file.write(bytes);
    file.close();

    const QStringList before = filesBelow(dataDir());
    {
        SCOPED_TRACE("cancelled");
        auto form = dialog();
        UserDoor::clear();
        queue({backup, Restore});
        // The single-shot timer fires only once the restore runs the event loop, so Cancel is
        // clicked while the restore is under way.
        QTimer::singleShot(0, form.get(), [&form] { form->btCancel->click(); });
        form->btDataRestoreClick();
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung abgebrochen"));
        // After a cancel the page is usable again: restore and OK enabled, Cancel hidden.
        EXPECT_TRUE(form->btDataRestore->isEnabled());
        EXPECT_TRUE(form->btnOK->isEnabled());
        EXPECT_TRUE(form->btCancel->isHidden());
    }
    EXPECT_EQ(filesBelow(dataDir()), before);
    EXPECT_TRUE(leftovers().isEmpty());
    {
        SCOPED_TRACE("more data than declared");
        restore(liar, {Restore});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung fehlgeschlagen"));
        // The failure detail tells the user the data is unchanged.
        EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("unverändert")));
    }
    EXPECT_EQ(filesBelow(dataDir()), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

// Another program that has the database open keeps its folder from being replaced: on Linux the
// rename would succeed and leave that program writing into a folder nobody sees any more.
TEST_F(TfrmQXDBBackupRestoreTest, RestoreIsRefusedWhileAnotherProgramHasTheDatabaseOpen)
{
    const QString table = dbDir() + QStringLiteral("zeitbuch.dat");
    // Holds the table open the way a second data module does; the members are built in declaration
    // order, session, then database with its own name, then table, before the constructor body
    // connects and opens.
    struct OpenTable {
        explicit OpenTable(const QString& folder)
        {
            database.setDirectory(folder);
            database.connect();
            events.setTableName(QStringLiteral("zeitbuch"));
            events.open();
        }
        Session session;
        Database database{&session, QStringLiteral("Andere")};
        Table events{&database};
    };
    struct Case {
        const char* name;
        // Each case returns its holder as shared_ptr<void>, so both kinds of holder share one
        // signature and dropping it closes what was opened.
        std::function<std::shared_ptr<void>()> hold;
    };
    const Case cases[] = {
        {"a connection with the table attached",
         [&] {
             auto session = std::make_shared<Session>();
             // The deleter captures the session, so the session lives until the connection has
             // released the table and been deleted.
             auto holder = std::shared_ptr<Connection>(new Connection(50), [table, session](Connection* c) {
                 c->release(table);
                 delete c;
             });
             holder->acquire(table, session.get(), false, false);
             return std::shared_ptr<void>(holder);
         }},
        {"a table open in another program's data module", [&] { return std::shared_ptr<void>(std::make_shared<OpenTable>(dbDir())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's successful restore reverted schule.ini, so it is changed again to
        // make the next success visible.
        temp.write(QStringLiteral("Daten/Musterschule/schule.ini"), "[Zeitbuch]\nBezeichnung=geändert\n");
        {
            // The holder lives to the end of this block: the refusal is checked while it is held,
            // the success below after it is gone.
            const std::shared_ptr<void> holder = c.hold();
            const QMap<QString, QByteArray> before = contentsBelow(dataDir());
            restore(backup, {Restore});
            EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung fehlgeschlagen"));
            EXPECT_TRUE(
                UserDoor::lastShown().detail.contains(QStringLiteral("ist in diesem Programm noch geöffnet")))
                << UserDoor::lastShown().detail.toStdString();
            // Contents, not only names, must match: a refused restore writes nothing.
            EXPECT_EQ(contentsBelow(dataDir()), before);
            EXPECT_TRUE(leftovers().isEmpty());
        }
        restore(backup, {Restore});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
        EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("schule.ini")), "[Zeitbuch]\nBezeichnung=Chronik\n");
    }
}

// The archive comment is no proof: only a database folder whose event table opens as this
// program's replaces the database, else nothing changes, its documents included.
TEST_F(TfrmQXDBBackupRestoreTest, ArchivesWithoutAUsableEventTableReplaceNothing)
{
    struct Case {
        QString name;
        QList<RawEntry> entries;
        QString says;
    };
    // Archives with a database folder but no table file; each foreign file from noTables() is
    // added below with a new document, which must not be written either.
    QList<Case> cases = {
        {QStringLiteral("only the folder"), {{"Musterschule/", ""}}, QStringLiteral("Die Tabelle „zeitbuch.dat“ fehlt")},
        {QStringLiteral("only an INI file"), {{"Musterschule/schule.ini", "[Zeitbuch]\n"}}, QStringLiteral("fehlt")},
        {QStringLiteral("only a journal"), {{"Musterschule/zeitbuch.dat-journal", QByteArray(4096, 'j')}}, QStringLiteral("fehlt")},
        {QStringLiteral("63 MB of zeros"), {{"Musterschule/zeitbuch.dat", QByteArray(63 * 1024 * 1024, '\0')}},
         QStringLiteral("keine lesbare Tabelle")},
    };
    for (const NoTable& table : noTables())
        cases.append({QString::fromUtf8(table.name),
                      {{"Musterschule/zeitbuch.dat", table.bytes}, {"Musterschule/Dokumente/E1/Plan.pdf", "neu"}},
                      table.says});
    // Compared by content, so a written document or an ini changed in place also fails the case.
    const QMap<QString, QByteArray> before = contentsBelow(dataDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The same archive name is rewritten for each case.
        restore(raw(QStringLiteral("keine Datenbank.zip"), c.entries), {Restore});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung fehlgeschlagen"));
        const QString detail = UserDoor::lastShown().detail;
        EXPECT_TRUE(detail.contains(QStringLiteral("Der Datenordner und die Datenbanken darin sind unverändert geblieben")));
        EXPECT_TRUE(detail.contains(QStringLiteral("keine verwendbare Datenbank „Musterschule“"))) << detail.toStdString();
        EXPECT_TRUE(detail.contains(c.says)) << detail.toStdString();
        EXPECT_EQ(contentsBelow(dataDir()), before);
        EXPECT_TRUE(leftovers().isEmpty());
    }
    // The real backup still restores afterwards, so the refusals left the page usable.
    restore(backup, {Restore});
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
}

// An engine backup whose header and CRCs are sound but whose table is none replaces nothing either.
TEST_F(TfrmQXDBBackupRestoreTest, EngineBackupsWithoutAUsableEventTableReplaceNothing)
{
    const QString description = QStringLiteral("Musterschule # Datenbanksicherung 31.01.2024 17:45");
    // The fixture's sound table, used for the wrong-name case and the final restore.
    const QByteArray table = contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat"));
    QList<NoTable> cases = noTables();
    // 80 MB of zeros pack into a small backup; the refusal must come from the unpacked size.
    cases.append({"80 MB of zeros from a small file", QByteArray(80 * 1024 * 1024, '\0'),
                  QStringLiteral("würde entpackt 80 MB ergeben")});
    const QString file = temp.file(QStringLiteral("ZTB_Musterschule_20240131-1745.bkp"));
    const QMap<QString, QByteArray> before = contentsBelow(dataDir());
    for (const NoTable& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the same .bkp with one table named zeitbuch holding the case's bytes.
        temp.write(QFileInfo(file).fileName(), EngineBackupBytes::make(description, {{QStringLiteral("zeitbuch"), c.bytes}}));
        restoreEngineBackup(file, {});
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
        // Text and detail are joined, since the expected reason may lie in either.
        const QString text = UserDoor::lastShown().text + UserDoor::lastShown().detail;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fehler beim Wiederherstellen der Datenbank"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_EQ(contentsBelow(dataDir()), before);
    }
    {
        SCOPED_TRACE("no event table");
        // A sound table stored under another name leaves the backup without an event table, which
        // gets a message of its own.
        temp.write(QFileInfo(file).fileName(), EngineBackupBytes::make(description, {{QStringLiteral("andere"), table}}));
        restoreEngineBackup(file, {});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Die ausgewählte Datensicherung enthält keine verwendbaren Daten"));
        EXPECT_EQ(contentsBelow(dataDir()), before);
    }
    // The event table itself restores.
    temp.write(QFileInfo(file).fileName(), EngineBackupBytes::make(description, {{QStringLiteral("zeitbuch"), table}}));
    // The table is spoiled first, so equality with table afterwards proves the restore wrote it.
    temp.write(QStringLiteral("Daten/Musterschule/zeitbuch.dat"), "überschrieben");
    restoreEngineBackup(file, {});
    EXPECT_EQ(UserDoor::shown().size(), 1) << shownKinds().join('\n').toStdString(); // the chooser
    EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat")), table);
}

// A database with a password restores from both kinds of backup: with the remembered password,
// or with the one the user is asked for, as when it is opened; typed once, it is tried at once,
// also after the database's password has changed since the backup.
TEST_F(TfrmQXDBBackupRestoreTest, APasswordProtectedDatabaseStillRestores)
{
    // The owner session holds geheim, so both backups below can read the table they pack.
    Session owner;
    owner.addPassword(QStringLiteral("geheim"));
    TableMaintenance::setPassword(dbDir() + QStringLiteral("zeitbuch.dat"), &owner, QStringLiteral("geheim"));
    const QString zip = temp.file(QStringLiteral("Geschützt.zip"));
    const DBFolderBackup::Job job{zip, dataDir(), QStringLiteral("Musterschule"), QString::fromLatin1(Code),
                                  DBFolderBackup::masks(true), &owner};
    ASSERT_EQ(DBFolderBackup::write(job).outcome, DBFolderBackup::Outcome::Done);
    const QString bkp = temp.file(QStringLiteral("Geschützt.bkp"));
    // The engine backup is written from the now-protected folder with the same owner, packing only
    // zeitbuch.
    BackupFile::write(bkp, QStringLiteral("Musterschule # Datenbanksicherung 31.01.2024 17:45"), QDateTime::currentDateTime(),
                      dbDir(), {QStringLiteral("zeitbuch")}, &owner);
    struct Case {
        const char* name;
        QString remembered;
        QVariantList answers;
        bool restored;
    };
    // Each case's answers are the passwords typed, in order; the last case types a wrong one and
    // then has none left, so the second prompt ends cancelled.
    const Case cases[] = {
        {"remembered password", QStringLiteral("geheim"), {}, true},
        {"asked for", {}, {QStringLiteral("geheim")}, true},
        {"the database's newer password remembered, the backup's asked for", QStringLiteral("neuer"),
         {QStringLiteral("geheim")}, true},
        {"wrong password, then cancelled", {}, {QStringLiteral("falsch")}, false},
    };
    for (const bool engine : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(engine ? "engine backup, " : "ZIP backup, ") + c.name);
            // Each case starts with no password in the session and the case's remembered one, so
            // only what the case supplies can open the backup.
            dmData->Session.removeAllPasswords();
            QXProgObj->Password = c.remembered;
            // Spoiling the table first makes a restore, or its absence, visible.
            temp.write(QStringLiteral("Daten/Musterschule/zeitbuch.dat"), "überschrieben");
            if (engine)
                restoreEngineBackup(bkp, c.answers);
            else
                restore(zip, QVariantList{Restore} + c.answers);
            if (c.restored)
                EXPECT_EQ(eventCount(QStringLiteral("geheim")), 2);
            else
                EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat")), QByteArray("überschrieben"));
            // One password prompt per typed answer, plus the cancelled one when the restore fails:
            // the wrong-password case gives 1 + 1 = 2 prompts, the remembered case none.
            EXPECT_EQ(shownKinds().filter(QStringLiteral("password:")).size(), c.answers.size() + (c.restored ? 0 : 1));
            const QString backupPrompt = QStringLiteral("Datenbankkennwort der Sicherungsdatei „%1“")
                                             .arg(QFileInfo(engine ? bkp : zip).fileName());
            bool typedBefore = false;
            // Each password prompt names the backup file and the database; from the second prompt
            // on, the detail first says the previous password was wrong.
            for (const UserDoor::Prompt& p : UserDoor::shown()) {
                if (p.kind != QStringLiteral("password"))
                    continue;
                EXPECT_EQ(p.text, backupPrompt);
                EXPECT_EQ(p.detail, QStringLiteral("%1Datenbank: Musterschule")
                                        .arg(typedBefore ? QStringLiteral("Das Kennwort ist falsch.\n") : QString()));
                typedBefore = true;
            }
        }
    }
    // The session's later prompts are about tables in place again.
    EXPECT_TRUE(dmData->Session.backupFile().isEmpty());
}

// A table whose own pages are damaged replaces nothing, from either kind of backup, also where a
// count answered from an index finds nothing wrong: the database stays as it was, to the byte.
TEST_F(TfrmQXDBBackupRestoreTest, DamagedEventTablesReplaceNothing)
{
    const QByteArray plain = grownTable();
    const PageLayout p = pageLayout(dbDir() + QStringLiteral("zeitbuch.dat"), {});
    // More than 50 pages, so half the page count lands well past the first page.
    ASSERT_GT(p.pageCount, 50);
    const QByteArray locked = encrypted(plain, QStringLiteral("geheim"));
    // The encrypted copy's layout is read through the engine with its password.
    const PageLayout e = pageLayout(temp.file(QStringLiteral("verschlüsselt/zeitbuch.dat")), QStringLiteral("geheim"));
    ASSERT_GT(e.tableRoot, 0);
    struct Case {
        const char* name;
        QByteArray table;
    };
    // For the cut case, a table of 60 pages of 4096 bytes would keep 122880 bytes, so every page
    // past the 30th is gone.
    const Case cases[] = {
        {"root page of the event table zeroed", zeroed(plain, p, p.tableRoot)},
        {"root page of an index zeroed", zeroed(plain, p, p.indexRoot)},
        {"a page in the middle zeroed", zeroed(plain, p, p.pageCount / 2)},
        {"cut to half", plain.left(plain.size() / 2)},
        {"a sound first page over random pages", plain.left(p.pageSize) + noiseBytes(plain.size() - p.pageSize)},
        {"encrypted, root page of the event table zeroed", zeroed(locked, e, e.tableRoot)},
    };
    // The remembered password opens the encrypted cases without a prompt, so none need answers.
    QXProgObj->Password = QStringLiteral("geheim");
    const QString bkp = temp.file(QStringLiteral("ZTB_Musterschule_20240131-1745.bkp"));
    const auto writeBkp = [&](const QByteArray& table) {
        temp.write(QFileInfo(bkp).fileName(),
                   EngineBackupBytes::make(QStringLiteral("Musterschule # Datenbanksicherung 31.01.2024 17:45"),
                                           {{QStringLiteral("zeitbuch"), table}}));
    };
    // Taken once before all cases and compared after every ZIP and every engine restore.
    const QMap<QString, QByteArray> before = treeBelow(dataDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A document is packed beside the table, so a refusal is seen to keep it out too.
        restore(raw(QStringLiteral("beschädigt.zip"),
                    {{"Musterschule/zeitbuch.dat", c.table}, {"Musterschule/Dokumente/E1/Plan.pdf", "neu"}}),
                {Restore});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung fehlgeschlagen"));
        EXPECT_TRUE(UserDoor::lastShown().detail.contains(
            QStringLiteral("keine verwendbare Datenbank „Musterschule“: Die Tabelle „zeitbuch“ ist beschädigt.")))
            << UserDoor::lastShown().detail.toStdString();
        EXPECT_EQ(treeBelow(dataDir()), before);
        EXPECT_TRUE(leftovers().isEmpty());

        writeBkp(c.table);
        restoreEngineBackup(bkp, {});
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
        // The engine restore's whole message is checked, text and detail joined across a blank
        // line.
        EXPECT_EQ(UserDoor::lastShown().text + UserDoor::lastShown().detail,
                  QStringLiteral("Fehler beim Wiederherstellen der Datenbank\n\nDie Tabelle „zeitbuch“ ist beschädigt."));
        EXPECT_EQ(treeBelow(dataDir()), before);
    }
    // The same table undamaged restores, plain and encrypted, from either kind of backup.
    for (const QByteArray& sound : {plain, locked}) {
        restore(raw(QStringLiteral("heil.zip"), {{"Musterschule/zeitbuch.dat", sound}}), {Restore});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
        EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat")), sound);
        temp.write(QStringLiteral("Daten/Musterschule/zeitbuch.dat"), "überschrieben");
        writeBkp(sound);
        restoreEngineBackup(bkp, {});
        EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat")), sound);
    }
}

// Where a value lies in the file: its offset in a page of the kind given (0x0D: a table's rows,
// 0x0A: an index's keys); -1 when it is in none.
qsizetype offsetIn(const QByteArray& file, const PageLayout& layout, const QByteArray& value, char pageKind)
{
    // Tries each occurrence of value in turn and returns the first whose page has the wanted kind
    // byte, found at the start of the page except on page 1, where it follows SQLite's 100-byte
    // file header. With 4096-byte pages a match at 9000 lies in page index 2, whose kind byte is
    // at 8192.
    for (qsizetype at = file.indexOf(value); at >= 0; at = file.indexOf(value, at + 1)) {
        const qsizetype page = at / layout.pageSize;
        if (file.at(page * layout.pageSize + (page == 0 ? 100 : 0)) == pageKind)
            return at;
    }
    return -1;
}

// Flips the lowest bit of one byte; a negative offset, as offsetIn gives when nothing is found,
// returns the bytes unchanged.
QByteArray flipped(QByteArray bytes, qsizetype at)
{
    if (at >= 0)
        bytes[at] = char(bytes.at(at) ^ 0x01);
    return bytes;
}

// Damage that only SQLite's full integrity check finds, for its pages are all sound: an index and
// its table disagree. Restored, such a table would let an import store an event it already holds a
// second time, as the index no longer finds it. Each is refused from either kind of backup, and so
// is a second table file that is junk or damaged; the database stays as it was, to the byte.
TEST_F(TfrmQXDBBackupRestoreTest, TablesWhoseIndexesDisagreeWithThemReplaceNothing)
{
    const QByteArray plain = grownTable();
    const PageLayout p = pageLayout(dbDir() + QStringLiteral("zeitbuch.dat"), {});
    // Title of row 137 and the start time all 200 rows share; the assertion below checks that the
    // start follows the title in the index entry.
    const QByteArray title("Titel 137");
    const QByteArray start("2024-01-01 10:00:00");
    // The title's first occurrence in a table leaf page and in an index leaf page; both must exist
    // for a case to damage one copy only.
    const qsizetype inTable = offsetIn(plain, p, title, 0x0D);
    const qsizetype inIndex = offsetIn(plain, p, title, 0x0A);
    ASSERT_GE(inTable, 0);
    ASSERT_GE(inIndex, 0);
    // The index entry ends with its row's id; pointed at the next row, it names another event.
    const qsizetype rowId = inIndex + title.size() + start.size();
    ASSERT_EQ(plain.mid(inIndex + title.size(), start.size()), start);
    QByteArray otherRow = plain;
    // Adding one to the low byte makes the entry name the next row id, for example 0x89 becomes
    // 0x8A.
    otherRow[rowId + 1] = char(otherRow.at(rowId + 1) + 1); // the id's low byte (two bytes, big-endian)
    // A second table of ours, "anhang", whose index disagrees with it the same way.
    const QString second = temp.file(QStringLiteral("anhang/anhang.dat"));
    // The second table is built in its own folder outside the data folder from the full event
    // table definition, with one row titled like row 137.
    QDir().mkpath(QFileInfo(second).path());
    {
        Session session;
        Database other(&session);
        other.setDirectory(QFileInfo(second).path());
        other.createTable(QStringLiteral("anhang"), EventTable::definition());
        Connection connection(1000);
        const QString schema = connection.acquire(second, &session, false, false).schema;
        connection.exec(QStringLiteral("INSERT INTO %1.anhang (ID, Ereignis, TStart) VALUES ('{1}', '%2', '%3')")
                            .arg(schema, QString::fromLatin1(title), QString::fromLatin1(start)));
        connection.release(second);
    }
    const QByteArray attached = contentsBelow(QFileInfo(second).path()).value(QStringLiteral("anhang.dat"));
    // Only the page size is filled in, which is all offsetIn reads; the second table is taken to
    // share the first one's page size.
    const PageLayout a{p.pageSize, 0, 0, 0};
    struct Case {
        const char* name;
        QList<RawEntry> files; // in the database folder
        const char* table;     // the table the refusal names
    };
    // Each flip hits the byte 6 into the title, turning Titel 137 into Titel 037 in only one of
    // its two copies, so every page stays well-formed while table and index disagree.
    const Case cases[] = {
        {"a title changed in the table only", {{"Musterschule/zeitbuch.dat", flipped(plain, inTable + 6)}}, "zeitbuch"},
        {"an index key changed", {{"Musterschule/zeitbuch.dat", flipped(plain, inIndex + 6)}}, "zeitbuch"},
        {"an index entry pointing at another row", {{"Musterschule/zeitbuch.dat", otherRow}}, "zeitbuch"},
        {"a junk table file beside a sound one",
         {{"Musterschule/zeitbuch.dat", plain}, {"Musterschule/fremd.dat", noiseBytes(4096)}}, "fremd"},
        {"a damaged table file beside a sound one",
         {{"Musterschule/zeitbuch.dat", plain},
          {"Musterschule/anhang.dat", flipped(attached, offsetIn(attached, a, title, 0x0A) + 6)}},
         "anhang"},
    };
    const QString bkp = temp.file(QStringLiteral("ZTB_Musterschule_20240131-1745.bkp"));
    const QMap<QString, QByteArray> before = treeBelow(dataDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restore(raw(QStringLiteral("beschädigt.zip"), c.files), {Restore});
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung fehlgeschlagen"));
        EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("keine verwendbare Datenbank „Musterschule“")))
            << UserDoor::lastShown().detail.toStdString();
        EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("„%1“").arg(QString::fromLatin1(c.table))))
            << UserDoor::lastShown().detail.toStdString();
        EXPECT_EQ(treeBelow(dataDir()), before);
        EXPECT_TRUE(leftovers().isEmpty());

        QList<EngineBackupBytes::Table> tables;
        for (const RawEntry& file : c.files)
            tables.append({QFileInfo(QString::fromUtf8(file.name)).completeBaseName(), file.data});
        temp.write(QFileInfo(bkp).fileName(),
                   EngineBackupBytes::make(QStringLiteral("Musterschule # Datenbanksicherung 31.01.2024 17:45"), tables));
        restoreEngineBackup(bkp, {});
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
        const QString said = UserDoor::lastShown().text + UserDoor::lastShown().detail;
        EXPECT_TRUE(said.startsWith(QStringLiteral("Fehler beim Wiederherstellen der Datenbank\n\n")) &&
                    said.contains(QStringLiteral("„%1“").arg(QString::fromLatin1(c.table))))
            << said.toStdString();
        EXPECT_EQ(treeBelow(dataDir()), before);
    }
    // The same table undamaged still restores from either kind of backup, beside a sound second one.
    restore(raw(QStringLiteral("heil.zip"), {{"Musterschule/zeitbuch.dat", plain}}), {Restore});
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
    EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat")), plain);
    temp.write(QStringLiteral("Daten/Musterschule/zeitbuch.dat"), "überschrieben");
    temp.write(QFileInfo(bkp).fileName(),
               EngineBackupBytes::make(QStringLiteral("Musterschule # Datenbanksicherung 31.01.2024 17:45"),
                                       {{QStringLiteral("zeitbuch"), plain}}));
    restoreEngineBackup(bkp, {});
    EXPECT_EQ(contentsBelow(dbDir()).value(QStringLiteral("zeitbuch.dat")), plain);
}

// A refused restore into a database that does not exist yet leaves no folder behind, which the
// list of databases would show.
TEST_F(TfrmQXDBBackupRestoreTest, RefusedRestoresIntoANewFolderLeaveTheDataFolderAsItWas)
{
    // Damaged and encrypted variants of one grown table, restored into NeueSchule, a database the
    // data folder does not have.
    const QByteArray plain = grownTable();
    const PageLayout p = pageLayout(dbDir() + QStringLiteral("zeitbuch.dat"), {});
    const QByteArray damaged = zeroed(plain, p, p.tableRoot);
    const QByteArray locked = encrypted(plain, QStringLiteral("geheim"));
    const auto engine = [](const char* description, const QByteArray& table) {
        return EngineBackupBytes::make(QString::fromUtf8(description), {{QStringLiteral("zeitbuch"), table}});
    };
    // Flips a byte 10 from the end of a sound engine backup; that case expects the message that
    // nothing was restored.
    QByteArray badPacking = engine("NeueSchule # x", plain);
    badPacking[badPacking.size() - 10] = char(badPacking.at(badPacking.size() - 10) ^ 0x55);
    // Reads the archive bytes back so they can be damaged and written under the case's own name.
    const auto zip = [this](const QByteArray& table) {
        QFile file(raw(QStringLiteral("neu.zip"), {{"NeueSchule/zeitbuch.dat", table}}));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray badEntry = zip(plain);
    // The byte 20 before the first central directory header is flipped with 0x55; that case
    // expects the entry not to be fully unpacked.
    const qsizetype inData = badEntry.indexOf("PK\x01\x02") - 20;
    badEntry[inData] = char(badEntry.at(inData) ^ 0x55);
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        QVariantList answers;
        const char* says;
    };
    const QVariantList wrongPassword{QStringLiteral("falsch")}; // then the prompt is cancelled
    const char* isDamaged = "Die Tabelle „zeitbuch“ ist beschädigt.";
    const char* noPassword = "Das Kennwort fehlt oder ist falsch.";
    const Case cases[] = {
        {"engine backup, damaged table", "neu.bkp", engine("NeueSchule # x", damaged), {}, isDamaged},
        {"engine backup, name leading out of the data folder", "neu.bkp", engine("../../NeueSchule # x", damaged), {},
         isDamaged},
        {"engine backup, packed table damaged", "neu.bkp", badPacking, {}, "es wurde nichts wiederhergestellt"},
        {"engine backup, wrong password", "neu.bkp", engine("NeueSchule # x", locked), wrongPassword, noPassword},
        {"engine backup, password prompt cancelled", "neu.bkp", engine("NeueSchule # x", locked), {}, noPassword},
        {"ZIP backup, damaged table", "neu.zip", zip(damaged), {Restore}, isDamaged},
        {"ZIP backup, entry damaged", "neu.zip", badEntry, {Restore}, "nicht vollständig entpackt"},
        {"ZIP backup, wrong password", "neu.zip", zip(locked), QVariantList{Restore} + wrongPassword, noPassword},
    };
    // No remembered password, so encrypted cases prompt, and with no answer left the prompt is
    // cancelled.
    QXProgObj->Password.clear();
    const QMap<QString, QByteArray> before = treeBelow(dataDir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dmData->Session.removeAllPasswords();
        // The suffix picks the path: .bkp goes to the real engine restore, anything else to the
        // ZIP restore.
        const QString file = temp.write(QString::fromUtf8(c.file), c.bytes);
        if (QFileInfo(file).suffix() == QLatin1String("bkp"))
            restoreEngineBackup(file, c.answers);
        else
            restore(file, c.answers);
        const QString shown = UserDoor::lastShown().text + UserDoor::lastShown().detail;
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.says))) << shown.toStdString();
        // A refused restore may not leave a NeueSchule folder behind, empty or not.
        EXPECT_EQ(treeBelow(dataDir()), before);
    }
    // The sound table of the same backups restores into the new folder.
    restoreEngineBackup(temp.write(QStringLiteral("neu.bkp"), engine("NeueSchule # x", plain)), {});
    EXPECT_EQ(contentsBelow(dataDir() + QStringLiteral("NeueSchule")).value(QStringLiteral("zeitbuch.dat")), plain);
}

// identity() compares the program name with the archive comment: an exact match is accepted,
// another spelling or an empty comment refused. For names that differ only in their number, a
// lower number in the comment is an update that fills in the title, and a higher one is refused; a
// program numbered 7 gives the same title for comments numbered 5 and 6.
TEST(DBZipRestoreIdentity, OnlyTheProgramsOwnCodeOrAnUpdateIsAccepted)
{
    struct Case {
        const char* program;
        const char* comment;
        DBZipRestore::Identity identity;
        const char* title;
    };
    using I = DBZipRestore::Identity;
    const Case cases[] = {
        {"VURirerizizevazod", "VURirerizizevazod", I::Accepted, ""},
        {"VURirerizizevazod", "vurirerizizevazod", I::Refused, ""},
        {"VURirerizizevazod", "", I::Refused, ""},
        {"VURirerizizevazod", "Zensurio 5", I::Refused, ""},
        {"Zensurio 6", "Zensurio 5", I::Update, "Update JWD Zensurio 5 --> JWD Zensurio 6"},
        {"Zensurio 7", "Zensurio 6", I::Update, "Update JWD Zensurio 5/6 --> JWD Zensurio 7"},
        {"Zensurio 7", "Zensurio 5", I::Update, "Update JWD Zensurio 5/6 --> JWD Zensurio 7"},
        {"Zensurio 6", "Zensurio 7", I::Refused, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " / " + c.comment);
        // Starts empty, so a call that leaves it alone still equals the empty expectation.
        QString title;
        EXPECT_EQ(DBZipRestore::identity(QString::fromUtf8(c.program), QString::fromUtf8(c.comment), &title), c.identity);
        EXPECT_EQ(title, QString::fromUtf8(c.title));
    }
}

} // namespace
