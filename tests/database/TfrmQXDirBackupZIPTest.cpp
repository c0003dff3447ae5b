/*
 * Tests the ZIP backup dialog, both through DirBackupZIP and by running a TfrmQXDirBackupZIP
 * directly. Each test queues scripted answers, runs the backup, and then checks the prompts that
 * were recorded (kind, title, text, detail) and what ended up in the backup folder. The fixture
 * sets the program code, backup code and database name, and fixes the clock, so the archive name
 * is predictable. The boolean each run returns is checked as whether the program may close
 * afterwards.
 */
#include <gtest/gtest.h>

#include "BackupFolderFixture.h"
#include "database/QXDBBackupZIP.h"
#include "database/TfrmQXDirBackupZIP.h"
#include "platform/system/Clock.h"
#include "platform/widgets/PromptKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

namespace {

// Built from the program code, the database name and the fixed clock time set in SetUp, so it
// changes if any of those three change.
const char* const ArchiveName = "ZEITBUCH_Musterschule_20240131_1745.zip";

class TfrmQXDirBackupZIPTest : public BackupFolderFixture {
  protected:
    void SetUp() override
    {
        BackupFolderFixture::SetUp();
        // Fixing the clock pins the timestamp in the archive name, so a second run within the same
        // minute produces the same name and replaces the earlier archive.
        Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(17, 45)));
        QXProgObj->PBackupProgCode = QStringLiteral("ZEITBUCH_");
        QXProgObj->PBackupCode = QStringLiteral("VURirerizizevazod");
        QXProgObj->setAFileName(QStringLiteral("Musterschule"));
    }
    void TearDown() override
    {
        // Reset before the base teardown, so later tests run against the normal clock again.
        Clock::reset();
        BackupFolderFixture::TearDown();
    }

    // The plain concatenation assumes dataDir() already ends with a separator.
    QString archive() const { return dataDir() + QStringLiteral("Backup/") + QString::fromUtf8(ArchiveName); }

    // Answers are used by the following prompts in the order they are queued, for example
    // "Sichern" for the form and then a path for the file chooser.
    static void queue(const QStringList& answers)
    {
        for (const QString& answer : answers)
            UserDoor::queueAnswer(answer);
    }
    // Lists the kind of every prompt shown since the last clear, so a test can compare the whole
    // dialog sequence at once.
    static QStringList kinds()
    {
        QStringList list;
        for (const UserDoor::Prompt& p : UserDoor::shown())
            list.append(p.kind);
        return list;
    }
};

TEST_F(TfrmQXDirBackupZIPTest, BackupIsWrittenReportedAndLetsTheProgramClose)
{
    queue({QStringLiteral("Sichern")});
    EXPECT_TRUE(DirBackupZIP());

    // value(0) gives a default Prompt if nothing was shown, so a missing form shows up as failed
    // field checks instead of a crash.
    const UserDoor::Prompt form = UserDoor::shown().value(0);
    EXPECT_EQ(form.kind, QStringLiteral("form:TfrmQXDirBackupZIP"));
    EXPECT_EQ(form.title, QLatin1Char(' ') + QXProgObj->PName + QStringLiteral(" - Datensicherung"));
    EXPECT_EQ(form.detail, QStringLiteral("Musterschule"));
    const UserDoor::Prompt report = UserDoor::lastShown();
    EXPECT_EQ(report.kind, PromptKind::TaskInformation);
    EXPECT_EQ(report.title, QXProgObj->PName);
    EXPECT_EQ(report.text, QStringLiteral("Datensicherung durchgeführt"));
    EXPECT_EQ(report.detail,
              QStringLiteral("Eine Sicherungsdatei mit dem Namen<br><br><b>") + ArchiveName +
                  QStringLiteral("</b><br><br>wurde im Sicherungsordner gespeichert:<br><br><b>") +
                  dataDir() +
                  QStringLiteral("Backup/</b><br><br>(Die Sicherungsdatei enthält 11 "
                                 "Einzeldateien)"));
    EXPECT_EQ(entryNames(archive()), expectedNames());

    // A second run in the same minute replaces the archive.
    temp.write(QStringLiteral("Daten/Musterschule/Dokumente/E2/Nachtrag.rtf"), "{\\rtf1}");
    // Clearing first makes lastShown refer to the second run's report only.
    UserDoor::clear();
    queue({QStringLiteral("Sichern")});
    EXPECT_TRUE(DirBackupZIP());
    EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("enthält 12 Einzeldateien")));
    EXPECT_EQ(entryNames(archive()).size(), 12);
    // unzip -t checks that the replaced archive is still a valid ZIP, not just that its entry list
    // is right.
    const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive()});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_EQ(archivedEventCount(archive()), 2);
    // Hidden files are listed too, so a leftover temporary file next to the archive would fail
    // this check.
    EXPECT_EQ(QDir(dataDir() + QStringLiteral("Backup")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromUtf8(ArchiveName)});
}

