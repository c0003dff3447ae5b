/*
 * Tests the backup and maintenance dialog and the DBBackupRules it relies on: which tabs show for
 * the program's state, which database folder may be deleted, how folder choices change the program
 * settings, and how repair, deletion, password change and a backup by hand run and report. Most
 * cases build the dialog through the fixture's dialog(), answer its prompts through queue(), and
 * read the maintenance steps it invoked from calls, each as a step name and its argument. Names in
 * failing make those steps fail, and deleteAnswer is what the engine's deletion returns. The data
 * folder holds the databases Andere and Musterschule.
 */
#include <gtest/gtest.h>

#include "BackupDialogFixture.h"
#include "database/DBBackupRules.h"
#include "database/DBMaintenanceCalls.h"
#include "database/TQXDBStatus.h"
#include "frame/Progini.h"
#include "frame/QXFile.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/TableFile.h"
#include "platform/system/FileLock.h"
#include "platform/widgets/PromptKind.h"
#include "support/LaunchRecorder.h"
#include "support/OpenGate.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeWidget>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Pages = DBBackupRules::Pages;

class TfrmQXDBBackupPagesTest : public BackupDialogFixture {
protected:
    // Names of the top-level entries in the database list, in display order.
    static QStringList listed(const TfrmQXDBBackup& form)
    {
        QStringList names;
        for (int i = 0; i < form.tvFormu->topLevelItemCount(); ++i)
            names.append(form.tvFormu->topLevelItem(i)->text(0));
        return names;
    }
    static void select(TfrmQXDBBackup& form, const QString& name)
    {
        const auto found = form.tvFormu->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        form.tvFormu->setCurrentItem(found.first());
    }
    // The visible tab texts in tab order, joined by spaces, for comparison with one string per
    // case.
    static QString pagesOf(const TfrmQXDBBackup& form)
    {
        QStringList shown;
        for (int i = 0; i < form.pgc1->count(); ++i) {
            if (form.pgc1->isTabVisible(i))
                shown.append(form.pgc1->tabText(i));
        }
        return shown.join(QLatin1Char(' '));
    }
    void setAdminPassword()
    {
        // With an administrator password set and PWAdminTMP cleared, the administrator gate asks;
        // the tests answer falsch to have it refuse.
        QXProgObj->PWAdmin = QStringLiteral("admin");
        QXProgObj->PWAdminTMP.clear();
    }
    // Deletes a database through the dialog with the data module's deletion, answering yes.
    void deleteWithTheDataModule(const QString& name)
    {
        auto form = dialog();
        // Puts the data module's deletion in place of the fixture's, so the tables and the folder
        // really go.
        form->maintenance.deleteDatabase = DBMaintenanceCalls::ofDataModule().deleteDatabase;
        select(*form, name);
        // Only the deletion's own prompts are recorded, and its confirmation is answered yes.
        UserDoor::clear();
        queue({QStringLiteral("Datenbank löschen")});
        form->btDBDeleteClick();
    }
};

