/*
 * Tests creating a new database and switching between databases through the data module, as well
 * as unpacking the built-in sample database. The DataModuleNew fixture opens "Alt" holding one
 * event and clears the prompts, so a test can check that refusals and cancels leave "Alt" open
 * with one record. Dialog answers are queued through UserDoor before the call: a string fills a
 * name or picks a database, and true confirms. Tests that queue nothing see the dialog cancelled.
 * Sample tests skip when the archive resource is not built in, and they fix the clock where the
 * school year matters.
 */
#include "DataModuleFixture.h"

#include "database/ListPeriod.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/system/Clock.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Every path below the folder, to show that nothing was created or removed.
QStringList tree(const QString& folder)
{
    // Hidden entries are included and the list is sorted, so any created or removed file shows up
    // regardless of iteration order.
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(it.next());
    paths.sort();
    return paths;
}

// Fixture that starts each test with "Alt" open and holding one event.
class DataModuleNew : public DataModuleFixture {
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        makeDatabase(QStringLiteral("Alt"));
        addEvents(QStringLiteral("Alt"),
                  {{QStringLiteral("Projektwoche"), QDateTime(QDate(2024, 5, 6), QTime(8, 0)), QStringLiteral("Projekt"), {}, false}});
        ASSERT_TRUE(open(QStringLiteral("Alt")));
        // Prompts from opening are cleared so tests count only what their own call shows.
        UserDoor::clear();
    }

    void expectOldDatabaseOpen()
    {
        EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Alt"));
        EXPECT_TRUE(QXDBStatusObj->DBOpen);
        // One record: the single event added in SetUp.
        EXPECT_EQ(QXDBStatusObj->RecordCount, 1);
    }
};

TEST_F(DataModuleNew, WritesAnEmptyTableAndLeavesTheDatabaseClosed)
{
    UserDoor::queueAnswer(QStringLiteral("Neue Schule"));
    QString created;
    // An empty preset with a queued name creates that database and reports its name through
    // `created`.
    ASSERT_TRUE(dmData->DBNew(QString(), &created));
    EXPECT_EQ(created, QStringLiteral("Neue Schule"));
    EXPECT_TRUE(QFile::exists(tableFile(QStringLiteral("Neue Schule"))));
    EXPECT_EQ(QDir(dataDir() + QStringLiteral("Neue Schule")).entryList(QDir::Files), QStringList{"zeitbuch.dat"});
    // Creation writes only the table and leaves the module with no database open.
    EXPECT_FALSE(QXDBStatusObj->DBOpen);

    ASSERT_TRUE(open(QStringLiteral("Neue Schule")));
    EXPECT_EQ(QXDBStatusObj->RecordCount, 0);
}

// What a program killed while creating a database left in its folder, beside files of the user.
void writeLeftover(TempDir& temp, const QString& folder, int kind)
{
    // User files that the new creation must keep.
    temp.write(folder + QStringLiteral("schule.ini"), "[Schule]\nName=Abbruch\n");
    temp.write(folder + QStringLiteral("Dokumente/{1}/Plan.pdf"), "%PDF-1.4");
    // Kind 0 leaves an empty table file, kind 1 adds a 512-byte journal, and any other kind leaves
    // only a 1024-byte .zbnew file.
    switch (kind) {
    case 0:
        temp.write(folder + QStringLiteral("zeitbuch.dat"), {});
        break;
    case 1:
        temp.write(folder + QStringLiteral("zeitbuch.dat"), {});
        temp.write(folder + QStringLiteral("zeitbuch.dat-journal"), QByteArray(512, '\x01'));
        break;
    default:
        temp.write(folder + QStringLiteral("zeitbuch.dat.zbnew"), QByteArray(1024, 'x'));
        break;
    }
}

TEST_F(DataModuleNew, AFolderLeftByAnInterruptedCreateIsCreatedAgain)
{
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const QString name = QStringLiteral("Abbruch %1").arg(kind);
        writeLeftover(temp, QStringLiteral("Daten/") + name + QLatin1Char('/'), kind);
        UserDoor::clear();
        UserDoor::queueAnswer(name);
        // Each leftover folder must be accepted as new, not refused as an existing database.
        ASSERT_TRUE(dmData->DBNew(QString())) << prompts().join('\n').toStdString();
        const QString folder = dataDir() + name + QLatin1Char('/');
        // The leftover journal or .zbnew file is gone; schule.ini and the new table remain.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"schule.ini", "zeitbuch.dat"}));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Dokumente/{1}/Plan.pdf")));
        ASSERT_TRUE(open(name));
        EXPECT_EQ(QXDBStatusObj->RecordCount, 0);
    }
}

