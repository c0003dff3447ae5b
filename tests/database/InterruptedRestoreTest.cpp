#include <gtest/gtest.h>

#include "BackupDialogFixture.h"
#include "database/DBFolderBackup.h"
#include "database/DBZipRestore.h"
#include "database/InterruptedRestore.h"
#include "platform/dataset/BackupFile.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/UserDoor.h"
#include "support/FolderSyncFault.h"
#include "support/RenameKill.h"
#include "support/TwoStepSwap.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

const QString Notice =
    QStringLiteral("Eine unterbrochene Wiederherstellung wurde rückgängig gemacht: Die Datenbank "
                   "„Musterschule“ ist wieder da.");
const QVariant Restore = QStringLiteral("Datenbank wiederherstellen");

// A ZIP restore of "Musterschule" killed between its two renames, as by a power cut or the
// task manager, on a file system that cannot swap two folders in one step.
class InterruptedRestoreTest : public BackupDialogFixture {
  protected:
    void SetUp() override
    {
        BackupDialogFixture::SetUp();
        backup = temp.file(QStringLiteral("Sicherung.zip"));
        const DBFolderBackup::Job job{backup, dataDir(), QStringLiteral("Musterschule"),
                                      QXProgObj->PBackupCode, DBFolderBackup::masks(true)};
        ASSERT_EQ(DBFolderBackup::write(job).outcome, DBFolderBackup::Outcome::Done);
        temp.write(QStringLiteral("Daten/Musterschule/schule.ini"),
                   "[Zeitbuch]\nBezeichnung=nach der Sicherung\n");
        before = contents(dbDir());
    }