TEST(DBBackupRulesPages, FollowTheDatabaseAndTheFolders)
{
    struct Case {
        const char* name;
        DBBackupRules::State state;
        Pages pages;
    };
    // Each state reads as read-only, database open, data folder present, database folder present,
    // and each Pages as Sichern, Wiederherstellen, Reparieren, Kennwort, Speichern. Worked cases:
    // read-only keeps Sichern and Reparieren but drops Wiederherstellen and Kennwort; a missing
    // database folder drops Sichern and Kennwort; a missing data folder leaves only Speichern.
    const Case cases[] = {
        {"database open", {false, true, true, true}, {true, true, true, true, true}},
        {"no database", {false, false, true, false}, {false, true, true, false, true}},
        {"read-only", {true, true, true, true}, {true, false, true, false, true}},
        {"database folder missing", {false, true, true, false}, {false, true, true, false, true}},
        {"data folder missing", {false, true, false, false}, {false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pages p = DBBackupRules::shownPages(c.state);
        EXPECT_EQ(p.sichern, c.pages.sichern);
        EXPECT_EQ(p.wiederherstellen, c.pages.wiederherstellen);
        EXPECT_EQ(p.reparieren, c.pages.reparieren);
        EXPECT_EQ(p.kennwort, c.pages.kennwort);
        // Speichern shows in every state.
        EXPECT_TRUE(p.speichern);
    }
    // A page hidden once stays hidden when the folders come back.
    Pages hidden;
    EXPECT_FALSE(DBBackupRules::stillShown(hidden, {false, true, true, true}).sichern);
}

TEST_F(TfrmQXDBBackupPagesTest, OpeningShowsThePagesTheStateAllows)
{
    struct Case {
        const char* name;
        QString dbName;
        bool readOnly;
        bool portable;
        const char* pages;
        const char* current;
    };
    // The current tab is the first visible one, so Wiederherstellen when no database is open.
    const Case cases[] = {
        {"database open", QStringLiteral("Musterschule"), false, false,
         "Sichern Wiederherstellen Reparieren Kennwort Speichern", "Sichern"},
        {"no database", QString(), false, false, "Wiederherstellen Reparieren Speichern", "Wiederherstellen"},
        {"read-only", QStringLiteral("Musterschule"), true, false, "Sichern Reparieren Speichern", "Sichern"},
        {"portable", QStringLiteral("Musterschule"), false, true,
         "Sichern Wiederherstellen Reparieren Kennwort Speichern", "Sichern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXProgObj->ReadOnly = c.readOnly;
        QXProgObj->PPortableVersion = c.portable;
        if (c.portable)
            QXProgObj->setDataDir(dataDir()); // the program folder's data folder in a real portable run
        auto form = dialog(c.dbName);
        EXPECT_EQ(pagesOf(*form), QString::fromUtf8(c.pages));
        EXPECT_EQ(form->pgc1->tabText(form->pgc1->currentIndex()), QString::fromUtf8(c.current));
        // The list is the same in every state; repair and delete wait for a selection, and delete
        // stays off when read-only.
        EXPECT_EQ(listed(*form), QStringList({QStringLiteral("Andere"), QStringLiteral("Musterschule")}));
        EXPECT_FALSE(form->btDBRepair->isEnabled());
        EXPECT_FALSE(form->btDBDelete->isEnabled());
        select(*form, QStringLiteral("Andere"));
        EXPECT_TRUE(form->btDBRepair->isEnabled());
        EXPECT_EQ(form->btDBDelete->isEnabled(), !c.readOnly);
        // A portable run marks the title with (P), checks the P folder code, disables the folder
        // buttons and drops the recommendation from the standard-folder choice.
        EXPECT_EQ(form->windowTitle(), QLatin1Char(' ') + QXProgObj->PName +
                                           (c.portable ? QStringLiteral("  (P) - Datensicherung")
                                                       : QStringLiteral(" - Datensicherung")));
        EXPECT_EQ(form->rbDDCodeP->isChecked(), c.portable);
        EXPECT_EQ(form->rbDDCodeA->isChecked(), !c.portable);
        EXPECT_EQ(form->btDatenordner->isEnabled(), !c.portable);
        EXPECT_EQ(form->btBackupDir->isEnabled(), !c.portable);
        EXPECT_EQ(form->rbDDCodeS->text().endsWith(QStringLiteral("(empfohlen)")), !c.portable);
        EXPECT_EQ(form->lbDataBaseName->text().contains(dataDir() + c.dbName), true);
    }
}

TEST_F(TfrmQXDBBackupPagesTest, TheListLeavesOutTheProgramsFolders)
{
    // Backup, _Backup, the hidden folder, pdf and Formulare stay out of the list; only Zweite
    // Schule joins it.
    for (const char* folder : {"Backup", "_Backup", ".versteckt", "pdf", "Formulare", "Zweite Schule"})
        QDir().mkpath(dataDir() + QString::fromUtf8(folder));
    auto form = dialog();
    EXPECT_EQ(listed(*form), QStringList({QStringLiteral("Andere"), QStringLiteral("Musterschule"),
                                          QStringLiteral("Zweite Schule")}));
}

TEST_F(TfrmQXDBBackupPagesTest, ClosingAppliesTheReminderAndTheFolderChoiceOnlyWithSchliessen)
{
    // Both ways of closing start from the same changes: reminder off and the alternative folder
    // entry removed, which at once checks the standard folder and clears DataDirA.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "Schließen" : "close box");
        QXProgObj->AutoBackup = true;
        QXProgObj->DataDirCode = QStringLiteral("A");
        QXProgObj->setDataDir(dataDir());
        auto form = dialog();
        form->cbAutoBackup->setChecked(false);
        form->pmnuDataDirADeleteClick(); // "Eintrag löschen": the standard folder is chosen
        EXPECT_TRUE(form->rbDDCodeS->isChecked());
        EXPECT_TRUE(QXProgObj->DataDirA().isEmpty());
        // Only Schließen applies them, turning AutoBackup off and resetting DataDir to the default
        // with an empty code; the close box keeps AutoBackup on, the data folder and code A.
        EXPECT_EQ(form->closeWith(ok), ok);
        EXPECT_EQ(QXProgObj->AutoBackup, !ok);
        EXPECT_EQ(QXProgObj->DataDir(), ok ? QXProgObj->DefaultDataDir() : dataDir());
        EXPECT_EQ(QXProgObj->DataDirCode, ok ? QString() : QStringLiteral("A"));
    }
}

TEST_F(TfrmQXDBBackupPagesTest, FolderChoicesChangeTheProgramAndItsSettings)
{
    auto form = dialog();
    const QString other = temp.file(QStringLiteral("Anderer Ordner"));
    QDir().mkpath(other + QStringLiteral("/Dritte"));
    QDir().mkpath(temp.path() + QStringLiteral("desktop")); // where the folder chooser starts
    // The queued path answers the folder chooser.
    queue({other});
    form->btDatenordnerClick();
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Datenordner auswählen"));
    EXPECT_TRUE(form->rbDDCodeA->isChecked());
    EXPECT_EQ(QXProgObj->DataDirCode, QStringLiteral("A"));
    // The chosen folder is stored with a trailing slash and becomes the data folder at once.
    EXPECT_EQ(QXProgObj->DataDirA(), other + QLatin1Char('/'));
    EXPECT_EQ(QXProgObj->DataDir(), other + QLatin1Char('/'));
    // The list reloads from the new folder, and since the current database's folder is not there,
    // Sichern and Kennwort are hidden.
    EXPECT_EQ(listed(*form), QStringList{QStringLiteral("Dritte")});
    EXPECT_FALSE(form->pageShown(form->tsSichern));
    EXPECT_FALSE(form->pageShown(form->tsKennwort));
    EXPECT_EQ(form->edDataDir->toolTip(), other + QLatin1Char('/'));
    // Clearing the value in memory and reloading the settings shows the choice was written.
    QXProgObj->setDataDirA(QString());
    ProgIniLoad();
    EXPECT_EQ(QXProgObj->DataDirA(), other + QLatin1Char('/')); // it was saved

    const QString backups = temp.file(QStringLiteral("Sicherungen"));
    QDir().mkpath(backups);
    queue({backups});
    form->btBackupDirSelectClick();
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Standard-Sicherungsordner festlegen"));
    EXPECT_EQ(QXProgObj->BackupDir(), backups + QLatin1Char('/'));
    EXPECT_EQ(form->eBackupDir->toolTip(), backups + QLatin1Char('/'));
    // Removing the backup folder entry clears both the setting and the field.
    form->pmnuBackupDirDeleteClick();
    EXPECT_TRUE(QXProgObj->BackupDir().isEmpty());
    EXPECT_TRUE(form->eBackupDir->text().isEmpty());

    // A cancelled chooser changes nothing.
    queue({QString()});
    form->btDatenordnerClick();
    EXPECT_EQ(QXProgObj->DataDirA(), other + QLatin1Char('/'));
}

TEST_F(TfrmQXDBBackupPagesTest, ExplorerLinksNeedTheAdministratorAndReportAFailedStart)
{
    auto form = dialog();
    {
        // The recorder collects the folders the dialog hands to the launcher.
        LaunchRecorder launches;
        form->btBackupDirOpenClick(); // no backup folder: the data folder's "Backup"
        form->btDataDirOpenClick();
        form->lbDataBaseNameClick();
        // The data folder is opened without its trailing slash; the backup default is the Backup
        // folder inside it.
        const QString folder = dataDir().chopped(1);
        EXPECT_EQ(launches.opened(), (QStringList{dataDir() + QStringLiteral("Backup"), folder, folder}));
    }
    {
        // This recorder reports each launch as failed with code 4, and the dialog must tell the
        // user.
        LaunchRecorder launches(ExternalLauncher::Outcome(ExternalLauncher::Result::Failed, 4));
        UserDoor::clear();
        form->btDataDirOpenClick();
        EXPECT_EQ(launches.calls().size(), 1);
        EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("nicht starten"))) << UserDoor::lastShown().text.toStdString();
    }
    {
        // With the gate refusing, neither link reaches the launcher.
        setAdminPassword();
        LaunchRecorder launches;
        queue({QStringLiteral("falsch")});
        form->btBackupDirOpenClick();
        queue({QStringLiteral("falsch")});
        form->lbDataBaseNameClick();
        EXPECT_TRUE(launches.calls().isEmpty());
    }
}