TEST_F(DataModuleNew, CancelReopensThePreviousDatabase)
{
    // With no answer queued the dialog is cancelled; no folder is created and "Alt" is reopened.
    EXPECT_FALSE(dmData->DBNew(QStringLiteral("Vorschlag")));
    EXPECT_FALSE(QDir(dataDir() + QStringLiteral("Vorschlag")).exists());
    expectOldDatabaseOpen();
}

TEST_F(DataModuleNew, RefusesExistingDatabasesAndNamesOutsideTheDataFolder)
{
    struct Case {
        const char* preset;
        const char* answer; // the text left in the edit
        bool warns;
    };
    // Refused names include an existing one in any case, paths leaving the data folder, a leading
    // '.' or '_', and "Backup"; a blank answer is refused without a warning.
    const Case cases[] = {
        {"", "Alt", true},
        {"", "ALT", true},
        {"Alt", "Alt", true},
        {"../Draussen", "../Draussen", true},
        {"a/b", "a/b", true},
        {"..", "..", true},
        {".versteckt", ".versteckt", true},
        {"", "_intern", true},
        {"", "Backup", true},
        {"", "   ", false},
    };
    // A database outside the data folder, so "../Draussen" names something that really exists.
    makeDatabase(QStringLiteral("../Draussen"));
    const QStringList before = tree(temp.path());

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " / " + c.answer);
        UserDoor::clear();
        UserDoor::queueAnswer(QString::fromLatin1(c.answer));
        EXPECT_FALSE(dmData->DBNew(QString::fromLatin1(c.preset)));
        // The whole temp tree is unchanged, so no refused name created or removed anything.
        EXPECT_EQ(tree(temp.path()), before);
        int warnings = 0;
        for (const UserDoor::Prompt& p : UserDoor::shown())
            warnings += p.kind == PromptKind::Warning ? 1 : 0;
        // Exactly one warning for refused names and none for the blank answer.
        EXPECT_EQ(warnings, c.warns ? 1 : 0) << prompts().join('\n').toStdString();
        expectOldDatabaseOpen();
    }
}

TEST_F(DataModuleNew, UnwritableTargetReportsError100)
{
    // A plain file sits where the new folder would go, so the table cannot be written.
    temp.write(QStringLiteral("Daten/Datei"), "keine Datenbank");
    UserDoor::queueAnswer(QStringLiteral("Datei"));

    EXPECT_FALSE(dmData->DBNew(QString()));
    const QStringList texts = prompts();
    EXPECT_TRUE(texts.contains(QStringLiteral("task.error: Datenbank konnte nicht angelegt werden (Fehler 100)")))
        << texts.join('\n').toStdString();
    expectOldDatabaseOpen();
}

using DataModuleSelect = DataModuleNew;

TEST_F(DataModuleSelect, SwitchesToTheChosenDatabaseAndForgetsPasswords)
{
    makeDatabase(QStringLiteral("Zweite"));
    // The password added here must be forgotten after switching.
    dmData->Session.addPassword(QStringLiteral("alt"));
    UserDoor::queueAnswer(QStringLiteral("Zweite"));

    dmData->DBSelect();
    EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Zweite"));
    EXPECT_TRUE(QXDBStatusObj->DBOpen);
    EXPECT_EQ(QXDBStatusObj->RecordCount, 0);
    EXPECT_TRUE(dmData->Session.passwords().isEmpty());
}

TEST_F(DataModuleSelect, OpensOnTheCurrentDatabase)
{
    // "Aaa" is listed first, so confirming must accept the preselected current database rather
    // than the first entry.
    makeDatabase(QStringLiteral("Aaa")); // listed before the current one
    UserDoor::queueAnswer(true);         // OK on what the dialog selected

    dmData->DBSelect();
    expectOldDatabaseOpen();
}

TEST_F(DataModuleSelect, CancelChangesNothing)
{
    dmData->DBSelect();
    expectOldDatabaseOpen();
    // The only prompt is the cancelled selection dialog.
    EXPECT_EQ(UserDoor::shown().size(), 1);
}

TEST_F(DataModuleSelect, FolderWithoutTableGetsANewTable)
{
    ASSERT_TRUE(QDir().mkpath(dataDir() + QStringLiteral("Klasse 4")));
    UserDoor::queueAnswer(QStringLiteral("Klasse 4")); // selection
    // The second answer keeps the preset, so the new database takes the folder's name.
    UserDoor::queueAnswer(QStringLiteral("Klasse 4")); // new-database dialog, preset kept

    dmData->DBSelect();
    EXPECT_TRUE(QFile::exists(tableFile(QStringLiteral("Klasse 4"))));
    EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Klasse 4"));
    EXPECT_TRUE(QXDBStatusObj->DBOpen);
    EXPECT_EQ(QXDBStatusObj->RecordCount, 0);
}

