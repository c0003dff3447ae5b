/*
 * Tests the main window's event list: its columns, the period buttons, sorting by header clicks,
 * marking, the filter commands and opening the data sheet. Each test opens a window through the
 * fixture, either on the sample database or on a small database made for the test. The clock is
 * fixed, so every period button works out a known date range. The tests then press buttons,
 * trigger menu actions or send key and mouse events. They check the list model, the state of the
 * event table and the status bar. Prompts are answered ahead of time through UserDoor's queue and
 * read back from its record of shown prompts.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "database/TdmData.h"
#include "database/TQXZeitbuch.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "MainWindowFixture.h"
#include "platform/dataset/Query.h"
#include "platform/system/Clock.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/RibbonBar.h"
#include "platform/widgets/RibbonButton.h"
#include "platform/widgets/StatusPanels.h"
#include "ui/EventListColumns.h"
#include "ui/EventListModel.h"
#include "ui/TfrmDatenblatt.h"
#include "ui/TfrmMain.h"

namespace {

namespace Col = EventListColumns;

// The sample database holds 29 events of the school year 2025/2026.
constexpr int SampleEvents = 29;
// The marked events of the sample database, in TStart order; markedInTable is compared with this
// list as a whole, so the order matters as much as the titles.
const QStringList SampleMarked = {"Einschulungsfeier der neuen ersten Klassen", "Laternenfest zu St. Martin",
                                  "Weihnachtsfeier", "Vorlesewettbewerb der vierten Klassen", "Schulfest"};

// Adds a data sheet owned by the test to the main window fixture; the helpers read either the list
// model or the zeitbuch table itself.
class EventList : public MainWindowFixture {
  protected:
    void TearDown() override
    {
        // The sheet is destroyed before the base fixture tears the window down.
        sheet.reset();
        MainWindowFixture::TearDown();
    }

    std::unique_ptr<TfrmDatenblatt> sheet;

    // The program started on the given day with the sample database as its database.
    TfrmMain& startWithSample(const QDate& today)
    {
        // The clock is fixed at 10:00 on the given day; the period buttons take "today" from it,
        // so this day decides which events a period holds.
        Clock::setFixed(QDateTime(today, QTime(10, 0)));
        QXProgObj->setDataDir(dataDir());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void, and this one returns a reference.
        EXPECT_TRUE(dmData->DBCreateMusterdaten());
        // The settings name the sample database, so createWindow opens it.
        setSettingsDatabase(QStringLiteral("Musterschule"));
        return createWindow();
    }

    QString cell(int row, int column) const
    {
        // Display text of a model cell; cells without text, such as the picture columns or an
        // event without a time, give an empty string.
        return window->dbgDatenModel->index(row, column).data().toString();
    }

    QStringList titles() const
    {
        QStringList list;
        // The order follows the list as shown, so it reflects the active index and filter.
        for (int row = 0; row < window->dbgDatenModel->rowCount(); ++row)
            list.append(cell(row, Col::Ereignis));
        return list;
    }

    // Titles of the marked events of the whole table, in date order.
    QStringList markedInTable() const
    {
        // Reads the database through its own query and not through tbDaten, so marks outside the
        // current filter or period are counted too.
        Query q(&dmData->DataBase);
        q.addSql(QStringLiteral("SELECT Ereignis FROM zeitbuch WHERE M=TRUE ORDER BY TStart"));
        q.open();
        QStringList list;
        for (; !q.eof(); q.next())
            list.append(q.fieldByName(QStringLiteral("Ereignis")).asString());
        return list;
    }

    QString placeOf(const QString& title) const
    {
        Query q(&dmData->DataBase);
        // Read back through a fresh query, so the check sees what was stored rather than the
        // table's edit buffer.
        q.addSql(QStringLiteral("SELECT Ort FROM zeitbuch WHERE Ereignis=:Ereignis"));
        q.paramByName(QStringLiteral("Ereignis")).setAsString(title);
        q.open();
        return q.fieldByName(QStringLiteral("Ort")).asString();
    }

    bool pictureShown(int row, int column) const
    {
        // A picture counts as shown when the cell's decoration role yields a non-null icon.
        return !window->dbgDatenModel->index(row, column).data(Qt::DecorationRole).value<QIcon>().isNull();
    }

    // Gives -1 when the title is not in the current list, because QStringList::indexOf returns -1.
    int rowOf(const QString& title) const { return static_cast<int>(titles().indexOf(title)); }

    // The status bar, the filter button and the list tell the same as the event table.
    void expectStatusTrue() const
    {
        // All five indicators follow tbDaten: the row count, " N Einträge" in panel 1, "Filter
        // EIN" with highlight in panel 2, a bold Filter button only while filtered, and the title
        // label matching FLTitle.
        const Table& table = dmData->tbDaten;
        const TfrmMain& w = *window;
        EXPECT_EQ(w.dbgDatenModel->rowCount(), table.recordCount());
        EXPECT_EQ(w.StatusBar->panelText(1), QStringLiteral(" %1 Einträge").arg(table.recordCount()));
        EXPECT_EQ(w.StatusBar->panelText(2), table.filtered() ? QStringLiteral("Filter EIN") : QString());
        EXPECT_EQ(w.StatusBar->isPanelHighlighted(2), table.filtered());
        const RibbonButton* filterButton = w.AdvToolBarPager->buttonFor(w.btFilter);
        EXPECT_EQ(filterButton->font().bold(), table.filtered());
        EXPECT_EQ(w.lbDBBezeichnung->text(), QXZeitbuchObj->FLTitle);
    }
};

TEST_F(EventList, SampleDatabaseShowsItsEventsInTheColumnsOfTheList)
{
    // Opening day Thursday 5 March 2026 lies inside the sample school year, so all 29 events load.
    TfrmMain& w = startWithSample(QDate(2026, 3, 5));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch - [Musterschule]"));
    EXPECT_EQ(w.lbProgName->text(), QStringLiteral("Schulzeitbuch GS Musterhausen"));
    EXPECT_EQ(w.StatusBar->panelText(1), QStringLiteral(" 29 Einträge"));

    QStringList headers;
    // Only visible columns are collected; the hidden MFlag and HPFlag columns are left out, and
    // the visible picture columns carry the headers M and HP.
    for (int column = 0; column < Col::Count; ++column) {
        if (!w.dbgDaten->isColumnHidden(column))
            headers.append(w.dbgDatenModel->headerData(column, Qt::Horizontal).toString());
    }
    EXPECT_EQ(headers, QStringList({"KW", "Tag", "Datum", "Zeit", "Ereignis", "Kategorie", "Ort", "M", "HP"}));
    EXPECT_TRUE(w.dbgDaten->isColumnHidden(Col::MFlag));
    EXPECT_TRUE(w.dbgDaten->isColumnHidden(Col::HPFlag));
    EXPECT_EQ(w.dbgDaten->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(w.dbgDaten->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w.dbgDaten->verticalHeader()->defaultSectionSize(), 30);
    EXPECT_EQ(w.dbgDaten->horizontalHeader()->sectionResizeMode(Col::Ereignis), QHeaderView::Stretch);
    // Each fixed column is at least as wide as its width in Col::at; larger widths are allowed.
    for (int column : {Col::KW, Col::Tag, Col::Datum, Col::Zeit, Col::Kategorie, Col::Ort})
        EXPECT_GE(w.dbgDaten->columnWidth(column), Col::at(column).width) << column;

    // Opened on the date order at the last event.
    ASSERT_EQ(w.dbgDatenModel->rowCount(), SampleEvents);
    // The current row starts on the last event in date order.
    EXPECT_EQ(w.dbgDaten->currentIndex().row(), SampleEvents - 1);
    const int feier = rowOf(QStringLiteral("Einschulungsfeier der neuen ersten Klassen"));
    // In date order the Einschulungsfeier is the second event, so rows with both M and HP set are
    // checked here.
    ASSERT_EQ(feier, 1);
    EXPECT_EQ(QStringList({cell(feier, Col::KW), cell(feier, Col::Tag), cell(feier, Col::Datum), cell(feier, Col::Zeit),
                           cell(feier, Col::Kategorie), cell(feier, Col::Ort)}),
              QStringList({"35", "Do", "28.08.2025", "09:30", "Schulfest", "Turnhalle"}));
    // Reads the alignment role of a cell in the feier row.
    const auto alignment = [&](int column) {
        return w.dbgDatenModel->index(feier, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(alignment(Col::Datum), Qt::AlignCenter);
    EXPECT_EQ(alignment(Col::Ereignis), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_TRUE(pictureShown(feier, Col::MPicture));
    EXPECT_TRUE(pictureShown(feier, Col::HPPicture));
    const int elternabend = rowOf(QStringLiteral("Elternabend der Klassen 1a und 1b"));
    // This event is on the homepage but not marked, so only the HP picture shows.
    EXPECT_FALSE(pictureShown(elternabend, Col::MPicture));
    EXPECT_TRUE(pictureShown(elternabend, Col::HPPicture));
    // Row 0 has neither flag set.
    EXPECT_FALSE(pictureShown(0, Col::MPicture));
    EXPECT_FALSE(pictureShown(0, Col::HPPicture));
    EXPECT_EQ(cell(rowOf(QStringLiteral("Herbstferien")), Col::Zeit), QString()); // entered without a time

    QStringList buttons;
    // Each period button must carry an icon; its text and tooltip are joined with "|" so one list
    // comparison checks both.
    for (const QToolButton* button : {w.btAlle, w.btHeute, w.btWoche, w.btMonat, w.btQuartal, w.btHalbjahr,
                                      w.btSchuljahr}) {
        buttons.append(button->text() + "|" + button->toolTip());
        EXPECT_FALSE(button->icon().isNull());
    }
    EXPECT_EQ(buttons, QStringList({"Alle|alle Einträge anzeigen", "Heute|Einträge von heute anzeigen",
                                    " Woche|Einträge der aktuelle Woche anzeigen",
                                    "Monat|Einträge des aktuellen Monats anzeigen",
                                    "Quartal|Einträge des aktuellen Quartals anzeigen",
                                    "Halbjahr|Einträge des aktuellen Halbjahrs anzeigen",
                                    "Schuljahr|Einträge des aktuellen Schuljahrs anzeigen"}));
    QStringList menu;
    // Separators are recorded as "-" so their positions between the action groups are checked too.
    for (const QAction* item : w.mnuMarkData->actions())
        menu.append(item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(menu, QStringList({"Markierung [M] für Ereignis setzen/entfernen", "Alle Ereignisse markieren [M]",
                                 "Alle Markierungen [M] entfernen", "-", "Nur markierte Ereignisse anzeigen [M]",
                                 "Datenfilter entfernen", "-", "Anzeige aktualisieren"}));
}

TEST_F(EventList, PeriodButtonsShowTheirDaysTitleAndStatus)
{
    // Each case fixes today, clicks one period button through a member pointer, and gives the
    // expected title, FLStartDatum/FLEndDatum range, row count and first title, or nullptr when
    // the list is empty.
    struct Case {
        const char* name;
        QDate today;
        QToolButton* TfrmMain::*button;
        const char* title;
        QDate from;
        QDate to;
        int rows;
        const char* firstTitle;
    };
    // Worked ranges: on Sunday 16.11.2025 Woche still gives 10.11.-16.11., so weeks run Monday to
    // Sunday. The Halbjahr switches between 31 January and 1 February. The Schuljahr runs from 1
    // August, so 1 August 2026 already starts 2026/2027 with no events. Alle gives no range.
    const Case cases[] = {
        {"Heute on a Monday", QDate(2025, 10, 13), &TfrmMain::btHeute, "Heute    Montag 13.10.2025",
         QDate(2025, 10, 13), QDate(2025, 10, 13), 1, "Herbstferien"},
        {"Heute on a Sunday before an all-day event", QDate(2025, 10, 12), &TfrmMain::btHeute,
         "Heute    Sonntag 12.10.2025", QDate(2025, 10, 12), QDate(2025, 10, 12), 0, nullptr},
        {"Woche on a Monday", QDate(2025, 11, 10), &TfrmMain::btWoche, "Woche    10.11. - 16.11.2025",
         QDate(2025, 11, 10), QDate(2025, 11, 16), 1, "Laternenfest zu St. Martin"},
        {"Woche on a Sunday", QDate(2025, 11, 16), &TfrmMain::btWoche, "Woche    10.11. - 16.11.2025",
         QDate(2025, 11, 10), QDate(2025, 11, 16), 1, "Laternenfest zu St. Martin"},
        {"Monat on 31 July", QDate(2026, 7, 31), &TfrmMain::btMonat, "Juli  1.7. - 31.7.2026", QDate(2026, 7, 1),
         QDate(2026, 7, 31), 3, "Abschlussfeier der vierten Klassen"},
        {"Quartal on 15 January", QDate(2026, 1, 15), &TfrmMain::btQuartal, "Quartal  (1.1.2026-31.3.2026)",
         QDate(2026, 1, 1), QDate(2026, 3, 31), 6, "Zeugniskonferenz"},
        {"Halbjahr on 15 January", QDate(2026, 1, 15), &TfrmMain::btHalbjahr,
         "1. Halbjahr  2025/2026    (1.8.2025-31.1.2026)", QDate(2025, 8, 1), QDate(2026, 1, 31), 14,
         "Gesamtkonferenz zum Schuljahresbeginn"},
        {"Halbjahr on 1 February", QDate(2026, 2, 1), &TfrmMain::btHalbjahr,
         "2. Halbjahr  2025/2026    (1.2.2026-31.7.2026)", QDate(2026, 2, 1), QDate(2026, 7, 31), 15,
         "Vorlesewettbewerb der vierten Klassen"},
        {"Schuljahr on 31 July", QDate(2026, 7, 31), &TfrmMain::btSchuljahr,
         "Schuljahr  2025/2026    (1.8.2025-31.7.2026)", QDate(2025, 8, 1), QDate(2026, 7, 31), SampleEvents,
         "Gesamtkonferenz zum Schuljahresbeginn"},
        {"Schuljahr on 1 August", QDate(2026, 8, 1), &TfrmMain::btSchuljahr,
         "Schuljahr  2026/2027    (1.8.2026-31.7.2027)", QDate(2026, 8, 1), QDate(2027, 7, 31), 0, nullptr},
        {"Alle", QDate(2026, 8, 1), &TfrmMain::btAlle, "Alle Einträge", QDate(), QDate(), SampleEvents,
         "Gesamtkonferenz zum Schuljahresbeginn"},
    };
    TfrmMain& w = startWithSample(QDate(2026, 3, 5));
    // All cases run one after another on the same window, so each click must recompute from the
    // newly fixed day.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::setFixed(QDateTime(c.today, QTime(10, 0)));
        (w.*c.button)->click();

        EXPECT_EQ(w.lbDBBezeichnung->text(), QString::fromUtf8(c.title));
        // An invalid date, as in the Alle case, stands for an unset range and maps to 0.0,
        // matching FLStartDatum and FLEndDatum after Alle.
        const auto day = [](const QDate& date) { return date.isValid() ? DateTimeValue::fromDate(date) : 0.0; };
        EXPECT_EQ(QXZeitbuchObj->FLStartDatum, day(c.from));
        EXPECT_EQ(QXZeitbuchObj->FLEndDatum, day(c.to));
        EXPECT_EQ(w.dbgDatenModel->rowCount(), c.rows);
        if (c.firstTitle) {
            EXPECT_EQ(cell(0, Col::Ereignis), QString::fromUtf8(c.firstTitle));
        }
        // The table is filtered exactly when the case has a date range.
        EXPECT_EQ(dmData->tbDaten.filtered(), c.from.isValid());
        expectStatusTrue();
    }
}

TEST_F(EventList, PeriodHoldsEveryEventOfItsFirstAndLastDayAndNothingBeyond)
{
    // Events sit on both edges of the week 4-10 March 2024: late on the Sunday before, Monday
    // without a time, late Sunday, and two on the following Monday.
    makeEvents(QStringLiteral("Grenzen"), {{"Sonntag spät", QDate(2024, 3, 3), QTime(23, 59)},
                                             {"Montag ohne Zeit", QDate(2024, 3, 4), QTime()},
                                             {"Sonntag abends", QDate(2024, 3, 10), QTime(23, 59)},
                                             {"Montag danach ohne Zeit", QDate(2024, 3, 11), QTime()},
                                             {"Montag danach früh", QDate(2024, 3, 11), QTime(0, 1)}});
    setSettingsDatabase(QStringLiteral("Grenzen"));
    TfrmMain& w = createWindow(); // Tuesday 5 March 2024
    w.btWoche->click();
    // The week of Tuesday 5 March runs from Monday 4 to Sunday 10 inclusive, so 23:59 on the last
    // day counts while 3 and 11 March stay out.
    EXPECT_EQ(titles(), QStringList({"Montag ohne Zeit", "Sonntag abends"}));
    w.btHeute->click();
    // Tuesday 5 March itself has no event.
    EXPECT_TRUE(titles().isEmpty());
    Clock::setFixed(QDateTime(QDate(2024, 3, 11), QTime(8, 0)));
    w.btHeute->click();
    // On 11 March both events show, the one without a time ahead of the one at 00:01.
    EXPECT_EQ(titles(), QStringList({"Montag danach ohne Zeit", "Montag danach früh"}));
    expectStatusTrue();
}

TEST_F(EventList, HeaderClickOrdersByTheColumnsIndex)
{
    struct Case {
        int column;
        const char* index;
        const char* firstTitle; // nullptr: the order of ID
    };
    // Columns with an index set that index name on the table. The others clear it to "" and fall
    // back to the ID order, where no first title is expected.
    const Case cases[] = {
        {Col::Ereignis, "ixEreignis", "Abschlussfeier der vierten Klassen"},
        {Col::Kategorie, "ixKategorie", "Ausflug des Kollegiums"},
        {Col::Ort, "ixOrt", "Herbstferien"},
        {Col::Datum, "ixDatum", "Gesamtkonferenz zum Schuljahresbeginn"},
        {Col::KW, "", nullptr},
        {Col::Tag, "", nullptr},
        {Col::Zeit, "", nullptr},
        {Col::MPicture, "", nullptr},
        {Col::HPPicture, "", nullptr},
    };
    TfrmMain& w = startWithSample(QDate(2026, 3, 5));
    w.btQuartal->click(); // sorting keeps the filter
    const int quarterRows = w.dbgDatenModel->rowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // The filter is removed before each click, so the first title is checked over the whole
        // table.
        w.mnu2DeleteFilterClick();
        // Every header click beeps once, whether or not the column has an index.
        const int beeps = QXSystemBeepCount();
        // The click lands 5 pixels into the column's header section.
        QTest::mouseClick(w.dbgDaten->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(w.dbgDaten->horizontalHeader()->sectionViewportPosition(c.column) + 5, 5));
        EXPECT_EQ(dmData->tbDaten.indexName(), QString::fromUtf8(c.index));
        EXPECT_EQ(QXSystemBeepCount(), beeps + 1);
        if (c.firstTitle) {
            EXPECT_EQ(cell(0, Col::Ereignis), QString::fromUtf8(c.firstTitle));
        }
    }
    // The ID order, and a header click again keeps the order.
    const QString idFirst = cell(0, Col::Ereignis);
    // Row 0 is the header row for dbgDatenClickCell; a second click on Zeit, which has no index,
    // keeps the ID order.
    w.dbgDatenClickCell(Col::Zeit, 0);
    EXPECT_EQ(cell(0, Col::Ereignis), idFirst);
    // A click on a data row sorts nothing.
    w.dbgDatenClickCell(Col::Ereignis, 3);
    // The index name is still the empty one set by the Zeit header click.
    EXPECT_EQ(dmData->tbDaten.indexName(), QString());

    // With the quarter filter set again, the Ereignis header orders only inside the quarter: the
    // count stays and the first title is the alphabetically first one of the quarter.
    w.btQuartal->click();
    w.dbgDatenClickCell(Col::Ereignis, 0);
    EXPECT_EQ(w.dbgDatenModel->rowCount(), quarterRows);
    EXPECT_EQ(cell(0, Col::Ereignis), QStringLiteral("Fortbildung Rettungsschwimmen"));
}

TEST_F(EventList, MarkingOneAllAndNone)
{
    // Today is Wednesday 12 November 2025, which puts the Laternenfest in the current week and
    // month.
    TfrmMain& w = startWithSample(QDate(2025, 11, 12));
    ASSERT_EQ(markedInTable(), SampleMarked);

    // One: the current row toggles.
    const int row = rowOf(QStringLiteral("Dienstbesprechung"));
    w.dbgDaten->setCurrentIndex(w.dbgDatenModel->index(row, 0));
    int beeps = QXSystemBeepCount();
    // The single mark toggles M of the current row without asking and beeps once; a second trigger
    // restores the original marks.
    w.mnu2Mark->trigger();
    EXPECT_EQ(QXSystemBeepCount(), beeps + 1);
    EXPECT_TRUE(pictureShown(row, Col::MPicture));
    EXPECT_TRUE(markedInTable().contains("Dienstbesprechung"));
    w.mnu2Mark->trigger();
    EXPECT_FALSE(pictureShown(row, Col::MPicture));
    EXPECT_EQ(markedInTable(), SampleMarked);
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    // All of the current list, after asking; "Nein" marks nothing.
    w.btWoche->click(); // 10.11. - 16.11.2025: Laternenfest (marked)
    w.btMonat->click(); // November 2025: Fortbildung, Laternenfest, Elternsprechtag
    // The answer is queued before the trigger; false stands for "Nein".
    UserDoor::queueAnswer(false);
    w.mnu2DSMarkAll->trigger();
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::YesNo);
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("JWD Zeitbuch"));
    EXPECT_EQ(UserDoor::lastShown().text,
              QStringLiteral("Möchten Sie alle Ereignisse in der aktuellen Liste markieren?\n\n(falls der Datenfilter "
                             "gesetzt ist, werden nur die gefilterten Ereignisse markiert)"));
    EXPECT_EQ(markedInTable(), SampleMarked);
    UserDoor::queueAnswer(true);
    beeps = QXSystemBeepCount();
    w.mnu2DSMarkAll->trigger();
    EXPECT_EQ(QXSystemBeepCount(), beeps + 1);
    // The November list holds three events and the Laternenfest was already marked, so two marks
    // are added.
    EXPECT_EQ(markedInTable().size(), SampleMarked.size() + 2);
    for (int r = 0; r < w.dbgDatenModel->rowCount(); ++r)
        EXPECT_TRUE(pictureShown(r, Col::MPicture)) << r;
    // The bulk marking leaves the table's controls enabled again.
    EXPECT_FALSE(dmData->tbDaten.controlsDisabled());
    expectStatusTrue();

    // Only marked: every marked event of the table; the title still names the month.
    w.mnu2OnlyShowMarked->trigger();
    // Only marked replaces the date range with the M filter over the whole table, yet the title
    // label keeps the month.
    EXPECT_EQ(dmData->DBFilter(), QStringLiteral("M=True"));
    EXPECT_EQ(w.dbgDatenModel->rowCount(), SampleMarked.size() + 2);
    EXPECT_EQ(w.lbDBBezeichnung->text(), QStringLiteral("November  1.11. - 30.11.2025"));
    expectStatusTrue();

    // None: every mark of the table goes, and so does the filter.
    UserDoor::clear();
    UserDoor::queueAnswer(true);
    w.mnu2MarkDelete->trigger();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Möchten Sie alle Markierungen [M] entfernen?"));
    EXPECT_TRUE(markedInTable().isEmpty());
    // Removing all marks also drops the M filter, so the list returns to all 29 events.
    EXPECT_EQ(dmData->DBFilter(), QString());
    EXPECT_EQ(w.dbgDatenModel->rowCount(), SampleEvents);
    for (int r = 0; r < w.dbgDatenModel->rowCount(); ++r)
        EXPECT_FALSE(pictureShown(r, Col::MPicture)) << r;
    expectStatusTrue();
}

TEST_F(EventList, MarkingPostsThePendingEditOfTheSheet)
{
    TfrmMain& w = startWithSample(QDate(2025, 11, 12));
    Table& table = dmData->tbDaten;
    // The edit is left pending, without a post, to see what the mark commands do with it.
    table.edit();
    table.fieldByName("Ort").setAsString("Aula");
    const QString title = table.fieldByName("Ereignis").asString();
    w.mnu2Mark->trigger();
    // Marking posts the pending edit first: the table is back in Browse, the new place is kept and
    // the mark is stored.
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_TRUE(markedInTable().contains(title));
    EXPECT_EQ(table.fieldByName("Ort").asString(), QStringLiteral("Aula"));

    table.edit();
    table.fieldByName("Ort").setAsString("Turnhalle");
    UserDoor::queueAnswer(true);
    w.mnu2MarkDelete->trigger();
    EXPECT_EQ(table.state(), DatasetState::Browse);
    // placeOf reads the database, so this shows that "Turnhalle" was stored by the post before all
    // marks were removed.
    EXPECT_EQ(placeOf(title), QStringLiteral("Turnhalle"));
    EXPECT_TRUE(markedInTable().isEmpty());
}

TEST_F(EventList, MarkingThatCannotBeSavedSaysSoAndLeavesNothingPending)
{
    makeDatabase(QStringLiteral("Archiv"), {"Altes Fest"});
    setSettingsDatabase(QStringLiteral("Archiv"));
    // The table is made read-only before the window opens, so the mark cannot be saved.
    dmData->tbDaten.setReadOnly(true);
    TfrmMain& w = createWindow();
    UserDoor::clear();
    w.mnu2Mark->trigger();
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Problem: Ereignis konnte nicht markiert werden."));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    // After the error prompt no edit is left pending and the row stays unmarked.
    EXPECT_EQ(dmData->tbDaten.state(), DatasetState::Browse);
    EXPECT_FALSE(dmData->tbDaten.fieldByName("M").asBoolean());
}

TEST_F(EventList, MarkingAnEmptyListCreatesNoEvent)
{
    TfrmMain& w = startWithSample(QDate(2025, 10, 12)); // a Sunday without events
    w.btHeute->click();
    ASSERT_EQ(w.dbgDatenModel->rowCount(), 0);
    // On an empty list the single mark asks nothing and changes nothing.
    w.mnu2Mark->trigger();
    UserDoor::queueAnswer(true);
    w.mnu2DSMarkAll->trigger();
    // No row was appended or inserted for the empty list, so the table is still in Browse.
    EXPECT_EQ(dmData->tbDaten.state(), DatasetState::Browse);
    w.mnu2DeleteFilter->trigger();
    EXPECT_EQ(w.dbgDatenModel->rowCount(), SampleEvents);
    // After the filter is removed, the count of 29 and the unchanged marks show that no event was
    // created.
    EXPECT_EQ(markedInTable(), SampleMarked);
    EXPECT_EQ(UserDoor::shown().size(), 1); // only the question of "Alle Ereignisse markieren"
}

TEST_F(EventList, FilterCommandsKeepTheStatusBarTrue)
{
    TfrmMain& w = startWithSample(QDate(2026, 3, 5));
    RibbonButton* filterButton = w.AdvToolBarPager->buttonFor(w.btFilter);
    ASSERT_TRUE(w.btFilter->isEnabled());

    // The filter dialog; cancelling it keeps the filter.
    UserDoor::queueAnswer(QVariantMap{{"cbKategorie", "Schulfest"}});
    w.btFilter->trigger();
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmDBFilter"));
    EXPECT_EQ(dmData->DBFilter(), QStringLiteral("Kategorie='Schulfest*'"));
    EXPECT_EQ(w.dbgDatenModel->rowCount(), 7);
    expectStatusTrue();
    // No answer is queued this time.
    w.btFilter->trigger();
    EXPECT_EQ(dmData->DBFilter(), QStringLiteral("Kategorie='Schulfest*'"));
    expectStatusTrue();

    // The right mouse button over "Filter" removes it; the left one opens the dialog.
    QTest::mouseRelease(filterButton, Qt::RightButton);
    EXPECT_EQ(dmData->DBFilter(), QString());
    expectStatusTrue();

    struct Step {
        const char* name;
        void (TfrmMain::*command)();
        bool filtered;
    };
    // Refresh keeps the marked-only filter, removing the filter clears it, and Only marked sets it
    // again.
    const Step steps[] = {
        {"Nur markierte", &TfrmMain::mnu2OnlyShowMarkedClick, true},
        {"Anzeige aktualisieren", &TfrmMain::mnu2DBRefreshClick, true},
        {"Datenfilter entfernen", &TfrmMain::mnu2DeleteFilterClick, false},
        {"Nur markierte again", &TfrmMain::mnu2OnlyShowMarkedClick, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (w.*step.command)();
        EXPECT_EQ(dmData->tbDaten.filtered(), step.filtered);
        expectStatusTrue();
    }
    // A click on status panel 2, the "Filter EIN" panel, removes the filter.
    w.StatusBarPanelClick(2);
    EXPECT_FALSE(dmData->tbDaten.filtered());
    expectStatusTrue();

    // An event added elsewhere shows after "Anzeige aktualisieren".
    Query q(&dmData->DataBase);
    // The mark is set by SQL behind the table's back; it shows only once the command reloads the
    // list, giving one more row than the sample marks.
    q.addSql("UPDATE zeitbuch SET M=TRUE WHERE Ereignis='Dienstbesprechung'");
    q.execSql();
    w.mnu2OnlyShowMarkedClick();
    EXPECT_EQ(w.dbgDatenModel->rowCount(), SampleMarked.size() + 1);
    expectStatusTrue();
}

TEST_F(EventList, EnterSpaceDoubleClickAndDatenOpenTheSheetOnTheCurrentEvent)
{
    TfrmMain& w = startWithSample(QDate(2026, 3, 5));
    // The sheet is made by the test and published through the global frmDatenblatt so the window
    // can show it; the pointer is cleared again at the end.
    sheet = std::make_unique<TfrmDatenblatt>();
    frmDatenblatt = sheet.get();
    // The window is shown and events processed so that key and mouse events reach the view and
    // visualRect gives real cell positions.
    w.show();
    QApplication::processEvents();
    struct Case {
        const char* name;
        int row;
        std::function<void(int row)> act;
        bool opens;
    };
    // Builds an action that sends one key to the list and ignores the row.
    const auto key = [&w](Qt::Key k) { return [&w, k](int) { QTest::keyClick(w.dbgDaten, k); }; };
    // Each case uses a different row, so the sheet's title proves it follows the current row.
    const Case cases[] = {
        {"Enter", 3, key(Qt::Key_Return), true},
        {"Enter of the number pad", 4, key(Qt::Key_Enter), true},
        {"Space", 5, key(Qt::Key_Space), true},
        {"another key", 6, key(Qt::Key_A), false},
        {"double-click", 7,
         [&w](int row) {
             const QRect cellRect = w.dbgDaten->visualRect(w.dbgDatenModel->index(row, Col::Ereignis));
             // As a mouse sends it: a click, then the double-click.
             QTest::mouseClick(w.dbgDaten->viewport(), Qt::LeftButton, {}, cellRect.center());
             QTest::mouseDClick(w.dbgDaten->viewport(), Qt::LeftButton, {}, cellRect.center());
         },
         true},
        {"Daten", 8, [&w](int) { w.btDaten->trigger(); }, true},
    };
    ASSERT_TRUE(w.btDaten->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet is hidden before each case so that its visibility reflects only this action.
        sheet->hide();
        // Scrolled into view first so that the double-click hits the cell.
        w.dbgDaten->scrollTo(w.dbgDatenModel->index(c.row, 0));
        w.dbgDaten->setCurrentIndex(w.dbgDatenModel->index(c.row, 0));
        c.act(c.row);
        EXPECT_EQ(sheet->isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(sheet->dbEreignis->text(), cell(c.row, Col::Ereignis));
        }
    }
    sheet->hide();
    // The global pointer is cleared while the sheet still exists; TearDown then destroys the
    // sheet.
    frmDatenblatt = nullptr;
}

} // namespace