TEST_F(TfrmQXDBBackupPagesTest, RepairRunsAllThreeStepsAndReportsAFailureAsFailed)
{
    const QString folder = dataDir() + QStringLiteral("Andere");
    // A repair is two repair passes and one optimize pass over the selected folder.
    const QStringList steps{QStringLiteral("repair:") + folder, QStringLiteral("repair:") + folder,
                            QStringLiteral("optimize:") + folder};
    struct Case {
        const char* name;
        QString answer;
        QStringList failing;
        QStringList calls;
        const char* report;
    };
    // Cancelling runs nothing; a failing step does not stop the others, all three still run and
    // the report says failed.
    const Case cases[] = {
        {"cancelled", QStringLiteral("Abbrechen"), {}, {}, "Datenbank reparieren"},
        {"done", QStringLiteral("Reparaturfunktion starten"), {}, steps, "Datenbankreparatur ausgeführt"},
        {"repair fails", QStringLiteral("Reparaturfunktion starten"), {QStringLiteral("repair")}, steps,
         "Datenbankreparatur fehlgeschlagen"},
        {"optimise fails", QStringLiteral("Reparaturfunktion starten"), {QStringLiteral("optimize")}, steps,
         "Datenbankreparatur fehlgeschlagen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        failing = c.failing;
        auto form = dialog();
        select(*form, QStringLiteral("Andere"));
        UserDoor::clear();
        queue({c.answer});
        form->btDBRepairClick();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(UserDoor::lastShown().text, QString::fromUtf8(c.report));
        if (!c.failing.isEmpty()) {
            // The failure's detail reaches the report.
            EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("Tabelle gesperrt")));
        }
        // Afterwards the buttons are enabled again and the wait window is gone.
        EXPECT_TRUE(form->btDBRepair->isEnabled());
        EXPECT_TRUE(form->btnOK->isEnabled());
        EXPECT_EQ(frmQXWaitInfo, nullptr);
    }
}