TEST_F(DataModuleSelect, FolderLeftByAnInterruptedCreateGetsANewTable)
{
    // A folder holding an empty table and a journal is treated like a folder without a table.
    writeLeftover(temp, QStringLiteral("Daten/Klasse 4/"), 1);
    UserDoor::queueAnswer(QStringLiteral("Klasse 4")); // selection
    UserDoor::queueAnswer(QStringLiteral("Klasse 4")); // new-database dialog, preset kept

    dmData->DBSelect();
    EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Klasse 4"));
    EXPECT_TRUE(QXDBStatusObj->DBOpen) << prompts().join('\n').toStdString();
    EXPECT_EQ(QXDBStatusObj->RecordCount, 0);
}

TEST_F(DataModuleSelect, RenamedNewDatabaseIsTheOneOpened)
{
    ASSERT_TRUE(QDir().mkpath(dataDir() + QStringLiteral("Klasse 4")));
    UserDoor::queueAnswer(QStringLiteral("Klasse 4"));
    // Renaming in the new-database dialog creates and opens "Klasse 4b" instead of the selected
    // folder.
    UserDoor::queueAnswer(QStringLiteral("Klasse 4b"));

    dmData->DBSelect();
    EXPECT_TRUE(QFile::exists(tableFile(QStringLiteral("Klasse 4b"))));
    EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Klasse 4b"));
    EXPECT_TRUE(QXDBStatusObj->DBOpen);
}

TEST_F(DataModuleSelect, CancelledNewDatabaseKeepsThePreviousOneOpen)
{
    ASSERT_TRUE(QDir().mkpath(dataDir() + QStringLiteral("Klasse 4")));
    dmData->setDBFilter(QStringLiteral("Kategorie='Projekt'"));
    // Only the selection is answered; the new-database dialog is cancelled.
    UserDoor::queueAnswer(QStringLiteral("Klasse 4"));

    dmData->DBSelect();
    EXPECT_FALSE(QFile::exists(tableFile(QStringLiteral("Klasse 4"))));
    expectOldDatabaseOpen();
    // The filter set before the selection still applies to the reopened table.
    EXPECT_TRUE(dmData->tbDaten.filtered());
}

using DataModuleSample = DataModuleFixture;

TEST_F(DataModuleSample, EmptyDataFolderGetsTheSampleDatabase)
{
    if (!QFile::exists(QStringLiteral(":/DBDATA/ZIP_Musterdaten")))
        GTEST_SKIP() << "sample database resource not built in";
    UserDoor::queueAnswer(QStringLiteral("Musterschule"));

    dmData->DBSelect();
    EXPECT_TRUE(QFile::exists(tableFile(QStringLiteral("Musterschule"))));
    EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Musterschule"));
    ASSERT_TRUE(QXDBStatusObj->DBOpen) << prompts().join('\n').toStdString();
    // The sample holds 29 events and carries its own Bezeichnung.
    EXPECT_EQ(QXDBStatusObj->RecordCount, 29);
    EXPECT_EQ(QXZeitbuchObj->Bezeichnung, QStringLiteral("Schulzeitbuch GS Musterhausen"));
}

TEST_F(DataModuleSample, ASampleThatCannotBeWrittenIsReportedAsAnError)
{
    temp.write(QStringLiteral("Datei"), "kein Ordner");
    // The data folder lies below a plain file, so the sample cannot be unpacked there.
    QXProgObj->setDataDir(temp.path() + QStringLiteral("Datei/Daten/"));

    EXPECT_FALSE(dmData->DBCreateMusterdaten());
    ASSERT_FALSE(UserDoor::shown().isEmpty());
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Fehler beim Anlegen der Musterdatenbank"));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
}

