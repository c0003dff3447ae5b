/*
 * Tests the ZIP backup rules: the backup file name, the states in which the automatic backup is
 * offered, and the folder a backup goes to. Every case sets fields of the global program object
 * QXProgObj directly before calling the function under test. The fixture's TearDown clears the
 * fixed clock before handing over to BackupFolderFixture.
 */
#include <gtest/gtest.h>

#include "BackupFolderFixture.h"
#include "database/QXDBBackupZIP.h"
#include "frame/Progini.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFileInfo>

namespace {

class QXDBBackupZIPTest : public BackupFolderFixture {
  protected:
    void TearDown() override
    {
        Clock::reset();
        BackupFolderFixture::TearDown();
    }
};

TEST_F(QXDBBackupZIPTest, FileNameCarriesProgramCodeDatabaseAndStartMinute)
{
    // ProgIniLoad must run first: it fills the QXProgObj fields checked next.
    ProgIniLoad();
    EXPECT_EQ(QXProgObj->PBackupProgCode, QStringLiteral("ZEITBUCH_"));
    EXPECT_EQ(QXProgObj->PBackupCode, QStringLiteral("VURirerizizevazod"));
    // With the clock fixed at 17:45:59 on 31 January 2024 the name is the program code, the
    // database name, then date and time as yyyyMMdd_hhmm and .zip, so the seconds are dropped:
    // ZEITBUCH_ + Musterschule + _20240131_1745 + .zip.
    Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(17, 45, 59)));
    EXPECT_EQ(BackupFileName(QXProgObj->PBackupProgCode, QStringLiteral("Musterschule"), Clock::now()),
              QStringLiteral("ZEITBUCH_Musterschule_20240131_1745.zip"));
}

TEST_F(QXDBBackupZIPTest, OfferIsSkippedInFourStates)
{
    struct Case {
        const char* name;
        bool readOnly;
        const char* dbName;
        const char* pwAdmin;
        bool dataDirMissing;
        bool offered;
    };
    const Case cases[] = {
        {"writable database", false, "Musterschule", "", false, true},
        {"read-only database", true, "Musterschule", "", false, false},
        {"no database name", false, "", "", false, false},
        {"administrator password set", false, "Musterschule", "Admin", false, false},
        {"data folder missing", false, "Musterschule", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the record of shown dialogs, so the count checked below covers this case only.
        UserDoor::clear();
        QXProgObj->ReadOnly = c.readOnly;
        QXProgObj->setAFileName(QString::fromUtf8(c.dbName));
        QXProgObj->PWAdmin = QString::fromUtf8(c.pwAdmin);
        // A missing data folder is simulated with a path inside the temporary folder that is never
        // created.
        QXProgObj->setDataDir(c.dataDirMissing ? temp.file(QStringLiteral("fehlt/")) : dataDir());

        EXPECT_EQ(AutoBackupOffered(), c.offered);
        // Unanswered, the dialog counts as closed with its close box: the program stays open.
        EXPECT_EQ(DirBackupZIP(), !c.offered);
        EXPECT_EQ(UserDoor::shown().size(), c.offered ? 1 : 0);
        if (c.offered) {
            EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmQXDirBackupZIP"));
        }
    }
}

TEST_F(QXDBBackupZIPTest, BackupFolderFallsBackToTheDataFolderAndNeverUsesTheProgramFolder)
{
    // The program folder and the own backup folder exist, and Daten2/Backup is written as a plain
    // file so no Backup folder can be made in Daten2.
    QDir().mkpath(progDir());
    QDir().mkpath(temp.file(QStringLiteral("Eigene Sicherungen")));
    temp.write(QStringLiteral("Daten2/Backup"), "eine Datei");
    struct Case {
        const char* name;
        QString backupDir;
        QString dataDir;
        QString expected;
    };
    const Case cases[] = {
        {"own folder", temp.file(QStringLiteral("Eigene Sicherungen")), dataDir(),
         temp.file(QStringLiteral("Eigene Sicherungen/"))},
        {"none set", QString(), dataDir(), dataDir() + QStringLiteral("Backup/")},
        {"own folder missing", temp.file(QStringLiteral("weg")), dataDir(),
         dataDir() + QStringLiteral("Backup/")},
        {"program folder", progDir(), dataDir(), QString()},
        {"Backup is a file", QString(), temp.file(QStringLiteral("Daten2/")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXProgObj->setBackupDir(c.backupDir);
        QXProgObj->setDataDir(c.dataDir);
        // Traced: an existing own folder comes back with a trailing slash. No own folder, or one
        // that does not exist, falls back to Backup/ in the data folder. The program folder, or a
        // data folder whose Backup is a file, gives an empty string.
        EXPECT_EQ(ZipBackupFolder(), c.expected);
        if (!c.expected.isEmpty()) {
            // A non-empty result must be an existing folder once ZipBackupFolder returns.
            EXPECT_TRUE(QFileInfo(c.expected).isDir());
        }
    }
}

} // namespace
