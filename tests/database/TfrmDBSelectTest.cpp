/*
 * Tests the database chooser: which subfolders of the data folder it lists, how scripted answers
 * and key presses pick one, and how OK, the menu and FaDBName follow the selection. When nothing
 * can be listed it calls CreateMusterdaten once to unpack sample data, and if still nothing is
 * listed it shows the data-folder button btHelp. A new database comes from the NewDatabase
 * callback and the list is reloaded afterwards, while deletion only explains. The fixture replaces
 * CreateMusterdaten with a counter that creates the Musterschule folder only while sampleWorks is
 * true.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "database/TfrmDBSelect.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

namespace {

class TfrmDBSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDoor::clear();
        form.FaDir = data.path();
        // Counts the calls; with sampleWorks false nothing is created, so the list stays empty
        // after unpacking.
        form.CreateMusterdaten = [this] {
            ++samplesUnpacked;
            if (sampleWorks)
                QDir().mkpath(data.path() + "Musterschule");
        };
    }
    void TearDown() override { UserDoor::clear(); }

    void makeFolders(const QStringList& names) const
    {
        // A failed ASSERT here ends only this helper, not the calling test.
        for (const QString& name : names)
            ASSERT_TRUE(QDir().mkpath(data.path() + name));
    }

    QStringList nodes() const
    {
        QStringList names;
        for (int i = 0; i < form.tvFormu->topLevelItemCount(); ++i)
            names.append(form.tvFormu->topLevelItem(i)->text(0));
        return names;
    }

    void select(const QString& name)
    {
        // Requires exactly one exact match; making it current drives the dialog's selection
        // handling as a click would.
        const QList<QTreeWidgetItem*> found = form.tvFormu->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        form.tvFormu->setCurrentItem(found.first());
    }

    TempDir data;
    TfrmDBSelect form;
    int samplesUnpacked = 0;
    bool sampleWorks = true;
};

} // namespace

TEST_F(TfrmDBSelectTest, ListsTheDatabasesAndAnswersTheChosenOne)
{
    // _Bilder, Backup and Formulare are left out while PDF and Klasse 5 are listed; slDirs still
    // holds all six folders.
    makeFolders({"_Bilder", "Backup", "Formulare", "Musterschule", "PDF", "Klasse 5"});
    UserDoor::queueAnswer(QString("Musterschule"));
    EXPECT_TRUE(form.execute());
    EXPECT_EQ(form.FaDBName, "Musterschule");
    // The list is sorted by name.
    EXPECT_EQ(nodes(), (QStringList{"Klasse 5", "Musterschule", "PDF"}));
    EXPECT_EQ(form.slDirs.size(), 6);
    EXPECT_EQ(samplesUnpacked, 0);
    EXPECT_TRUE(form.btHelp->isHidden());
    // The form prompt carries the title and the listed names joined by newlines.
    const UserDoor::Prompt prompt = UserDoor::lastShown();
    EXPECT_EQ(prompt.kind, "form:TfrmDBSelect");
    EXPECT_EQ(prompt.title, "Zeitbuch auswählen");
    EXPECT_EQ(prompt.detail, "Klasse 5\nMusterschule\nPDF");
}

TEST_F(TfrmDBSelectTest, AnythingButAListedNameCancels)
{
    makeFolders({"Backup", "Musterschule"});
    // Backup exists but is not listed, musterschule differs in case, and the empty string, false
    // and no answer at all name nothing: each cancels and clears FaDBName.
    for (const QVariant& answer : {QVariant(QString("Backup")), QVariant(QString("musterschule")),
                                   QVariant(QString("")), QVariant(false), QVariant()}) {
        SCOPED_TRACE(answer.toString().toStdString());
        if (answer.isValid())
            UserDoor::queueAnswer(answer);
        form.FaDBName = "alt";
        EXPECT_FALSE(form.execute());
        EXPECT_TRUE(form.FaDBName.isEmpty());
    }
}

TEST_F(TfrmDBSelectTest, EmptyDataFolderGetsTheSampleData)
{
    // The only folder starts with an underscore, so nothing is listed and the sample data is
    // unpacked before asking.
    makeFolders({"_Backup"});
    UserDoor::queueAnswer(QString("Musterschule"));
    EXPECT_TRUE(form.execute());
    EXPECT_EQ(samplesUnpacked, 1);
    EXPECT_EQ(nodes(), QStringList{"Musterschule"});
    EXPECT_TRUE(form.btHelp->isHidden());
}

TEST_F(TfrmDBSelectTest, FailedSampleDataShowsTheDataFolderButton)
{
    sampleWorks = false;
    // With no sample data nothing can be chosen, so execute fails and the data-folder button is
    // shown.
    EXPECT_FALSE(form.execute());
    EXPECT_EQ(samplesUnpacked, 1);
    EXPECT_TRUE(nodes().isEmpty());
    EXPECT_FALSE(form.btHelp->isHidden());
}

TEST_F(TfrmDBSelectTest, OpensOnTheCurrentDatabaseSoEnterTakesIt)
{
    makeFolders({"Klasse 5", "Musterschule", "Schule"});
    // The preselection is the current database if it is listed, otherwise the first entry.
    const struct {
        const char* current;
        const char* selected;
    } cases[] = {
        {"Musterschule", "Musterschule"},
        {"", "Klasse 5"},     // none current: the first
        {"Weg", "Klasse 5"},  // the current one is gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        TfrmDBSelect dialog;
        dialog.FaDir = data.path();
        dialog.FaDBName = c.current;
        // The list is filled before showing, so the tree has its current item when it takes focus.
        dialog.ShowList();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(QApplication::focusWidget(), dialog.tvFormu);
        ASSERT_NE(dialog.tvFormu->currentItem(), nullptr);
        EXPECT_EQ(dialog.tvFormu->currentItem()->text(0), c.selected);
        EXPECT_TRUE(dialog.tvFormu->currentItem()->isSelected());
        EXPECT_TRUE(dialog.btOK->isEnabled());

        // Return in the tree accepts with the preselected entry.
        QTest::keyClick(dialog.tvFormu, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.FaDBName, c.selected);
    }
}

TEST_F(TfrmDBSelectTest, ScriptedOkTakesTheDatabaseSelectedAtTheStart)
{
    makeFolders({"Klasse 5", "Musterschule"});
    form.FaDBName = "Musterschule";
    // A queued true presses OK without changing the selection made at the start.
    UserDoor::queueAnswer(true);
    EXPECT_TRUE(form.execute());
    EXPECT_EQ(form.FaDBName, "Musterschule");
}

TEST_F(TfrmDBSelectTest, SelectionEnablesOkAndTheMenu)
{
    makeFolders({"Musterschule", "Klasse 5"});
    // With no answer queued execute cancels, but the list stays filled for the checks below.
    form.execute();
    form.tvFormu->clearSelection();
    EXPECT_FALSE(form.btOK->isEnabled());

    select("Klasse 5");
    // Selecting writes FaDBName at once; clearing the selection empties it and disables OK and
    // both menu entries.
    EXPECT_EQ(form.FaDBName, "Klasse 5");
    EXPECT_TRUE(form.btOK->isEnabled());
    EXPECT_TRUE(form.mnuSelect->isEnabled());
    EXPECT_TRUE(form.mnuDelete->isEnabled());

    form.tvFormu->clearSelection();
    EXPECT_TRUE(form.FaDBName.isEmpty());
    EXPECT_FALSE(form.btOK->isEnabled());
    EXPECT_FALSE(form.mnuSelect->isEnabled());
    EXPECT_FALSE(form.mnuDelete->isEnabled());
}

TEST_F(TfrmDBSelectTest, DoubleClickClosesOnlyWithAChoice)
{
    makeFolders({"Musterschule"});
    form.execute();
    form.tvFormu->clearSelection();
    // Without a selection a double click does nothing; with one, the select menu entry accepts.
    form.tvFormuDblClick();
    EXPECT_NE(form.result(), QDialog::Accepted);
    select("Musterschule");
    form.mnuSelect->trigger();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(TfrmDBSelectTest, NewDatabaseIsListedAfterwards)
{
    makeFolders({"Musterschule"});
    form.execute();
    QStringList presets;
    bool created = false;
    // Records each preset and creates Klasse 6 only when it reports success.
    form.NewDatabase = [&](const QString& preset) {
        presets.append(preset);
        if (created)
            QDir().mkpath(data.path() + "Klasse 6");
        return created;
    };

    // A refused creation leaves the list as it was; the successful one through the menu reloads it
    // with the new folder. Both routes pass an empty preset.
    form.btNewClick();
    EXPECT_EQ(nodes(), QStringList{"Musterschule"});
    created = true;
    form.mnuNew->trigger();
    EXPECT_EQ(nodes(), (QStringList{"Klasse 6", "Musterschule"}));
    EXPECT_EQ(presets, (QStringList{QString(), QString()}));
}

TEST_F(TfrmDBSelectTest, DeleteOnlyExplains)
{
    makeFolders({"Musterschule"});
    form.ShowList();
    select("Musterschule");
    // Deleting only shows where to remove the folder by hand; the folder stays.
    form.mnuDelete->trigger();
    const UserDoor::Prompt shown = UserDoor::lastShown();
    EXPECT_EQ(shown.kind, "information");
    EXPECT_EQ(shown.text, "Datenbank löschen:\rLöschen Sie im Explorer den entsprechenden Datenordner.\r\r"
                              + data.path() + "Musterschule");
    EXPECT_TRUE(QDir(data.path() + "Musterschule").exists());
}

TEST_F(TfrmDBSelectTest, DataFolderInfo)
{
    // The path goes into a rich-text detail, so & becomes &amp; and < and > become &lt; and &gt;
    // there.
    form.FaDir = data.path() + "A&B <Schule>/";
    form.btHelpClick();
    const UserDoor::Prompt shown = UserDoor::lastShown();
    EXPECT_EQ(shown.kind, "task.warning");
    EXPECT_EQ(shown.text, "Aktueller Datenordner");
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
    EXPECT_EQ(shown.detail, "<B>" + data.path() + "A&amp;B &lt;Schule&gt;/</B><BR><BR>"
                                "In diesem Ordner werden die Datenbankdateien auf der Festplatte gespeichert.<BR><BR>"
                                "Über  <i>Datei>Datensicherung>Speichern</i>  können Sie bei Bedarf einen anderen "
                                "Datenordner festlegen.");
}
