/*
 * Drives the main window and the event sheet together over a database on disk. It checks when
 * pending edits are saved, kept or dropped as the window closes, as a list command runs and as
 * another database opens, and that the status count and the focus follow. Prompts go only through
 * UserDoor: answers are queued before an action and the shown prompts are read afterwards.
 * titlesInFile reads the saved rows straight from the database, so it sees only what was really
 * written.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "frame/QXProg.h"
#include "MainWindowFixture.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/StatusPanels.h"
#include "ui/DBNavigator.h"
#include "ui/DocumentsPage.h"
#include "ui/EventListColumns.h"
#include "ui/EventListModel.h"
#include "ui/TfrmDatenblatt.h"
#include "ui/TfrmMain.h"

namespace {

// The main window over "Schule" (three events, 1 to 3 March 2024) with the event sheet shown,
// as the user has them while entering events.
class MainWindowWithSheet : public MainWindowFixture {
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        makeDatabase(QStringLiteral("Schule"), {"Einschulung", "Sportfest", "Schulfest"});
        // The settings name Schule, so the window opens it at start.
        setSettingsDatabase(QStringLiteral("Schule"));
        createWindow();
        QXProgObj->AutoBackup = false;
        // The program's global form pointers are set to this window and sheet.
        frmMain = window.get();
        sheet = std::make_unique<TfrmDatenblatt>();
        frmDatenblatt = sheet.get();
        // Shows the sheet on the current event.
        sheet->execute();
        // Prompts raised at start are discarded so each test sees only its own.
        UserDoor::clear();
    }

    void TearDown() override
    {
        // The sheet goes before the window and the data module it edits.
        sheet.reset();
        MainWindowFixture::TearDown();
    }

    static Table& table() { return dmData->tbDaten; }

    // A new event with a description typed but no title: saving it fails.
    void typeUntitledEvent()
    {
        // F4 in the title field starts a new event, as the Insert check confirms.
        QTest::keyClick(sheet->dbEreignis, Qt::Key_F4);
        QTest::keyClicks(sheet->dbBemerkung, QStringLiteral("Busfahrt um 8 Uhr"));
        ASSERT_EQ(table().state(), DatasetState::Insert);
        UserDoor::clear();
    }

    QStringList titlesInFile() const
    {
        QStringList titles;
        // Reads through the data module's connection, not the list table, so filters and unsaved
        // rows play no part.
        Query q(&dmData->DataBase);
        q.addSql(QStringLiteral("SELECT Ereignis FROM zeitbuch ORDER BY TStart"));
        q.open();
        for (; !q.eof(); q.next())
            titles.append(q.fieldByName(QStringLiteral("Ereignis")).asString());
        return titles;
    }

    std::unique_ptr<TfrmDatenblatt> sheet;
};

TEST_F(MainWindowWithSheet, ClosingSavesWhatTheSheetHoldsAndHidesIt)
{
    // Text typed into the category box and not yet taken is part of the edit.
    table().last();
    // The text is typed only into the editable combo's line edit, not picked from its list.
    sheet->dbKategorie->lineEdit()->clear();
    QTest::keyClicks(sheet->dbKategorie->lineEdit(), QStringLiteral("Feier"));
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(sheet->isVisible()); // else the program would keep running
    // Closing the window closes the database; it is reopened below to read what was saved.
    EXPECT_FALSE(QXDBStatusObj->DBOpen);
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    ASSERT_TRUE(dmData->DBOpen());
    table().last();
    EXPECT_EQ(table().fieldByName(QStringLiteral("Kategorie")).asString(), QStringLiteral("Feier"));
}

TEST_F(MainWindowWithSheet, AnEventThatCannotBeSavedKeepsTheProgramOpen)
{
    typeUntitledEvent();
    // The refused close leaves everything as typed and shows one error that names the title field.
    EXPECT_FALSE(window->close());
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("Ereignis")));
    EXPECT_TRUE(QXDBStatusObj->DBOpen);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(table().state(), DatasetState::Insert);
    EXPECT_EQ(sheet->dbBemerkung->toPlainText(), QStringLiteral("Busfahrt um 8 Uhr"));

    // Once a title is typed, the same event saves and the close goes through.
    QTest::keyClicks(sheet->dbEreignis, QStringLiteral("Ausflug"));
    EXPECT_TRUE(window->close());
    ASSERT_TRUE(dmData->DBOpen());
    EXPECT_TRUE(titlesInFile().contains(QStringLiteral("Ausflug")));
}

TEST_F(MainWindowWithSheet, AnUnchangedNewEventIsDroppedSilentlyOnClose)
{
    QTest::keyClick(sheet->dbEreignis, Qt::Key_F4);
    ASSERT_EQ(table().state(), DatasetState::Insert);
    // An empty new event gives no prompt and adds no row.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    ASSERT_TRUE(dmData->DBOpen());
    EXPECT_EQ(table().recordCount(), 3);
}

// Every list command, and switching the database, first leaves the pending event; when
// that cannot be saved, the command stops with the save's message and the event stays
// as typed: no error escapes, nothing is cancelled, the filter stays. An unreadable date
// typed into an event is such an edit also when it is the only change.
TEST_F(MainWindowWithSheet, CommandsStopAtAnEventThatCannotBeSaved)
{
    struct Edit {
        const char* name;
        std::function<void()> type;
        DatasetState state;
        std::function<QString()> kept;
        QString typed;
    };
    // Each edit says how to make it, which table state it leaves and how to read back what was
    // typed. 31 February is no date, so the second edit fails to save although it is the only
    // change.
    const Edit edits[] = {
        {"untitled new event", [this] { typeUntitledEvent(); }, DatasetState::Insert,
         [] { return table().fieldByName(QStringLiteral("Bemerkung")).asString(); },
         QStringLiteral("Busfahrt um 8 Uhr")},
        {"unreadable date alone",
         [this] {
             // The whole date text is replaced.
             sheet->dbStartDate->lineEdit()->selectAll();
             QTest::keyClicks(sheet->dbStartDate->lineEdit(), QStringLiteral("31.02.2026"));
             UserDoor::clear();
         },
         DatasetState::Edit, [this] { return sheet->dbStartDate->lineEdit()->text(); },
         QStringLiteral("31.02.2026")},
    };
    TfrmMain& w = *window;
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"period button", [&] { w.btWoche->click(); }},
        {"list row", [&] {
             // Picks the next row, wrapping from the last row to row 0, so the selection would
             // move.
             const int other = (table().currentViewRow() + 1) % table().viewRowCount();
             w.dbgDaten->setCurrentIndex(w.dbgDatenModel->index(other, 0));
         }},
        {"header", [&] { w.dbgDatenClickCell(EventListColumns::Ereignis, 0); }},
        {"refresh", [&] { w.mnu2DBRefresh->trigger(); }},
        {"only marked", [&] { w.mnu2OnlyShowMarked->trigger(); }},
        {"remove filter", [&] { w.mnu2DeleteFilter->trigger(); }},
        {"filter panel", [&] { w.StatusBarPanelClick(2); }},
        {"filter right click", [&] { w.btFilterMouseUp(Qt::RightButton); }},
        {"filter dialog", [&] { w.btFilter->trigger(); }},
        {"mark all", [&] {
             // A yes is queued for the confirmation that this command can ask.
             UserDoor::queueAnswer(true);
             w.mnu2DSMarkAll->trigger();
         }},
        {"remove marks", [&] {
             UserDoor::queueAnswer(true);
             w.mnu2MarkDelete->trigger();
         }},
        {"open database", [&] { w.btOpen->trigger(); }},
    };
    // The filter is set first so the checks can see that no command cleared it.
    dmData->setDBFilter(QStringLiteral("Kategorie='Schule'"));
    for (const Edit& e : edits) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            // Each case starts from a fresh edit; the cancel at the end of the loop body undoes it
            // again.
            e.type();
            const int row = table().currentViewRow();
            EXPECT_NO_THROW(c.run());
            EXPECT_EQ(table().state(), e.state);
            EXPECT_EQ(table().currentViewRow(), row);
            EXPECT_EQ(e.kept(), e.typed);
            EXPECT_EQ(dmData->DBFilter(), QStringLiteral("Kategorie='Schule'"));
            EXPECT_TRUE(table().filtered());
            EXPECT_TRUE(QXDBStatusObj->DBOpen);
            ASSERT_FALSE(UserDoor::shown().isEmpty());
            EXPECT_EQ(UserDoor::shown().constLast().kind, PromptKind::Error);
            // Nothing reached the file: it still holds only the three events from SetUp.
            EXPECT_EQ(titlesInFile().size(), 3);
            table().cancel();
        }
    }
}

// The count in the status bar follows the list at once, whatever changes its rows: a saved
// new event, a saved duplicate, a delete, and an import into an empty database.
TEST_F(MainWindowWithSheet, TheCountFollowsEverySaveDeleteDuplicateAndImport)
{
    // Pairs the count panel text with the list's row count.
    const auto shown = [this] {
        return std::make_pair(window->StatusBar->panelText(1), window->dbgDatenModel->rowCount());
    };
    using Shown = std::pair<QString, int>;
    ASSERT_EQ(shown(), Shown(" 3 Einträge", 3));

    QTest::keyClick(sheet->dbEreignis, Qt::Key_F4);
    QTest::keyClicks(sheet->dbEreignis, QStringLiteral("Wandertag"));
    EXPECT_EQ(shown(), Shown(" 3 Einträge", 4)); // the new row is not saved yet
    // F9 saves the new event, and the panel catches up with the list.
    QTest::keyClick(sheet->dbEreignis, Qt::Key_F9);
    EXPECT_EQ(shown(), Shown(" 4 Einträge", 4));

    // Duplicates the current event into a new row, which F9 then saves.
    sheet->mnuCopyGDatumClick(sheet->mnuCopyGDatum);
    QTest::keyClick(sheet->dbEreignis, Qt::Key_F9);
    EXPECT_EQ(shown(), Shown(" 5 Einträge", 5));

    UserDoor::queueAnswer(true); // "Datensatz löschen?"
    sheet->dbNav->click(DBNavigator::Delete);
    EXPECT_EQ(shown(), Shown(" 4 Einträge", 4));

    const QString file = temp.path() + QStringLiteral("Ereignisse.xml");
    // The four events are exported so they can be imported into an empty database below.
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, QString(), QString(), false, false));
    makeDatabase(QStringLiteral("Leer"), {});
    // The open dialog is answered with the name of the empty database.
    UserDoor::queueAnswer(QStringLiteral("Leer"));
    window->btOpen->trigger();
    ASSERT_EQ(QXProgObj->AFileName(), QStringLiteral("Leer"));
    EXPECT_EQ(shown(), Shown(" 0 Einträge", 0));
    UserDoor::clear();
    // The import asks for a file and gets the exported one; its report counts the four new events.
    UserDoor::queueAnswer(file);
    window->AdvToolBarButton4->trigger();
    EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("Neue Ereignisse: 4")))
        << UserDoor::lastShown().text.toStdString();
    EXPECT_EQ(shown(), Shown(" 4 Einträge", 4));
}

TEST_F(MainWindowWithSheet, OpeningAnotherDatabaseSavesTheEditAndTheSheetFollows)
{
    makeDatabase(QStringLiteral("Archiv"), {"Altes Fest"});
    table().last();
    const QString file = temp.write("Plakat.png", "not really a picture");
    sheet->pgc->setCurrentWidget(sheet->tbsDokumente);
    // Dropping the file attaches it to the last event, and the tree then holds one root with one
    // document.
    ASSERT_TRUE(sheet->tbsDokumente->dropUrls({QUrl::fromLocalFile(file)}));
    QTreeWidgetItem* root = sheet->tbsDokumente->tvDokumente->topLevelItem(0);
    ASSERT_TRUE(root && root->childCount() == 1);
    // Selecting the document makes it the current document file.
    sheet->tbsDokumente->tvDokumente->setCurrentItem(root->child(0));
    ASSERT_FALSE(sheet->tbsDokumente->documents().docFile().isEmpty());
    const QString oldFolder = sheet->tbsDokumente->documents().docDir();
    // Appends to the title, which becomes Schulfest 2024.
    QTest::keyClicks(sheet->dbEreignis, QStringLiteral(" 2024"));

    UserDoor::clear();
    UserDoor::queueAnswer(QStringLiteral("Archiv"));
    window->btOpen->trigger();
    ASSERT_EQ(QXProgObj->AFileName(), QStringLiteral("Archiv"));
    // The sheet now shows the only event of Archiv, and the documents page has moved to another
    // folder with no document chosen.
    EXPECT_EQ(sheet->dbEreignis->text(), QStringLiteral("Altes Fest"));
    EXPECT_NE(sheet->tbsDokumente->documents().docDir(), oldFolder);
    EXPECT_TRUE(sheet->tbsDokumente->documents().docFile().isEmpty());

    // Switches back to Schule to check that the edit made before the switch was saved.
    QXProgObj->setAFileName(QStringLiteral("Schule"));
    ASSERT_TRUE(dmData->DBOpen());
    EXPECT_TRUE(titlesInFile().contains(QStringLiteral("Schulfest 2024")));
}

using MainWindowStart = MainWindowFixture;

TEST_F(MainWindowStart, TheListHasTheFocusOnTheCurrentEventSoEnterOpensTheSheet)
{
    makeDatabase(QStringLiteral("Schule"), {"Einschulung", "Sportfest", "Schulfest"});
    setSettingsDatabase(QStringLiteral("Schule"));
    TfrmMain& w = createWindow();
    // The globals point at this window and the local sheet; frmDatenblatt is cleared at the end
    // before the sheet is destroyed.
    frmMain = &w;
    TfrmDatenblatt sheet;
    frmDatenblatt = &sheet;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // The focus lands on the list itself.
    ASSERT_EQ(QApplication::focusWidget(), w.dbgDaten);
    EXPECT_EQ(w.dbgDaten->currentIndex().row(), 2); // the last event, where the table opens
    EXPECT_TRUE(w.dbgDaten->selectionModel()->isRowSelected(2, QModelIndex()));

    // Return on the list opens the sheet on the current event.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.dbEreignis->text(), QStringLiteral("Schulfest"));
    sheet.hide();
    frmDatenblatt = nullptr;
}

TEST_F(MainWindowStart, AfterOpeningADatabaseTheListHasTheFocus)
{
    makeDatabase(QStringLiteral("Schule"), {"Einschulung", "Sportfest"});
    TfrmMain& w = createWindow(); // no database named yet
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // With no database open, the list is hidden.
    ASSERT_TRUE(w.dbgDaten->isHidden());

    // The open dialog is answered with Schule.
    UserDoor::queueAnswer(QStringLiteral("Schule"));
    w.btOpen->trigger();
    ASSERT_FALSE(w.dbgDaten->isHidden());
    // The wait window of the opening has taken the activation; back in the main window:
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.dbgDaten);
    // The current row is the second and last event.
    EXPECT_EQ(w.dbgDaten->currentIndex().row(), 1);
}

} // namespace