    void killedRestore()
    {
        const pid_t child = fork();
        if (child == 0) {
            const TwoStepSwap swap([] { raise(SIGKILL); });
            DBZipRestore restore;
            if (restore.open(backup))
                restore.restore(dataDir());
            _exit(1); // the restore never reached its second rename
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        ASSERT_FALSE(QFileInfo::exists(dbDir()));
        ASSERT_EQ(restoreFolders().size(), 1);
    }

    QStringList restoreFolders() const
    {
        return QDir(dataDir()).entryList({QStringLiteral(".zbrestore-*")}, QDir::Dirs | QDir::Hidden);
    }

    QString aside() const
    {
        return InterruptedRestore::asidePath(dataDir() + restoreFolders().value(0),
                                             QStringLiteral("Musterschule"));
    }

    void age(const QString& folder) const
    {
        const utimbuf old{1000000000, 1000000000};
        utime(QFile::encodeName(folder).constData(), &old);
    }

    // Every file below folder with its bytes, the presence lock's file left out.
    static QMap<QString, QByteArray> contents(const QString& folder)
    {
        QMap<QString, QByteArray> files = contentsBelow(folder);
        for (const QString& name : files.keys()) {
            if (PresenceLock::isLockFileName(name))
                files.remove(name);
        }
        return files;
    }

    // The databases the selection dialog listed.
    static QStringList listed()
    {
        for (const UserDoor::Prompt& prompt : UserDoor::shown()) {
            if (prompt.kind == QLatin1String("form:TfrmDBSelect"))
                return prompt.detail.split(QLatin1Char('\n'));
        }
        return {};
    }

    qsizetype noticesShown() const { return prompts().count(QStringLiteral("information: ") + Notice); }

    QString backup;
    QMap<QString, QByteArray> before;
};

// Whichever way the data folder is opened next, the old database is back before anything is
// listed or opened, the user is told once, and the restore's folder is gone.
TEST_F(InterruptedRestoreTest, TheNextOpenOfTheDataFolderPutsTheOldDatabaseBack)
{
    struct Case {
        const char* name;
        std::function<void()> next;
        bool oldVersion; // else the restore that came next replaced it
    };
    const Case cases[] = {
        {"opening the database", [this] { EXPECT_TRUE(open(QStringLiteral("Musterschule"))); }, true},
        {"choosing a database",
         [this] {
             UserDoor::queueAnswer(QStringLiteral("Musterschule"));
             dmData->DBSelect();
             EXPECT_TRUE(listed().contains(QStringLiteral("Musterschule")));
         },
         true},
        {"the next ZIP restore",
         [this] {
             auto form = dialog();
             queue({backup, Restore});
             form->btDataRestoreClick();
             EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dmData->DBClose();
        killedRestore();
        UserDoor::clear();
        c.next();
        EXPECT_EQ(noticesShown(), 1) << prompts().join('\n').toStdString();
        EXPECT_TRUE(restoreFolders().isEmpty());
        if (c.oldVersion) {
            EXPECT_EQ(contents(dbDir()), before);
        }
        dmData->DBClose();
        UserDoor::clear();
        ASSERT_TRUE(open(QStringLiteral("Musterschule")));
        EXPECT_EQ(QXDBStatusObj->RecordCount, 2);
        EXPECT_EQ(noticesShown(), 0);
        dmData->DBClose();
    }
}

// A restore that still runs elsewhere holds its moved-aside database: neither the next open nor
// the removal of stale restore folders touches it, however old its folder is.
TEST_F(InterruptedRestoreTest, ARestoreStillRunningIsLeftAlone)
{
    killedRestore();
    age(dataDir() + restoreFolders().value(0));
    {
        const PresenceLock running = PresenceLock::exclusiveFolder(aside(), PresenceLock::Covers::Itself);
        UserDoor::clear();
        EXPECT_FALSE(open(QStringLiteral("Musterschule")));
        const QString other = temp.file(QStringLiteral("Andere.zip"));
        writeRawArchive(other, {{"Andere/zeitbuch.dat", before.value(QStringLiteral("zeitbuch.dat"))}},
                        QXProgObj->PBackupCode.toLatin1());
        auto form = dialog();
        queue({other, Restore});
        form->btDataRestoreClick(); // removes stale restore folders first
        EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Wiederherstellung ausgeführt"))
            << UserDoor::lastShown().detail.toStdString();
        EXPECT_EQ(noticesShown(), 0) << prompts().join('\n').toStdString();
        EXPECT_EQ(restoreFolders().size(), 1);
        EXPECT_EQ(contents(aside()), before);
    }
    UserDoor::clear();
    EXPECT_TRUE(open(QStringLiteral("Musterschule")));
    EXPECT_EQ(noticesShown(), 1);
    EXPECT_EQ(contents(dbDir()), before);
    EXPECT_TRUE(restoreFolders().isEmpty());
}

// A restore whose folder cannot be synced after the swap, in one step or in two, has replaced the
// database all the same: it is done, with a warning that a power cut may still undo it, never
// "unchanged".
TEST_F(InterruptedRestoreTest, ARestoreWhoseFolderCannotBeSyncedIsDoneWithAWarning)
{
    for (const bool twoSteps : {false, true}) {
        SCOPED_TRACE(twoSteps ? "two steps" : "one step");
        std::optional<TwoStepSwap> swap;
        if (twoSteps)
            swap.emplace();
        std::optional<FolderSyncFault> failing(std::in_place);
        DBZipRestore restore;
        ASSERT_TRUE(restore.open(backup));
        EXPECT_EQ(restore.restore(dataDir()), DBZipRestore::Outcome::Done) << restore.error().toStdString();
        failing.reset();
        swap.reset();
        EXPECT_TRUE(restore.warnings().join(' ').contains(QStringLiteral("Datenträger")))
            << restore.warnings().join(' ').toStdString();
        EXPECT_TRUE(restoreFolders().isEmpty());
    }
}

// A put-back whose folder cannot be synced is not told: a power cut may still undo it. Its restore
// folder stays, so nothing of the old database is removed before the put-back is on the disk.
TEST_F(InterruptedRestoreTest, APutBackWhoseFolderCannotBeSyncedTellsNothingAndKeepsTheRestoreFolder)
{
    killedRestore();
    UserDoor::clear();
    {
        const FolderSyncFault failing;
        open(QStringLiteral("Musterschule"));
    }
    EXPECT_EQ(noticesShown(), 0) << prompts().join('\n').toStdString();
    EXPECT_EQ(restoreFolders().size(), 1);
    EXPECT_EQ(contents(dbDir()), before);
    dmData->DBClose();
}

// An engine backup of two tables restored into the database, killed between its two renames: one
// table new, the other old. The next open puts both back as they were before the restore, says so
// once, and leaves no second name or record of the restore behind.
TEST_F(InterruptedRestoreTest, AKillBetweenTheRenamesOfTwoTablesIsPutBackWholeAtTheNextOpen)
{
    {
        Database db;
        db.setDirectory(dbDir());
        TableDef modules;
        modules.fields = {{QStringLiteral("Kuerzel"), FieldType::String, 20, false}};
        db.createTable(QStringLiteral("Textbausteine"), modules);
    }
    const QString bkp = temp.file(QStringLiteral("ZTB_Musterschule.bkp"));
    BackupFile::write(bkp, QStringLiteral("Musterschule # Datenbanksicherung"), QDateTime::currentDateTime(), dbDir(),
                      {QStringLiteral("zeitbuch"), QStringLiteral("Textbausteine")}, nullptr);
    addEvents(QStringLiteral("Musterschule"), {{QStringLiteral("Nach der Sicherung"), QDateTime::currentDateTime(), {}, {}}});
    {
        Database db;
        db.setDirectory(dbDir());
        db.connect();
        Query insert(&db);
        insert.setSql(QStringLiteral("INSERT INTO Textbausteine (Kuerzel) VALUES ('neu')"));
        insert.execSql();
    }
    const QMap<QString, QByteArray> old = contents(dbDir());

    const pid_t child = fork();
    if (child == 0) {
        RenameKill::atRename(2);
        BackupFile::restore(bkp, dbDir(), {}, [](const QString&, const QString&) {});
        _exit(1); // the restore got past its second rename
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const QMap<QString, QByteArray> killed = contents(dbDir());
    EXPECT_NE(killed.value(QStringLiteral("zeitbuch.dat")), old.value(QStringLiteral("zeitbuch.dat")));
    EXPECT_EQ(killed.value(QStringLiteral("Textbausteine.dat")), old.value(QStringLiteral("Textbausteine.dat")));

    UserDoor::clear();
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    dmData->DBClose();
    EXPECT_EQ(prompts().filter(QStringLiteral("unterbrochene Wiederherstellung")).size(), 1)
        << prompts().join('\n').toStdString();
    EXPECT_EQ(contents(dbDir()), old);
    UserDoor::clear();
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    dmData->DBClose();
    EXPECT_TRUE(prompts().filter(QStringLiteral("unterbrochene Wiederherstellung")).isEmpty());
}

} // namespace
