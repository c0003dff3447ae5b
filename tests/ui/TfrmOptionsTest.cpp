/*
 * Tests the options dialog on a two-event database opened through the main window fixture. SetUp
 * initializes the school object before the window is created, and TearDown finalizes it only after
 * the fixture has torn the window down; that order must be kept. Dialogs read queued answers, and
 * a QVariantMap answer names the button pressed together with field values. iniValue reads the
 * data file from disk with a "<fehlt>" default, so a key that was never written can be told apart
 * from an empty one, and eventsOf counts the events of a category straight from the database.
 */
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "database/TQXDBStatus.h"
#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "database/TdmData.h"
#include "frame/QXProg.h"
#include "platform/dataset/Query.h"
#include "platform/system/IniFile.h"
#include "platform/system/TextLines.h"
#include "platform/widgets/UserDoor.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmOptions.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

class TfrmOptionsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Base setup comes first so that the data module and UserDoor exist before the school
        // object and the window.
        MainWindowFixture::SetUp();
        QXSchuleInitialization();
        makeDatabase(QStringLiteral("Schule"), {"Einschulung", "Sportfest"});
        setSettingsDatabase(QStringLiteral("Schule"));
        createWindow();
        ASSERT_TRUE(QXDBStatusObj->DBOpen);
        // Prompts from startup are dropped so that each test sees only its own.
        UserDoor::clear();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Finalized after the base teardown, once the window that used the school object is gone.
        QXSchuleFinalization();
    }

    QString iniValue(const QString& section, const QString& key) const
    {
        // A fresh IniFile on each call reads what is on disk now, not the settings cached in
        // memory.
        return IniFile(QXZeitbuchObj->Datafile).ReadString(section, key, QStringLiteral("<fehlt>"));
    }

    int eventsOf(const QString& category)
    {
        Query q(&dmData->DataBase);
        // Counted in SQL under the alias N, independent of the table's filter or the dialog's own
        // lists.
        q.addSql(QStringLiteral("SELECT COUNT(*) AS N FROM zeitbuch WHERE Kategorie=:K"));
        q.paramByName(QStringLiteral("K")).setAsString(category);
        q.open();
        return q.fieldByName(QStringLiteral("N")).asInteger();
    }

    void select(TfrmOptions& dialog, const QString& name)
    {
        const QList<QListWidgetItem*> items = dialog.lbKategorien->findItems(name, Qt::MatchExactly);
        // Exactly one exact match is required; the ASSERT ends only this helper.
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        dialog.lbKategorien->setCurrentItem(items.first());
        // setCurrentItem does not run the click handler, so it is called here as a user click
        // would.
        dialog.lbKategorienClick();
    }
};

TEST_F(TfrmOptionsTest, OkStoresOnlyTheChangedKeysOverTheFileOnDisk)
{
    // Another program saved its FTP password after this one loaded the settings.
    {
        // Written by a second writer after the settings were loaded, to check that OK does not
        // overwrite it with the stale value.
        IniFile other(QXZeitbuchObj->Datafile);
        other.WriteString(QStringLiteral("INTERNET"), QStringLiteral("FTPPassword"), QStringLiteral("vom Kollegen"));
        ASSERT_TRUE(other.UpdateFile());
    }
    // OK is pressed with four fields changed; the FTP host is set to the school network's host.
    UserDoor::queueAnswer(QVariantMap{{QStringLiteral("button"), QStringLiteral("&OK")},
                                      {QStringLiteral("edName1"), QStringLiteral("Grundschule Süd")},
                                      {QStringLiteral("edVWNummer"), QStringLiteral("4711")},
                                      {QStringLiteral("edFTPHost"), QString::fromLatin1(SchulnetFTPHost)},
                                      {QStringLiteral("edFTPID"), QStringLiteral("gs-sued")}});
    window->btOptions->trigger();

    EXPECT_EQ(iniValue(QStringLiteral("BENUTZER"), QStringLiteral("BNName1")), QStringLiteral("Grundschule Süd"));
    // The password was not touched in the dialog, so the other writer's value survives both on
    // disk and in memory.
    EXPECT_EQ(iniValue(QStringLiteral("INTERNET"), QStringLiteral("FTPPassword")), QStringLiteral("vom Kollegen"));
    // The school network's host sets the homepage and passive mode.
    EXPECT_EQ(iniValue(QStringLiteral("INTERNET"), QStringLiteral("HTTP")),
              QString::fromLatin1(SchulnetHTTPPrefix) + QStringLiteral("gs-sued"));
    EXPECT_EQ(iniValue(QStringLiteral("INTERNET"), QStringLiteral("FTPPassiv")), QStringLiteral("1"));
    // An unchanged field writes no key at all.
    EXPECT_EQ(iniValue(QStringLiteral("BENUTZER"), QStringLiteral("BNStrasse")), QStringLiteral("<fehlt>"));
    EXPECT_EQ(QXZeitbuchObj->FTPPassword, QStringLiteral("vom Kollegen"));
    EXPECT_EQ(QXSchuleObj->schulname1, QStringLiteral("Grundschule Süd"));
    EXPECT_EQ(QXSchuleObj->schulnummer, QStringLiteral("4711"));
}

TEST_F(TfrmOptionsTest, CancelStoresNothingAndTheAdministratorPasswordGuards)
{
    UserDoor::queueAnswer(QVariantMap{{QStringLiteral("button"), QStringLiteral("Abbrechen")},
                                      {QStringLiteral("edName1"), QStringLiteral("verworfen")}});
    window->btOptions->trigger();
    // Cancel discards the typed name, both in memory and in the file.
    EXPECT_TRUE(QXZeitbuchObj->BNName1.isEmpty());
    EXPECT_EQ(iniValue(QStringLiteral("BENUTZER"), QStringLiteral("BNName1")), QStringLiteral("<fehlt>"));

    // With an administrator password set, a wrong answer keeps the options form from being shown
    // at all.
    QXProgObj->PWAdmin = QStringLiteral("geheim");
    UserDoor::clear();
    UserDoor::queueAnswer(QStringLiteral("falsch"));
    window->btOptions->trigger();
    for (const UserDoor::Prompt& prompt : UserDoor::shown())
        EXPECT_NE(prompt.kind, QStringLiteral("form:TfrmOptions"));
}