TEST(DBBackupRulesDelete, OnlyAFolderRightInsideTheDataFolder)
{
    TempDir temp;
    const QString data = temp.path() + QStringLiteral("Daten/");
    QDir().mkpath(data + QStringLiteral("Schule"));
    QDir().mkpath(temp.path() + QStringLiteral("Fremd"));
    // Verweis is a link inside the data folder to a folder outside it.
    QFile::link(temp.path() + QStringLiteral("Fremd"), data + QStringLiteral("Verweis"));
    struct Case {
        const char* name;
        bool allowed;
    };
    // Only Schule passes: blanks, dot names, paths that leave the data folder or end on it as
    // Schule/.. does, the reserved Backup, a missing folder, a link and an absolute path are all
    // refused.
    const Case cases[] = {{"Schule", true},  {"", false},       {"  ", false},     {"..", false},
                          {".", false},      {"../Fremd", false}, {"Schule/..", false}, {"Backup", false},
                          {"Fehlt", false},  {"Verweis", false}, {"/tmp", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QString folder = DBBackupRules::deletableFolder(data, QString::fromUtf8(c.name), &error);
        // A refusal gives an empty path and an error text; acceptance gives the canonical path and
        // no error.
        EXPECT_EQ(!folder.isEmpty(), c.allowed);
        EXPECT_EQ(error.isEmpty(), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(folder, QFileInfo(data + QStringLiteral("Schule")).canonicalFilePath());
        }
    }
}

TEST_F(TfrmQXDBBackupPagesTest, DeletionRemovesTheFolderOnlyWhenEverythingWentThrough)
{
    struct Case {
        const char* name;
        QString answer;
        QStringList failing;
        bool engineDone;
        bool removed;
    };
    const QString yes = QStringLiteral("Datenbank löschen");
    const Case cases[] = {
        {"cancelled", QStringLiteral("Abbrechen"), {}, true, false},
        {"engine fails", yes, {QStringLiteral("delete")}, true, false},
        {"engine declines", yes, {}, false, false},
        {"deleted", yes, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Musterschule is the current database each time, while Andere is deleted.
        QXProgObj->setAFileName(QStringLiteral("Musterschule"));
        failing = c.failing;
        // failing decides whether the engine's deletion fails, deleteAnswer whether it declines.
        deleteAnswer = c.engineDone;
        auto form = dialog();
        select(*form, QStringLiteral("Andere"));
        UserDoor::clear();
        queue({c.answer});
        form->btDBDeleteClick();
        // The folder goes only after the confirmation and an engine deletion that neither fails
        // nor declines.
        EXPECT_EQ(QFileInfo::exists(dataDir() + QStringLiteral("Andere")), !c.removed);
        // Any deletion leaves no database to open; a failed one keeps the current one.
        EXPECT_EQ(QXProgObj->AFileName().isEmpty(), c.removed);
        EXPECT_EQ(listed(*form).contains(QStringLiteral("Andere")), !c.removed);
        // The current database's folder stays in every case.
        EXPECT_TRUE(QFileInfo::exists(dbDir()));
    }
    // The administrator gate comes first.
    setAdminPassword();
    calls.clear();
    auto form = dialog();
    select(*form, QStringLiteral("Musterschule"));
    // A refused gate stops the deletion before any maintenance call.
    queue({QStringLiteral("falsch")});
    form->btDBDeleteClick();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dbDir()));
}