// "ID|Ereignis|Startdatum|Startzeit|Enddatum|Endzeit|TStart|TEnde" of every event, in ID order.
QStringList sampleRows(Database& database)
{
    // asString gives each field as the query formats it, e.g. dates like "26.08.2026".
    Query q(&database);
    q.setSql(QStringLiteral("SELECT * FROM zeitbuch ORDER BY ID"));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (const char* name : {"ID", "Ereignis", "Startdatum", "Startzeit", "Enddatum", "Endzeit", "TStart", "TEnde"})
            cells << q.fieldByName(QLatin1String(name)).asString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The sample's events belong to one school year; on a first start in a later one they are
// moved by whole years into it, keeping their IDs, days, months and times.
TEST_F(DataModuleSample, SampleEventsFollowTheSchoolYearOfToday)
{
    if (!QFile::exists(QStringLiteral(":/DBDATA/ZIP_Musterdaten")))
        GTEST_SKIP() << "sample database resource not built in";
    // The guard resets the clock even when an ASSERT ends the test early.
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    const auto resetClock = qScopeGuard([] { Clock::reset(); });
    UserDoor::queueAnswer(QStringLiteral("Musterschule"));

    dmData->DBSelect();
    ASSERT_TRUE(QXDBStatusObj->DBOpen) << prompts().join('\n').toStdString();
    // No staging folder is left beside the unpacked database.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Musterschule"});
    // All 29 events fall inside the school year of the fixed date.
    const PeriodRange schoolYear = periodRange(Period::Schuljahr, Clock::today());
    EXPECT_EQ(dmData->CountEreignisse(DateTimeValue::fromDate(schoolYear.from), DateTimeValue::fromDate(schoolYear.to),
                                      false, QString()),
              29);
    const QStringList moved = sampleRows(dmData->DataBase);

    // The archive as built, unpacked beside.
    const QString archive = temp.path() + QStringLiteral("Muster.zip");
    // The resource is copied to a real file so ZipArchive can open it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/DBDATA/ZIP_Musterdaten"), archive));
    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive) && zip.extractAll(temp.path() + QStringLiteral("Archiv/")));
    Session session;
    Database original(&session);
    original.setDirectory(temp.path() + QStringLiteral("Archiv/Musterschule"));
    original.connect();
    const QStringList built = sampleRows(original);
    ASSERT_EQ(moved.size(), built.size());
    for (qsizetype i = 0; i < built.size(); ++i) {
        // One year on: "26.08.2025" becomes "26.08.2026", the rest of the row stays.
        QString expected = built[i];
        // .2026 is replaced first: replacing .2025 first would turn a moved 2026 into 2027 a
        // second time.
        expected.replace(QStringLiteral(".2026"), QStringLiteral(".2027")).replace(QStringLiteral(".2025"), QStringLiteral(".2026"));
        EXPECT_EQ(moved[i], expected);
    }
    EXPECT_TRUE(moved.filter(QStringLiteral("|Gesamtkonferenz zum Schuljahresbeginn|26.08.2026|09:00:00|")).size() == 1)
        << moved.join('\n').toStdString();

    // Moving changes years and weekdays, never the texts: a text naming either would go stale.
    const QRegularExpression stale(QStringLiteral("\\b(1[89]|2\\d)\\d\\d\\b|montag|dienstag|mittwoch|donnerstag|freitag|samstag|sonntag"),
                                   QRegularExpression::CaseInsensitiveOption);
    Query texts(&dmData->DataBase);
    texts.setSql(QStringLiteral("SELECT Ereignis, Ort, Text, Bemerkung FROM zeitbuch"));
    texts.open();
    int read = 0;
    for (texts.first(); !texts.eof(); texts.next(), ++read) {
        for (const char* name : {"Ereignis", "Ort", "Text", "Bemerkung"}) {
            const QString text = texts.fieldByName(QLatin1String(name)).asString();
            EXPECT_FALSE(stale.match(text).hasMatch()) << name << ": " << text.toStdString();
        }
    }
    // Every one of the 29 rows was checked.
    EXPECT_EQ(read, 29);
}

// A staging folder left by an unpacking that was ended midway is removed by the next one;
// a young one may belong to an unpacking that is still running and stays.
TEST_F(DataModuleSample, LeftStagingFoldersAreRemovedWhenOld)
{
    if (!QFile::exists(QStringLiteral(":/DBDATA/ZIP_Musterdaten")))
        GTEST_SKIP() << "sample database resource not built in";
    const QString old = dataDir() + QStringLiteral(".Musterdaten-alt");
    const QString young = dataDir() + QStringLiteral(".Musterdaten-jung");
    ASSERT_TRUE(QDir().mkpath(old + QStringLiteral("/Musterschule")) && QDir().mkpath(young));
    // Access and modification times are set two hours back on the old folder only; the young one
    // keeps the current time.
    const timespec twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(old).constData(), twoHoursAgo, 0), 0);
    UserDoor::queueAnswer(QStringLiteral("Musterschule"));

    dmData->DBSelect();
    ASSERT_TRUE(QXDBStatusObj->DBOpen) << prompts().join('\n').toStdString();
    // The old staging folder is gone, the young one stays beside the unpacked sample.
    EXPECT_EQ(QDir(dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              QStringList({".Musterdaten-jung", "Musterschule"}));
}

} // namespace