TEST_F(TfrmOptionsTest, WithoutDatabaseOnlyTheOwnerPageIsOpen)
{
    dmData->DBClose();
    ASSERT_FALSE(QXDBStatusObj->DBOpen);
    // Built directly, without the main window's command, so it reflects only the closed database.
    TfrmOptions dialog;
    UserDoor::queueAnswer(QStringLiteral("Abbrechen"));
    EXPECT_FALSE(dialog.execute());
    // Only the first page is usable without a database; the other two are disabled.
    EXPECT_TRUE(dialog.pgcOptions->isTabEnabled(0));
    EXPECT_FALSE(dialog.pgcOptions->isTabEnabled(1));
    EXPECT_FALSE(dialog.pgcOptions->isTabEnabled(2));
}

TEST_F(TfrmOptionsTest, NewCategoryIsRefusedInAnyLetterCase)
{
    TfrmOptions dialog;
    UserDoor::queueAnswer(QStringLiteral("Abbrechen"));
    // A cancelled run still loads the category list that the handlers below work on.
    dialog.execute();
    UserDoor::clear();
    // The name differs from an existing category only in letter case and is refused with a
    // message.
    UserDoor::queueAnswer(QStringLiteral("sport"));
    dialog.btKategoNewClick();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Die Kategorie \"sport\" existiert bereits"));

    // Surrounding spaces are trimmed, so the list gains exactly "Chor"; the change button stays
    // disabled afterwards.
    UserDoor::queueAnswer(QStringLiteral(" Chor "));
    dialog.btKategoNewClick();
    EXPECT_EQ(dialog.lbKategorien->findItems(QStringLiteral("Chor"), Qt::MatchExactly).size(), 1);
    EXPECT_FALSE(dialog.btKategoChange->isEnabled());
}

TEST_F(TfrmOptionsTest, RenameAndDeleteActOnTheEventsAndReachTheFileOnOk)
{
    TfrmOptions dialog;
    UserDoor::queueAnswer(QStringLiteral("Abbrechen"));
    dialog.execute();
    // Added to the in-memory list and then loaded into the dialog by a second cancelled run.
    QXZeitbuchObj->Kategos.add(QStringLiteral("Schule"));
    UserDoor::queueAnswer(QStringLiteral("Abbrechen"));
    dialog.execute();

    select(dialog, QStringLiteral("Schule"));
    EXPECT_TRUE(dialog.btKategoChange->isEnabled());
    // True confirms the rename and "Sport" is the new name; the two events are moved to it.
    UserDoor::queueAnswer(true);
    UserDoor::queueAnswer(QStringLiteral("Sport"));
    dialog.btKategoChangeClick();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Kategorie wurde umbenannt."));
    EXPECT_EQ(eventsOf(QStringLiteral("Sport")), 2);
    EXPECT_EQ(dialog.lbKategorien->findItems(QStringLiteral("Schule"), Qt::MatchExactly).size(), 0);
    EXPECT_EQ(dialog.lbKategorien->findItems(QStringLiteral("Sport"), Qt::MatchExactly).size(), 1);

    select(dialog, QStringLiteral("Sport"));
    // Answering no to the delete question leaves both events in place.
    UserDoor::queueAnswer(false);
    dialog.btKategoDeleteClick();
    EXPECT_EQ(eventsOf(QStringLiteral("Sport")), 2) << "answered no";
    UserDoor::queueAnswer(true);
    dialog.btKategoDeleteClick();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Kategorie wurde gelöscht."));
    EXPECT_EQ(eventsOf(QStringLiteral("Sport")), 0);
    // Deleting the category removes its events, and here that empties the table.
    EXPECT_EQ(dmData->tbDaten.recordCount(), 0);

    // Only OK writes the category file; both old names are gone and the untouched "Ausflug" stays.
    UserDoor::queueAnswer(QStringLiteral("&OK"));
    ASSERT_TRUE(dialog.execute());
    const QStringList file = TextLines::read(QXZeitbuchObj->KategoFile);
    EXPECT_FALSE(file.contains(QStringLiteral("Sport")));
    EXPECT_FALSE(file.contains(QStringLiteral("Schule")));
    EXPECT_TRUE(file.contains(QStringLiteral("Ausflug")));
}

TEST_F(TfrmOptionsTest, FailedRenameShowsTheEnginesMessageAndKeepsTheList)
{
    TfrmOptions dialog;
    UserDoor::queueAnswer(QStringLiteral("Abbrechen"));
    dialog.execute();
    const QStringList before = QXZeitbuchObj->Kategos.items();
    select(dialog, QStringLiteral("Ausflug"));
    // Closing the database makes the rename fail inside the engine.
    dmData->DBClose();
    UserDoor::clear();
    UserDoor::queueAnswer(true);
    UserDoor::queueAnswer(QStringLiteral("Reise"));
    dialog.btKategoChangeClick();
    // The engine's message is shown as an error prompt, and neither the in-memory list nor the
    // dialog's list changes.
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("error"));
    EXPECT_FALSE(UserDoor::lastShown().text.isEmpty());
    EXPECT_EQ(QXZeitbuchObj->Kategos.items(), before);
    EXPECT_EQ(dialog.lbKategorien->count(), before.size());
}

} // namespace