TEST_F(TfrmQXDBBackupPagesTest, TheDataModulesDeletionDropsTheTablesWithoutAskingAgain)
{
    const QString folder = dataDir() + QStringLiteral("Andere");
    // The folder holds a table, so the deletion has one to drop.
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/zeitbuch.dat")));
    deleteWithTheDataModule(QStringLiteral("Andere"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    // The one prompt is the confirmation answered in the helper; the data module's deletion adds
    // no question of its own.
    EXPECT_EQ(UserDoor::shown().size(), 1) << shownKinds().join(QLatin1Char('\n')).toStdString();
}

// The deletion removes the folder while it still holds the database exclusively: another program
// that comes in the middle of the removal (stopped here at the removal's first open of a folder
// inside) finds the database held, never a folder half gone without its lock.
TEST_F(TfrmQXDBBackupPagesTest, ADeletionHoldsTheDatabaseUntilTheFolderIsGone)
{
    const QString folder = dataDir() + QStringLiteral("Andere");
    temp.write(QStringLiteral("Daten/Andere/Dokumente/E1/Brief.txt"), "Brief");
    int other = -1;
    {
        // The gate fires when the deletion first opens Dokumente; a child process then tries to
        // take the presence lock exclusively and returns the result as its exit code.
        const OpenGate gate(folder + QStringLiteral("/Dokumente"), [&] {
            const pid_t child = ::fork();
            if (child == 0) {
                FileLock lock;
                // _exit ends the child without running the parent's exit handlers or the test's
                // teardown.
                _exit(int(lock.tryLock(PresenceLock::lockFileIn(folder), FileLock::Mode::Exclusive, false)));
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            // A child that did not exit normally leaves -1.
            other = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        });
        ASSERT_TRUE(gate.armed()) << "fanotify needs the rights of the superuser";
        deleteWithTheDataModule(QStringLiteral("Andere"));
        EXPECT_TRUE(gate.passed());
    }
    // Busy: the deletion still held the database while the removal was under way.
    EXPECT_EQ(other, int(FileLock::Result::Busy));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A deletion that cannot remove everything (a file still in use; here one with a file system
// mounted over it) leaves the rest of the folder with its lock file, so whoever still uses the
// database finds it held as before; it names what stayed once it has let the database go.
TEST_F(TfrmQXDBBackupPagesTest, ADeletionThatCannotRemoveEverythingKeepsTheLockFile)
{
    const QString folder = dataDir() + QStringLiteral("Andere");
    const QByteArray inUse = QFile::encodeName(folder + QStringLiteral("/zeitbuch.dat"));
    // Bind-mounting the table file over itself makes it a mount point that cannot be removed;
    // without root the test is skipped.
    if (::mount(inUse.constData(), inUse.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mounting over a file needs root";
    // Detaches the mount on every way out of the test, failed checks included.
    const auto unmount = qScopeGuard([&] { ::umount2(inUse.constData(), MNT_DETACH); });
    // Dokumente has content, so the test shows that it goes while the table stays.
    temp.write(QStringLiteral("Daten/Andere/Dokumente/E1/Brief.txt"), "Brief");
    deleteWithTheDataModule(QStringLiteral("Andere"));
    // Only the lock file and the mounted table remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral(".zbpresence"), QStringLiteral("zeitbuch.dat")}));
    const QStringList shown = shownKinds();
    EXPECT_TRUE(shown.contains(QStringLiteral("warning: Tablle zeitbuch konnte nicht gelöscht werden.")))
        << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Datenbank konnte nicht gelöscht werden"));
    FileLock lock;
    // Locked means the lock was taken here, so the deletion has released the database although the
    // lock file is left.
    EXPECT_EQ(lock.tryLock(PresenceLock::lockFileIn(folder), FileLock::Mode::Exclusive),
              FileLock::Result::Locked);
}

TEST_F(TfrmQXDBBackupPagesTest, PasswordIsSetAndAnEmptyOneRemovesItOnlyWhenConfirmed)
{
    QXProgObj->Password = QStringLiteral("alt");
    struct Case {
        const char* name;
        QVariantList answers;
        QStringList failing;
        QStringList calls;
        const char* password;
    };
    // The password form's answer for an empty password: two empty strings.
    const QVariantList empty{QStringList{QString(), QString()}};
    // Worked cases: a new password reaches setPassword and is kept; an empty one must be confirmed
    // with Kennwort entfernen and then calls setPassword with nothing; cancelling at either prompt
    // calls nothing; a failed engine call keeps alt and says so.
    const Case cases[] = {
        {"new password", {QStringLiteral("neu")}, {}, {QStringLiteral("setPassword:neu")}, "neu"},
        {"dialog cancelled", {false}, {}, {}, "alt"},
        {"empty, not confirmed", empty + QVariantList{QStringLiteral("Abbrechen")}, {}, {}, "alt"},
        {"empty, confirmed", empty + QVariantList{QStringLiteral("Kennwort entfernen")}, {}, {QStringLiteral("setPassword:")}, ""},
        {"engine fails", {QStringLiteral("neu")}, {QStringLiteral("setPassword")}, {QStringLiteral("setPassword:neu")}, "alt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QXProgObj->Password = QStringLiteral("alt");
        calls.clear();
        failing = c.failing;
        auto form = dialog();
        UserDoor::clear();
        queue(c.answers);
        form->btChangePasswordClick();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(QXProgObj->Password, QString::fromUtf8(c.password));
        // The first prompt is always the password form.
        EXPECT_EQ(UserDoor::shown().value(0).text, QStringLiteral("Passwort ändern"));
        if (!c.failing.isEmpty()) {
            EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Datenbankkennwort konnte nicht geändert werden"));
        }
    }
    // Without a current database, or refused by the administrator gate, nothing is asked.
    calls.clear();
    UserDoor::clear();
    // With no current database the button asks nothing at all.
    dialog(QString())->btChangePasswordClick();
    setAdminPassword();
    queue({QStringLiteral("falsch")});
    dialog()->btChangePasswordClick();
    EXPECT_TRUE(calls.isEmpty());
    for (const UserDoor::Prompt& p : UserDoor::shown())
        EXPECT_NE(p.kind, QStringLiteral("form:TfrmQXPasswordSet"));
}

TEST_F(TfrmQXDBBackupPagesTest, BackupByHandTakesPngAndIsTestedAndReported)
{
    const QString archive = dataDir() + QStringLiteral("Backup/ZEITBUCH_Musterschule_20240131_1745.zip");
    auto form = dialog();
    // The queued path answers the save-file chooser.
    queue({archive});
    form->btBackupClick();
    const UserDoor::Prompt chooser = UserDoor::shown().value(0);
    EXPECT_EQ(chooser.kind, PromptKind::SaveFile);
    EXPECT_EQ(chooser.title, QStringLiteral("Sicherungsdatei speichern unter"));
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Datensicherung durchgeführt"));
    // The report names, in HTML, the folder the archive went to.
    EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("wurde in folgendem Ordner gespeichert:<br><br><b>") +
                                                      dataDir() + QStringLiteral("Backup/</b>")));
    // The report's count of 11 matches the entries found in the archive below.
    EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("(Die Sicherungsdatei enthält 11 Einzeldateien)")));
    // The fixture's links are no file of the backup, and the report says so.
    EXPECT_TRUE(UserDoor::lastShown().detail.contains(QStringLiteral("Dokumente/Extern")))
        << UserDoor::lastShown().detail.toStdString();
    QString comment;
    const QStringList names = entryNames(archive, &comment);
    EXPECT_EQ(comment, QStringLiteral("VURirerizizevazod"));
    EXPECT_TRUE(names.contains(QStringLiteral("Musterschule/Dokumente/E1/Bild.png")));
    EXPECT_TRUE(names.contains(QStringLiteral("Musterschule/Dokumente/E2/setup.exe"))); // documents go whole
    EXPECT_EQ(names.size(), 11);
    // The archive passes the unzip test and its path is kept in BackupFile.
    EXPECT_TRUE(unzipTestPasses(archive));
    EXPECT_EQ(form->BackupFile, archive);

    // An empty database folder: reported as cancelled and the data folder shown.
    QDir().mkpath(dataDir() + QStringLiteral("Leer"));
    // Leer has no files to back up, so no archive is written and the data folder is opened.
    auto empty = dialog(QStringLiteral("Leer"));
    LaunchRecorder launches;
    UserDoor::clear();
    queue({dataDir() + QStringLiteral("Backup/leer.zip")});
    empty->btBackupClick();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Datensicherung abgebrochen"));
    EXPECT_EQ(launches.calls().size(), 1);
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("Backup/leer.zip")));

    // No file chosen: nothing happens.
    UserDoor::clear();
    queue({QString()});
    empty->btBackupClick();
    // Only the chooser prompt is recorded.
    EXPECT_EQ(UserDoor::shown().size(), 1);
}

// A password-protected database is backed up with the password the program remembered when it
// opened the database; the archived table keeps its protection and opens with that password.
TEST_F(TfrmQXDBBackupPagesTest, BackupByHandOfAProtectedDatabaseUsesTheRememberedPassword)
{
    const QString password = QStringLiteral("geheim");
    const QString name = QStringLiteral("Geheim");
    // A separate database Geheim, protected with the password and holding one event.
    makeDatabase(name, password);
    addEvents(name, {{QStringLiteral("Abschlussfeier"), QDateTime(QDate(2024, 7, 5), QTime(10, 0)),
                      QStringLiteral("Feier"), {}}},
              password);
    struct Case {
        const char* name;
        bool openedBefore;
        QString remembered;
        bool written;
    };
    const Case cases[] = {
        {"opened with the remembered password, then closed for the dialog", true, password, true},
        {"password remembered, session without it", false, password, true},
        {"no password known", false, QString(), false},
    };
    int tries = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A distinct tag per case keeps the archives and unpack folders apart.
        const QString tag = QString::number(++tries);
        // Each case starts from a session with no passwords, so only the remembered password or
        // the earlier opening can supply it.
        dmData->Session.removeAllPasswords();
        QXProgObj->Password = c.remembered;
        if (c.openedBefore) {
            ASSERT_TRUE(open(name));
            dmData->DBClose();
        }
        const QString archive = temp.file(QStringLiteral("Backup/Geheim%1.zip").arg(tag));
        QDir().mkpath(QFileInfo(archive).absolutePath());
        UserDoor::clear();
        queue({archive});
        dialog(name)->btBackupClick();

        // With no password known the backup is refused with a message about the password, and no
        // archive is written.
        if (!c.written) {
            EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("Kennwort")))
                << UserDoor::lastShown().text.toStdString();
            EXPECT_FALSE(QFile::exists(archive));
            continue;
        }
        ASSERT_EQ(UserDoor::lastShown().text, QStringLiteral("Datensicherung durchgeführt"))
            << UserDoor::lastShown().detail.toStdString();
        const QString out = temp.file(QStringLiteral("auspacken-%1/").arg(tag));
        QDir().mkpath(out);
        // Extracts only the table file.
        ASSERT_EQ(run(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("Geheim/zeitbuch.dat"),
                                                QStringLiteral("-d"), out})
                      .exitCode,
                  0);
        // The table inside the archive is still encrypted.
        EXPECT_EQ(TableFile::probe(out + QStringLiteral("Geheim/zeitbuch.dat")), TableFile::Kind::Encrypted);
        // A new session holding just the password opens the extracted database and reads the event
        // back.
        Session session;
        session.addPassword(password);
        Database db(&session);
        db.setDirectory(out + name);
        db.connect();
        Query q(&db);
        q.addSql(QStringLiteral("SELECT Ereignis FROM zeitbuch"));
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Abschlussfeier"));
        q.close();
        db.disconnect();
    }
}

} // namespace