TEST_F(TfrmQXDirBackupZIPTest, ContinueAndCloseBoxWriteNothing)
{
    struct Case {
        const char* name;
        QStringList answers;
        bool mayClose;
    };
    // The close-box case queues no answers, so no button is chosen; the run then returns false,
    // meaning the program must not close.
    const Case cases[] = {
        {"ohne Sicherung weiter", {QStringLiteral("ohne Sicherung weiter")}, true},
        {"close box", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDoor::clear();
        queue(c.answers);
        EXPECT_EQ(DirBackupZIP(), c.mayClose);
        EXPECT_EQ(kinds(), QStringList{QStringLiteral("form:TfrmQXDirBackupZIP")});
        EXPECT_FALSE(QFile::exists(archive()));
    }
}

TEST_F(TfrmQXDirBackupZIPTest, DatabaseFolderWithoutFilesReportsACancelledBackupAndCloses)
{
    // The folder exists but holds no files, so a backup is started with nothing to pack.
    QDir().mkpath(dataDir() + QStringLiteral("Leer"));
    QXProgObj->setAFileName(QStringLiteral("Leer"));
    queue({QStringLiteral("Sichern")});
    EXPECT_TRUE(DirBackupZIP());
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskWarning);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Fehler: Datensicherung abgebrochen"));
    EXPECT_TRUE(UserDoor::lastShown().detail.startsWith(QStringLiteral(
        "Die Datensicherung wurde abgebrochen. Es wurde keine vollständige Sicherungsdatei erstellt.")));
    // Neither an empty archive nor a partial one may be left in the folder.
    EXPECT_TRUE(QDir(dataDir() + QStringLiteral("Backup")).isEmpty());
}

TEST_F(TfrmQXDirBackupZIPTest, NoUsableFolderAsksForTheFileAndAFailureKeepsTheDialogOpen)
{
    // "Backup" is a file, so no backup folder can be made and the file is asked for.
    temp.write(QStringLiteral("Daten/Backup"), "eine Datei");
    // This target lies under a regular file, so writing the archive there must fail.
    const QString underFile = dataDir() + QStringLiteral("Backup/") + ArchiveName;
    struct Case {
        const char* name;
        QStringList answers;
        QStringList kinds;
        const char* message;
        bool mayClose;
    };
    const QString form = QStringLiteral("form:TfrmQXDirBackupZIP");
    const QString save = PromptKind::SaveFile;
    // Trace of the first case: the form gets "Sichern", the chooser gets underFile, the error is
    // confirmed with "OK", the form reappears and gets "ohne Sicherung weiter", and the run
    // returns true.
    const Case cases[] = {
        {"write fails, then continue",
         {"Sichern", underFile, "OK", "ohne Sicherung weiter"},
         {form, save, PromptKind::Error, form},
         "kann nicht angelegt werden: Der Ordner existiert nicht.",
         true},
        {"write fails, then close box",
         {"Sichern", underFile, "OK"},
         {form, save, PromptKind::Error, form},
         "kann nicht angelegt werden: Der Ordner existiert nicht.",
         false},
        {"file not chosen, then close box",
         {"Sichern", "", "OK"},
         {form, save, PromptKind::Information, form},
         "Datensicherung kann nicht angelegt werden",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDoor::clear();
        queue(c.answers);
        EXPECT_EQ(DirBackupZIP(), c.mayClose);
        EXPECT_EQ(kinds(), c.kinds);
        // Index 1 is the file chooser, because in every case it follows the form.
        const UserDoor::Prompt chooser = UserDoor::shown().value(1);
        EXPECT_EQ(chooser.title, QStringLiteral("JWD Sicherungsdatei speichern unter"));
        // Without a backup folder the chooser offers the name in a folder of the user's, not in the current one.
        EXPECT_EQ(QFileInfo(chooser.text).fileName(), QString::fromUtf8(ArchiveName));
        EXPECT_TRUE(QFileInfo(chooser.text).isAbsolute()) << chooser.text.toStdString();
        EXPECT_TRUE(UserDoor::shown().value(2).text.contains(QString::fromUtf8(c.message)))
            << UserDoor::shown().value(2).text.toStdString();
        // The failed attempts must leave the blocking file where it was.
        EXPECT_TRUE(QFileInfo(dataDir() + QStringLiteral("Backup")).isFile());
    }
}

TEST_F(TfrmQXDirBackupZIPTest, AbbrechenStopsTheRunAndRestoresTheControls)
{
    // Builds the dialog directly, with its fields set by hand, so the test can reach its buttons
    // while a backup is running.
    TfrmQXDirBackupZIP dialog;
    dialog.DataDir = dataDir();
    dialog.DataBaseName = QStringLiteral("Musterschule");
    dialog.BackupCode = QXProgObj->PBackupCode;
    bool seenRunning = false;
    // Runs inside the first progress event, as a click would.
    QTimer::singleShot(0, &dialog, [&] {
        seenRunning = dialog.running() && !dialog.btCancel->isHidden() && !dialog.btBackup->isEnabled() &&
                      !dialog.btContinue->isEnabled();
        dialog.btCancel->click();
    });
    queue({QStringLiteral("Sichern")});

    // A cancelled run still returns true, meaning the program may close, but it reports a
    // cancelled backup.
    EXPECT_TRUE(dialog.execute());
    EXPECT_TRUE(seenRunning);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Fehler: Datensicherung abgebrochen"));
    EXPECT_FALSE(QFile::exists(archive()));
    EXPECT_TRUE(QDir(dataDir() + QStringLiteral("Backup")).isEmpty());
    // After cancelling, the dialog must return to its idle state: not running, Cancel hidden, and
    // the other two buttons enabled again.
    EXPECT_FALSE(dialog.running());
    EXPECT_TRUE(dialog.btCancel->isHidden());
    EXPECT_TRUE(dialog.btBackup->isEnabled());
    EXPECT_TRUE(dialog.btContinue->isEnabled());
}

} // namespace
