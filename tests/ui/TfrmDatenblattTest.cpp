/*
 * Drives the event sheet of SheetFixture as a user does: keys and typed text from QTest, navigator
 * buttons, the clipboard, drops and input-method events. Each test checks the state and fields of
 * the shared table, what the sheet's controls show, and the prompts UserDoor recorded. A
 * TableModel over the same table stands in for the main window's list, and DataActions::run for a
 * main-window command. Parameterised suites walk tables of keys, unreadable date and time texts,
 * duplicate kinds, close answers and combo-list actions.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QAbstractItemView>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "database/EventTable.h"
#include "database/TdmData.h"
#include "database/TQXZeitbuch.h"
#include "frame/QXProg.h"
#include "frame/Qxdate.h"
#include "frame/QXSound.h"
#include "platform/dataset/TableModel.h"
#include "platform/system/CodePoints.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/NullableTimeEdit.h"
#include "platform/widgets/PromptKind.h"
#include "SheetFixture.h"
#include "ui/DataActions.h"
#include "ui/DBNavigator.h"
#include "ui/DocumentsPage.h"
#include "ui/TfrmDatenblatt.h"

namespace {

// Text of the yes/no question asked when the sheet closes with unsaved changes.
const char* const SaveQuestion = "Möchten Sie die geänderten Daten speichern?";

// Names the dataset states by the words the parameter tables use; any other state reads "other",
// so an unexpected one shows in the failure message.
const char* stateName(DatasetState state)
{
    switch (state) {
    case DatasetState::Browse:
        return "browse";
    case DatasetState::Edit:
        return "edit";
    case DatasetState::Insert:
        return "insert";
    default:
        return "other";
    }
}

} // namespace

// Adds helpers that reach a row state by typing and that search titles over all rows.
class TfrmDatenblattTest : public SheetFixture {
  protected:
    // Puts the cursor's row into the named state the way a user does.
    void enterState(const std::string& state)
    {
        // Focus goes to the title first, because F4 from press() goes to the focused widget and
        // typed text should land in the title.
        sheet->dbEreignis->setFocus();
        if (state == "edit") {
            // Typed after "Sportfest", so the title becomes "Sportfest!" and the row enters edit.
            type(sheet->dbEreignis, "!");
        } else if (state == "insert") {
            // F4 starts a new row, and "Neu" gives it a title so it can be saved.
            press(Qt::Key_F4);
            type(sheet->dbEreignis, "Neu");
        }
        // A fatal failure here ends only enterState; the parameterised test that calls it goes on.
        ASSERT_STREQ(stateName(table().state()), state.c_str());
    }

    bool exists(const QString& title)
    {
        // Compares each row's display text of the title field, so a saved title is found in any
        // row.
        for (int row = 0; row < table().recordCount(); ++row)
            if (table().displayTextAt(row, table().fieldByName("Ereignis")) == title)
                return true;
        return false;
    }
};

TEST_F(TfrmDatenblattTest, ShowsTheCurrentEventAndFollowsTheSharedCursorBothWays)
{
    // Sportfest is Wednesday 6 March 2024, ISO week 10; the week label puts two spaces before the
    // number.
    EXPECT_EQ(sheet->windowTitle(), "Ereignis");
    EXPECT_EQ(sheet->dbEreignis->text(), "Sportfest");
    EXPECT_EQ(sheet->dbStartDate->value(), QDate(2024, 3, 6));
    EXPECT_TRUE(sheet->dbStartTime->isNull());
    EXPECT_EQ(sheet->lbSTag->text(), "Mi");
    EXPECT_EQ(sheet->lbKW->text(), "KW  10");
    EXPECT_EQ(sheet->dbKategorie->currentText(), "Sport");
    EXPECT_EQ(sheet->dbOrt->currentText(), "Sportplatz");

    // A list model on the same table, standing in for the main window's list; moving its row moves
    // the cursor the sheet follows.
    TableModel list(&table());
    list.setCurrentRow(0);
    EXPECT_EQ(sheet->dbEreignis->text(), "Elternabend");
    EXPECT_EQ(sheet->dbStartTime->value(), QTime(19, 0));
    EXPECT_TRUE(sheet->dbInternet->isChecked());
    EXPECT_TRUE(sheet->dbMark->isChecked());
    EXPECT_EQ(sheet->dbBemerkung->toPlainText(), "Alle Eltern");
    EXPECT_EQ(sheet->lbSTag->text(), "Mo");

    // Page Down in the title moves the shared cursor, as seen from the list, and the navigator's
    // Next does too.
    press(Qt::Key_PageDown, sheet->dbEreignis);
    EXPECT_EQ(list.currentRow(), 1);
    sheet->dbNav->click(DBNavigator::Next);
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(sheet->dbEreignis->text(), "Konzert");

    // An edit begun on the sheet is saved when the list moves to another row.
    type(sheet->dbEreignis, " am Abend");
    EXPECT_EQ(table().state(), DatasetState::Edit);
    list.setCurrentRow(0);
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_EQ(sheet->dbEreignis->text(), "Elternabend");
    EXPECT_TRUE(exists("Konzert am Abend"));
}

TEST_F(TfrmDatenblattTest, NewEventStartsWithTheDefaultsAndIsSavedWithF9)
{
    // 11 March 2024 is a Monday of week 11, the date the new event should start with.
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 3, 11));
    sheet->dbNav->click(DBNavigator::Insert);
    EXPECT_EQ(table().state(), DatasetState::Insert);
    EXPECT_EQ(sheet->windowTitle(), "Neuer Eintrag");
    // After Insert the focus stands in the start date, possibly in a child of the date editor,
    // hence isAncestorOf.
    EXPECT_TRUE(sheet->dbStartDate->isAncestorOf(sheet->focusWidget()));
    EXPECT_EQ(sheet->dbStartDate->value(), QDate(2024, 3, 11));
    EXPECT_EQ(sheet->lbKW->text(), "KW  11");
    EXPECT_EQ(sheet->lbSTag->text(), "Mo");
    EXPECT_TRUE(sheet->dbEreignis->text().isEmpty());
    EXPECT_TRUE(sheet->dbStartTime->isNull());
    EXPECT_TRUE(sheet->dbEndDate->isNull());
    EXPECT_TRUE(sheet->dbKategorie->currentText().isEmpty());
    EXPECT_FALSE(sheet->dbInternet->isChecked());
    EXPECT_FALSE(sheet->dbMark->isChecked());
    // The new row gets its ID at once: 38 characters, the length of a GUID in braces.
    EXPECT_EQ(fieldText("ID").size(), 38);

    type(sheet->dbEreignis, "Zirkusprojekt");
    // F9 saves from the title field; the count grows to 4, and no start time or mark is stored.
    press(Qt::Key_F9, sheet->dbEreignis);
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_EQ(sheet->windowTitle(), "Ereignis");
    EXPECT_EQ(table().recordCount(), 4);
    EXPECT_EQ(fieldText("Ereignis"), "Zirkusprojekt");
    EXPECT_EQ(fieldDate("Startdatum"), QDate(2024, 3, 11));
    EXPECT_TRUE(table().fieldByName("Startzeit").isNull());
    EXPECT_FALSE(table().fieldByName("M").asBoolean());
}

// One key pressed in one row state, with the expected state afterwards, whether the sheet is still
// shown, the title in field and editor, and a title that must then be stored.
struct KeyCase {
    int key;
    std::string before;
    std::string after;
    bool visible;
    QString current;
    QString stored; // a title the table holds afterwards
};

class TfrmDatenblattKeys : public TfrmDatenblattTest, public ::testing::WithParamInterface<KeyCase> {};

// Reading the table below: F4 inserts only from browse, F7 in edit changes nothing, and F8 starts
// an edit from browse. F9 saves, Escape hides the sheet only in browse, and the page keys save a
// pending row and then move. None of these keys asks anything.
TEST_P(TfrmDatenblattKeys, ActsByTheStateOfTheRow)
{
    const KeyCase& c = GetParam();
    enterState(c.before);
    press(c.key);
    EXPECT_STREQ(stateName(table().state()), c.after.c_str());
    EXPECT_EQ(sheet->isVisible(), c.visible);
    EXPECT_EQ(fieldText("Ereignis"), c.current);
    EXPECT_EQ(sheet->dbEreignis->text(), c.current);
    if (!c.stored.isEmpty()) {
        EXPECT_TRUE(exists(c.stored)) << c.stored.toStdString();
    }
    EXPECT_TRUE(UserDoor::shown().isEmpty()) << prompts().join('\n').toStdString();
}

// "Neu" is dated 5 March, so it is saved between "Elternabend" (4th) and "Sportfest" (6th).
INSTANTIATE_TEST_SUITE_P(
    KeyTable, TfrmDatenblattKeys,
    ::testing::Values(KeyCase{Qt::Key_F4, "browse", "insert", true, "", ""},
                      KeyCase{Qt::Key_F4, "edit", "edit", true, "Sportfest!", ""},
                      KeyCase{Qt::Key_F4, "insert", "insert", true, "Neu", ""},
                      KeyCase{Qt::Key_F7, "edit", "edit", true, "Sportfest!", ""},
                      KeyCase{Qt::Key_F8, "browse", "edit", true, "Sportfest", ""},
                      KeyCase{Qt::Key_F8, "edit", "edit", true, "Sportfest!", ""},
                      KeyCase{Qt::Key_F8, "insert", "insert", true, "Neu", ""},
                      KeyCase{Qt::Key_F9, "browse", "browse", true, "Sportfest", ""},
                      KeyCase{Qt::Key_F9, "edit", "browse", true, "Sportfest!", "Sportfest!"},
                      KeyCase{Qt::Key_F9, "insert", "browse", true, "Neu", "Neu"},
                      KeyCase{Qt::Key_Escape, "browse", "browse", false, "Sportfest", ""},
                      KeyCase{Qt::Key_Escape, "edit", "edit", true, "Sportfest!", ""},
                      KeyCase{Qt::Key_Escape, "insert", "insert", true, "Neu", ""},
                      KeyCase{Qt::Key_PageDown, "browse", "browse", true, "Konzert", ""},
                      KeyCase{Qt::Key_PageDown, "edit", "browse", true, "Konzert", "Sportfest!"},
                      KeyCase{Qt::Key_PageDown, "insert", "browse", true, "Sportfest", "Neu"},
                      KeyCase{Qt::Key_PageUp, "browse", "browse", true, "Elternabend", ""},
                      KeyCase{Qt::Key_PageUp, "edit", "browse", true, "Elternabend", "Sportfest!"},
                      KeyCase{Qt::Key_PageUp, "insert", "browse", true, "Elternabend", "Neu"}));

TEST_F(TfrmDatenblattTest, EnterMovesToTheNextFieldExceptInTheMemos)
{
    sheet->dbEreignis->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(sheet->dbStartDate->isAncestorOf(sheet->focusWidget()));
    press(Qt::Key_Return);
    EXPECT_TRUE(sheet->dbStartTime->isAncestorOf(sheet->focusWidget()));

    // In the description Return breaks the line instead, and what is typed reaches the Bemerkung
    // field without a separate commit.
    sheet->dbBemerkung->setFocus();
    type(sheet->dbBemerkung, "Zeile 1");
    press(Qt::Key_Return);
    type(sheet->dbBemerkung, "Zeile 2");
    EXPECT_EQ(sheet->focusWidget(), sheet->dbBemerkung);
    EXPECT_EQ(fieldText("Bemerkung"), "Zeile 1\nZeile 2");
}

TEST_F(TfrmDatenblattTest, PageKeysInACategoryBoxMoveWithoutChangingTheNextEvent)
{
    sheet->dbKategorie->setFocus();
    ASSERT_GE(sheet->dbKategorie->count(), 3);
    // Page Down in the category box moves to the next event, Konzert, rather than the next
    // category, and starts no edit; the box then shows Konzert's "Musik".
    press(Qt::Key_PageDown, sheet->dbKategorie);
    EXPECT_EQ(fieldText("Ereignis"), "Konzert");
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_EQ(fieldText("Kategorie"), "Musik");
    EXPECT_EQ(sheet->dbKategorie->currentText(), "Musik");

    press(Qt::Key_PageUp, sheet->dbKategorie);
    EXPECT_EQ(fieldText("Ereignis"), "Sportfest");
    EXPECT_EQ(fieldText("Kategorie"), "Sport");
    EXPECT_EQ(table().state(), DatasetState::Browse);
}

TEST_F(TfrmDatenblattTest, ShorthandDateEntrySetsTheDateAndItsWeekday)
{
    sheet->dbStartDate->setFocus();
    sheet->dbStartDate->lineEdit()->clear();
    // Shorthand "12" gives a day of the current month under the fixed clock, 12 March 2024, a
    // Tuesday of week 11; typing alone already puts the row in edit.
    type(sheet->dbStartDate->lineEdit(), "12");
    EXPECT_EQ(table().state(), DatasetState::Edit);
    press(Qt::Key_Return, sheet->dbStartDate->lineEdit());
    EXPECT_EQ(fieldDate("Startdatum"), QDate(2024, 3, 12));
    EXPECT_EQ(sheet->lbSTag->text(), "Di");
    EXPECT_EQ(sheet->lbKW->text(), "KW  11");

    // No date: refused at the field, the date entered before stays, and so does the typed
    // text, for correcting it.
    sheet->dbStartDate->lineEdit()->clear();
    type(sheet->dbStartDate->lineEdit(), "3113");
    // commit() takes the text as leaving the field would.
    sheet->dbStartDate->commit();
    EXPECT_EQ(fieldDate("Startdatum"), QDate(2024, 3, 12));
    EXPECT_EQ(sheet->dbStartDate->lineEdit()->text(), "3113");
    // Beside text that is no date stands no weekday or week of the old date, until the text
    // is corrected, also to that same date.
    EXPECT_EQ(sheet->lbSTag->text(), "");
    EXPECT_EQ(sheet->lbKW->text(), "KW");
    sheet->dbStartDate->lineEdit()->clear();
    type(sheet->dbStartDate->lineEdit(), "12.03.2024");
    sheet->dbStartDate->commit();
    EXPECT_EQ(sheet->lbSTag->text(), "Di");
    EXPECT_EQ(sheet->lbKW->text(), "KW  11");
}

// The weekdays beside both dates and the start's calendar week follow what the date fields show,
// however the date got there. The sheet starts on "Sportfest", Wednesday 6 March 2024, no end.
TEST_F(TfrmDatenblattTest, WeekdaysAndWeekFollowEveryWayOfEnteringADate)
{
    // Each entry clears the date's text, types the new text and leaves with a key, Tab by default,
    // so the text is taken as the focus moves away.
    const auto retype = [this](NullableDateEdit* field, const QString& text, int key) {
        field->setFocus();
        field->lineEdit()->clear();
        type(field->lineEdit(), text);
        press(key, field->lineEdit());
    };
    const auto start = [this, retype](const QString& text, int key = Qt::Key_Tab) {
        retype(sheet->dbStartDate, text, key);
    };
    const auto end = [this, retype](const QString& text, int key = Qt::Key_Tab) {
        retype(sheet->dbEndDate, text, key);
    };
    // A way of entering a date and the labels it must leave: start weekday, end weekday, and the
    // start's week.
    struct Case {
        const char* name;
        std::function<void()> enter;
        const char* startDay;
        const char* endDay;
        const char* week;
    };
    // Worked dates: 15 January 2027 is a Friday in ISO week 2, 16 January a Saturday, 17 January a
    // Sunday and 9 March 2024 a Saturday. An end date changes only the end weekday; the week
    // follows the start alone.
    const Case cases[] = {
        {"start typed, Tab", [&] { start("15.01.2027"); }, "Fr", "", "KW  2"},
        {"start typed, Return", [&] { start("15.01.2027", Qt::Key_Return); }, "Fr", "", "KW  2"},
        {"start in shorthand, Tab", [&] { start("12"); }, "Di", "", "KW  11"},
        {"end typed, Tab", [&] { end("17.01.2027"); }, "Mi", "So", "KW  10"},
        {"end picked in the calendar",
         [&] {
             // The calendar's clicked signal is emitted directly, as a click on 9 March would emit
             // it.
             sheet->dbEndDate->showCalendar();
             emit sheet->dbEndDate->calendar()->clicked(QDate(2024, 3, 9));
         },
         "Mi", "Sa", "KW  10"},
        {"start typed, Tab, saved with F9",
         [&] {
             start("15.01.2027");
             press(Qt::Key_F9, sheet->dbEreignis);
         },
         "Fr", "", "KW  2"},
        {"refused text corrected",
         [&] {
             start("3113");
             start("15.01.2027");
         },
         "Fr", "", "KW  2"},
        {"refused text standing", [&] { start("3113"); }, "", "", "KW"},
        {"both typed, saved, then away and back",
         [&] {
             start("15.01.2027");
             end("16.01.2027");
             press(Qt::Key_F9, sheet->dbEreignis);
             // Moving the list away and back makes the sheet show the saved row anew, so the
             // labels come from the stored dates.
             TableModel list(&table());
             const int row = list.currentRow();
             list.setCurrentRow(row == 0 ? 1 : 0);
             list.setCurrentRow(row);
         },
         "Fr", "Sa", "KW  2"},
        {"typed, saved, then duplicated",
         [&] {
             start("15.01.2027");
             press(Qt::Key_F9, sheet->dbEreignis);
             // Duplicating with the same date opens a new row carrying the saved start date.
             sheet->mnuCopyGDatumClick(sheet->mnuCopyGDatum);
         },
         "Fr", "", "KW  2"},
    };
    // Focus-dependent steps, such as Tab taking a typed date, need the sheet to be the active
    // window, so it is activated and awaited first.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts alike: any pending row is cancelled, and the cursor stands on
        // Sportfest with start 6 March and no end date, written straight through the table.
        table().cancel();
        gotoTitle(QStringLiteral("Sportfest"));
        table().edit();
        table().fieldByName("Startdatum").setAsDateTime(DateTimeValue::fromDate(QDate(2024, 3, 6)));
        table().fieldByName("Enddatum").clear();
        table().post();
        Qxdate::setLastEnteredDate(QDate()); // shorthand counts from today again
        c.enter();
        EXPECT_EQ(sheet->lbSTag->text(), c.startDay);
        EXPECT_EQ(sheet->lbETag->text(), c.endDay);
        EXPECT_EQ(sheet->lbKW->text(), c.week);
    }
}

// Every way the tests try to save the pending edit or leave the event.
enum class SaveBy { F9, Post, Next, Prior, CloseAnsweringYes, ListMove, PageDown, PageUp, Filter };

// One unreadable text in one date or time field, the way of saving it and the message expected. It
// also holds the correction that then lets F9 save, and what the field shows afterwards.
struct UnreadableCase {
    const char* name;
    bool newEvent;
    bool alone; // the typed text is the edit's only change
    const char* field;
    QString typed;
    const char* message; // names the field and says what the text is not
    SaveBy save;
    QString corrected;
    QString shownAfterSave;
};

// Lets googletest name a failing parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const UnreadableCase& c, std::ostream* out)
{
    *out << c.name;
}

class TfrmDatenblattUnreadable : public TfrmDatenblattTest,
                                 public ::testing::WithParamInterface<UnreadableCase> {
  protected:
    // Any name other than the first three gives the end time editor.
    NullableEdit* entry(const std::string& field) const
    {
        if (field == "Startdatum")
            return sheet->dbStartDate;
        if (field == "Startzeit")
            return sheet->dbStartTime;
        if (field == "Enddatum")
            return sheet->dbEndDate;
        return sheet->dbEndTime;
    }

    void save(SaveBy way, QWidget* focus)
    {
        switch (way) {
        case SaveBy::F9:
            press(Qt::Key_F9, focus);
            break;
        case SaveBy::Post:
            sheet->dbNav->click(DBNavigator::Post);
            break;
        case SaveBy::Next:
            // Next and Prior are clicked with the mouse on the navigator's buttons, unlike Post,
            // which uses the navigator's own click.
            QTest::mouseClick(sheet->dbNav->button(DBNavigator::Next), Qt::LeftButton);
            break;
        case SaveBy::Prior:
            QTest::mouseClick(sheet->dbNav->button(DBNavigator::Prior), Qt::LeftButton);
            break;
        case SaveBy::CloseAnsweringYes:
            UserDoor::queueAnswer(true);
            sheet->close();
            break;
        case SaveBy::ListMove: {
            // As the main window's list moves: an error ends the move.
            TableModel list(&table());
            // DataActions::run must report the failed save with false; the pending edit stays.
            EXPECT_FALSE(DataActions::run(sheet.get(), [&list] { list.setCurrentRow(0); }));
            break;
        }
        case SaveBy::PageDown:
            press(Qt::Key_PageDown, focus);
            break;
        case SaveBy::PageUp:
            press(Qt::Key_PageUp, focus);
            break;
        case SaveBy::Filter:
            // As a command of the main window that saves the pending edit first.
            EXPECT_FALSE(DataActions::run(sheet.get(), [] { dmData->setDBFilter("Kategorie='Sport'"); }));
            // The filter must not be set when the save before it failed.
            EXPECT_EQ(dmData->DBFilter(), "");
            break;
        }
    }
};

// Text in a date or time field that reads as no value is never saved as the value the field
// had before, nor dropped when it is the only change: every way of saving or leaving the event
// refuses with a message naming the field, the row stays in edit with the typed text, and the
// focus goes into the field. Corrected, the event saves.
TEST_P(TfrmDatenblattUnreadable, BlocksTheSaveNamesTheFieldAndKeepsTheEdit)
{
    const UnreadableCase& c = GetParam();
    sheet->dbEreignis->setFocus();
    if (c.newEvent)
        press(Qt::Key_F4);
    // The title expected afterwards: blank for a new event unless text is typed.
    QString title = c.newEvent ? "" : "Sportfest";
    // Unless the date text is to be the only change, the title gets text too, so both kinds of
    // pending edit are covered.
    if (!c.alone) {
        type(sheet->dbEreignis, c.newEvent ? "Projekttag" : " 2024");
        title = c.newEvent ? "Projekttag" : "Sportfest 2024";
    }
    // Taken before the date text is typed; the refused save must leave this value in the field.
    const QDate startBefore = fieldDate("Startdatum");
    NullableEdit* field = entry(c.field);
    QLineEdit* line = field->lineEdit();
    line->setFocus();
    // Select all, so the typed text replaces what the editor showed.
    line->selectAll();
    type(line, c.typed);
    const DatasetState editing = table().state();
    // Typing into the date or time editor alone must already put the row into edit or insert.
    ASSERT_NE(editing, DatasetState::Browse);
    // Prompts from typing are dropped, so only those of the save attempt are checked.
    UserDoor::clear();

    save(c.save, line);

    ASSERT_FALSE(UserDoor::shown().isEmpty());
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_EQ(UserDoor::lastShown().text, QString::fromUtf8(c.message) +
                                              "\n\nDas Ereignis wurde nicht gespeichert. "
                                              "Bitte korrigieren Sie die Eingabe.");
    // A refused save keeps the row as it was: the same state, no new row, the title typed so far
    // and the old start date.
    EXPECT_EQ(table().state(), editing);
    EXPECT_EQ(table().recordCount(), 3);
    EXPECT_EQ(fieldText("Ereignis"), title);
    EXPECT_EQ(fieldDate("Startdatum"), startBefore);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(line->text(), c.typed);
    // The focus must return to the line with the refused text so the user can correct it.
    EXPECT_EQ(sheet->focusWidget(), line);

    line->selectAll();
    // An empty correction clears the field with Backspace, which suits the end fields that may
    // stay empty.
    if (c.corrected.isEmpty())
        press(Qt::Key_Backspace, line);
    else
        type(line, c.corrected);
    UserDoor::clear();
    press(Qt::Key_F9, line);
    EXPECT_TRUE(UserDoor::shown().isEmpty()) << prompts().join('\n').toStdString();
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_EQ(fieldText("Ereignis"), title);
    // A new event adds a fourth row; an edited one keeps three.
    EXPECT_EQ(table().recordCount(), c.newEvent ? 4 : 3);
    EXPECT_EQ(line->text(), c.shownAfterSave);
}

// Message for a start date whose text is no date; several cases share it.
const char* const NoStartDate = "Im Feld „Beginn (Datum)“ steht „31.02.2026“. Das ist kein gültiges Datum.";

INSTANTIATE_TEST_SUITE_P(
    DateAndTimeFields, TfrmDatenblattUnreadable,
    ::testing::Values(
        UnreadableCase{"new event, start date, F9", true, false, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::F9, "28.02.2026", "28.02.2026"},
        UnreadableCase{"start date, post button", false, false, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::Post, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start time, closing", false, false, "Startzeit", "25:70",
                       "Im Feld „Beginn (Uhrzeit)“ steht „25:70“. Das ist keine gültige Uhrzeit (SS:MM).",
                       SaveBy::CloseAnsweringYes, "19:30", "19:30"},
        UnreadableCase{"end date, list", false, false, "Enddatum", "32.13.2024",
                       "Im Feld „Ende (Datum)“ steht „32.13.2024“. Das ist kein gültiges Datum.",
                       SaveBy::ListMove, "", ""},
        UnreadableCase{"end time, next event", false, false, "Endzeit", "12:99",
                       "Im Feld „Ende (Uhrzeit)“ steht „12:99“. Das ist keine gültige Uhrzeit (SS:MM).",
                       SaveBy::PageDown, "21:00", "21:00"},
        UnreadableCase{"new event, end time, F9", true, false, "Endzeit", "abc",
                       "Im Feld „Ende (Uhrzeit)“ steht „abc“. Das ist keine gültige Uhrzeit (SS:MM).",
                       SaveBy::F9, "", ""},
        UnreadableCase{"start date alone, next button", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::Next, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start date alone, prior button", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::Prior, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start date alone, list", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::ListMove, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start date alone, page down", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::PageDown, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start date alone, page up", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::PageUp, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start date alone, closing", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::CloseAnsweringYes, "07.03.2024", "07.03.2024"},
        UnreadableCase{"start date alone, filter", false, true, "Startdatum", "31.02.2026", NoStartDate,
                       SaveBy::Filter, "07.03.2024", "07.03.2024"},
        UnreadableCase{"end time alone, next button", false, true, "Endzeit", "12:99",
                       "Im Feld „Ende (Uhrzeit)“ steht „12:99“. Das ist keine gültige Uhrzeit (SS:MM).",
                       SaveBy::Next, "21:00", "21:00"}));

TEST_F(TfrmDatenblattTest, TypedTextNotYetTakenGoesToItsOwnEventWhenMoving)
{
    sheet->dbStartDate->setFocus();
    sheet->dbStartDate->lineEdit()->clear();
    type(sheet->dbStartDate->lineEdit(), "0703");
    sheet->dbKategorie->setFocus();
    sheet->dbKategorie->lineEdit()->clear();
    type(sheet->dbKategorie->lineEdit(), "Turnier");
    // Text typed into the date and the category but not yet taken goes with the row it was typed
    // in. Page Down saves Sportfest with 7 March and "Turnier", then moves to Konzert, whose
    // fields stay as they were.
    press(Qt::Key_PageDown, sheet->dbKategorie);

    EXPECT_EQ(fieldText("Ereignis"), "Konzert");
    EXPECT_EQ(fieldDate("Startdatum"), QDate(2024, 3, 8));
    EXPECT_EQ(fieldText("Kategorie"), "Musik");
    gotoTitle("Sportfest");
    EXPECT_EQ(fieldDate("Startdatum"), QDate(2024, 3, 7));
    EXPECT_EQ(fieldText("Kategorie"), "Turnier");
}

TEST_F(TfrmDatenblattTest, CategoryBoxOffersTheListAsLoadedByExecuteAndGrowsItWithNewEntries)
{
    // Kategos as loaded when SetUp ran execute; the box must list exactly these.
    const QStringList loaded = QXZeitbuchObj->Kategos.items();
    QStringList items;
    for (int i = 0; i < sheet->dbKategorie->count(); ++i)
        items.append(sheet->dbKategorie->itemText(i));
    EXPECT_EQ(items, loaded);
    EXPECT_EQ(sheet->dbKategorie->maxVisibleItems(), 25);

    // Adding to Kategos while the sheet is open leaves the box unchanged until the next execute.
    QXZeitbuchObj->Kategos.add("Projektwoche");
    EXPECT_EQ(sheet->dbKategorie->count(), loaded.size());
    EXPECT_EQ(sheet->dbKategorie->currentText(), "Sport");

    sheet->dbKategorie->setFocus();
    sheet->dbKategorie->lineEdit()->clear();
    type(sheet->dbKategorie->lineEdit(), "sport");
    // "sport" is saved as typed, yet Kategos gains nothing: the count stays one above the loaded
    // list, that one being Projektwoche.
    press(Qt::Key_F9, sheet->dbKategorie);
    EXPECT_EQ(fieldText("Kategorie"), "sport");
    EXPECT_EQ(QXZeitbuchObj->Kategos.count(), loaded.size() + 1);

    sheet->dbKategorie->lineEdit()->clear();
    type(sheet->dbKategorie->lineEdit(), "Zirkusprojekt");
    EXPECT_FALSE(QXZeitbuchObj->Kategos.contains("Zirkusprojekt")); // not while typing
    press(Qt::Key_F9, sheet->dbKategorie);
    EXPECT_TRUE(QXZeitbuchObj->Kategos.contains("Zirkusprojekt"));
    // Only the saved text is added, not a prefix typed on the way.
    EXPECT_FALSE(QXZeitbuchObj->Kategos.contains("Zirkus"));

    // execute reloads the box, so both additions now appear, and the current text follows the
    // saved category.
    sheet->execute();
    EXPECT_EQ(sheet->dbKategorie->count(), loaded.size() + 2);
    EXPECT_EQ(sheet->dbKategorie->currentText(), "Zirkusprojekt");
}

// Whether the copy keeps the original's start date, and the date the copy is then expected to
// have.
struct DuplicateCase {
    bool sameDate;
    QDate expected;
};

class TfrmDatenblattDuplicate : public TfrmDatenblattTest,
                                public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(TfrmDatenblattDuplicate, CopiesTheEventIntoANewUnsavedRow)
{
    // ADatum is 1 January, yet the copy with a new date gets 5 March, the fixed clock's day, so
    // that date does not come from ADatum.
    QXZeitbuchObj->ADatum = DateTimeValue::fromDate(QDate(2024, 1, 1));
    gotoTitle("Elternabend");
    const QString originalId = fieldText("ID");
    // The menu item passed as sender chooses the copy's date.
    sheet->mnuCopyGDatumClick(GetParam().sameDate ? sheet->mnuCopyGDatum : sheet->mnuCopyNDatum);

    EXPECT_EQ(table().state(), DatasetState::Insert);
    EXPECT_EQ(sheet->windowTitle(), "Neuer Eintrag");
    EXPECT_EQ(fieldDate("Startdatum"), GetParam().expected);
    EXPECT_EQ(sheet->dbStartDate->value(), GetParam().expected);
    EXPECT_EQ(fieldText("Ereignis"), "Elternabend");
    EXPECT_EQ(fieldText("Bemerkung"), "Alle Eltern");
    EXPECT_EQ(fieldText("Text"), "Elternabend");
    EXPECT_EQ(fieldText("Kategorie"), "Schule");
    EXPECT_EQ(fieldText("Ort"), "Aula");
    EXPECT_TRUE(table().fieldByName("Internet").asBoolean());
    // The copy takes title, texts, category, place and Internet, but not the mark or the start
    // time, and it gets a new ID.
    EXPECT_FALSE(table().fieldByName("M").asBoolean());
    EXPECT_TRUE(table().fieldByName("Startzeit").isNull());
    EXPECT_NE(fieldText("ID"), originalId);

    // Saving the copy leaves the original row as it was, found again by its old ID.
    press(Qt::Key_F9, sheet->dbEreignis);
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_EQ(table().recordCount(), 4);
    ASSERT_TRUE(table().locate("ID", originalId));
    EXPECT_EQ(fieldText("Ereignis"), "Elternabend");
    EXPECT_EQ(fieldDate("Startdatum"), QDate(2024, 3, 4));
    EXPECT_TRUE(table().fieldByName("M").asBoolean());
}

INSTANTIATE_TEST_SUITE_P(SameAndOtherDate, TfrmDatenblattDuplicate,
                         ::testing::Values(DuplicateCase{true, QDate(2024, 3, 4)},
                                           DuplicateCase{false, QDate(2024, 3, 5)}));

// How the sheet was changed, the answer to the save question, and what must follow.
struct CloseCase {
    std::string change; // "edit": title changed; "new": a new event with a description only
    bool answerYes;
    bool visible;
    std::string after;
    QString stored;
    int count;
};

class TfrmDatenblattClose : public TfrmDatenblattTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TfrmDatenblattClose, AsksBeforeClosingWithChanges)
{
    // In the table below, a "new" row with only a description is discarded on No; its Yes case
    // fails and has its own test.
    const CloseCase& c = GetParam();
    if (c.change == "edit") {
        type(sheet->dbEreignis, "!");
    } else {
        press(Qt::Key_F4, sheet->dbEreignis);
        type(sheet->dbBemerkung, "Busfahrt um 8 Uhr");
    }
    // The save question comes with a beep; the count proves exactly one.
    const int beeps = QXSystemBeepCount();
    UserDoor::queueAnswer(c.answerYes);
    sheet->btClose->click();

    ASSERT_GE(UserDoor::shown().size(), 1);
    // The question is the first prompt; a failed save could add more after it.
    const UserDoor::Prompt question = UserDoor::shown().first();
    EXPECT_EQ(question.kind, PromptKind::YesNo);
    EXPECT_EQ(question.title, "Datenbank");
    EXPECT_EQ(question.text, SaveQuestion);
    EXPECT_EQ(QXSystemBeepCount(), beeps + 1);
    EXPECT_EQ(sheet->isVisible(), c.visible);
    EXPECT_STREQ(stateName(table().state()), c.after.c_str());
    EXPECT_EQ(table().recordCount(), c.count);
    if (!c.stored.isEmpty()) {
        EXPECT_TRUE(exists(c.stored));
    }
}

INSTANTIATE_TEST_SUITE_P(SaveDiscardFail, TfrmDatenblattClose,
                         ::testing::Values(CloseCase{"edit", true, false, "browse", "Sportfest!", 3},
                                           CloseCase{"edit", false, false, "browse", "Sportfest", 3},
                                           CloseCase{"new", false, false, "browse", "", 3}));

TEST_F(TfrmDatenblattTest, FailedSaveOnCloseSaysSoAndKeepsTheEdit)
{
    // A new row with only a description: saving it fails, and the error names the Ereignis field.
    press(Qt::Key_F4, sheet->dbEreignis);
    type(sheet->dbBemerkung, "Busfahrt um 8 Uhr");
    UserDoor::queueAnswer(true);
    // close() returns false while the save fails, and two prompts are recorded: the question, then
    // the error.
    EXPECT_FALSE(sheet->close());

    const QStringList shown = prompts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith(PromptKind::Error + QStringLiteral(": ")));
    EXPECT_TRUE(shown[1].contains("Ereignis")) << shown[1].toStdString();
    EXPECT_EQ(sheet->dbBemerkung->toPlainText(), "Busfahrt um 8 Uhr");
    EXPECT_EQ(fieldText("Bemerkung"), "Busfahrt um 8 Uhr");

    // With a title, the same close saves and the count grows to 4.
    type(sheet->dbEreignis, "Ausflug");
    UserDoor::queueAnswer(true);
    EXPECT_TRUE(sheet->close());
    EXPECT_EQ(table().recordCount(), 4);
}

TEST_F(TfrmDatenblattTest, ClosingWithoutChangesAsksNothing)
{
    // Escape in browse with nothing changed hides the sheet at once, asking nothing; execute shows
    // it again on the same event.
    press(Qt::Key_Escape, sheet->dbEreignis);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    sheet->execute();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->dbEreignis->text(), "Sportfest");
}

TEST_F(TfrmDatenblattTest, NavigatorDeletesOnlyAfterConfirmation)
{
    // Declining the delete question leaves all 3 events.
    UserDoor::queueAnswer(false);
    sheet->dbNav->click(DBNavigator::Delete);
    EXPECT_EQ(table().recordCount(), 3);
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::shown().first().text, "Datensatz löschen?");

    UserDoor::queueAnswer(true);
    sheet->dbNav->click(DBNavigator::Delete);
    EXPECT_EQ(table().recordCount(), 2);
    EXPECT_FALSE(exists("Sportfest"));
    // After deleting, the editor shows whichever row the cursor moved to.
    EXPECT_EQ(sheet->dbEreignis->text(), fieldText("Ereignis"));
}

TEST_F(TfrmDatenblattTest, NavigatorButtonsFollowTheRowState)
{
    DBNavigator& nav = *sheet->dbNav;
    // One character per navigator button, in button order: 1 enabled, 0 disabled.
    const auto enabled = [&nav] {
        QString flags;
        for (int b = 0; b < DBNavigator::ButtonCount; ++b)
            flags += nav.button(static_cast<DBNavigator::Button>(b))->isEnabled() ? '1' : '0';
        return flags;
    };
    EXPECT_EQ(enabled(), "111100"); // prior, next, insert, delete, post, cancel
    type(sheet->dbEreignis, "!");
    EXPECT_EQ(enabled(), "111111");
    // Cancel restores Sportfest; Next then reaches Konzert, the last row, where Next is off.
    nav.click(DBNavigator::Cancel);
    EXPECT_EQ(fieldText("Ereignis"), "Sportfest");
    EXPECT_EQ(sheet->dbEreignis->text(), "Sportfest");
    nav.click(DBNavigator::Next);
    EXPECT_EQ(enabled(), "101100");
}

TEST_F(TfrmDatenblattTest, DescriptionTabsShowOneMemoEach)
{
    gotoTitle("Elternabend");
    EXPECT_TRUE(sheet->dbBemerkung->isVisible());
    EXPECT_FALSE(sheet->dbText->isVisible());
    // Tab 1 shows the short-text memo and changes the label above it; tab 0 shows the description
    // again.
    sheet->tabHJ->setCurrentIndex(1);
    EXPECT_FALSE(sheet->dbBemerkung->isVisible());
    EXPECT_TRUE(sheet->dbText->isVisible());
    EXPECT_EQ(sheet->dbText->toPlainText(), "Elternabend");
    EXPECT_EQ(sheet->lbBeschreibung->text(), "Kurzbeschreibung (für Listen und Tabellen)");
    sheet->tabHJ->setCurrentIndex(0);
    EXPECT_EQ(sheet->lbBeschreibung->text(), "Beschreibung");
}

TEST_F(TfrmDatenblattTest, CaptionTellsReadOnlyAndDocumentsFollowTheEvent)
{
    // ReadOnly is read on execute and shown in the title.
    QXProgObj->ReadOnly = true;
    sheet->execute();
    EXPECT_EQ(sheet->windowTitle(), "Ereignis (schreibgeschützt)");

    QString id = fieldText("ID");
    // The documents folder is named after the event's ID without braces and changes with the
    // cursor.
    id.remove('{').remove('}');
    EXPECT_EQ(sheet->tbsDokumente->documents().docDirName(), id);
    sheet->dbNav->click(DBNavigator::Prior);
    EXPECT_NE(sheet->tbsDokumente->documents().docDirName(), id);
}

TEST_F(TfrmDatenblattTest, FileDroppedOnAnEditorSavesTheNewEventAndLeavesTheTextAlone)
{
    press(Qt::Key_F4, sheet->dbEreignis);
    type(sheet->dbEreignis, "Ausflug");
    // The mime data carries the path as text too, so a memo that took the drop as text would show
    // the path.
    const QString file = temp.write("Programm.pdf", "%PDF-1.4");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    mime.setText(file);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drag enter must be accepted before the drop is sent, as in a real drag.
    QCoreApplication::sendEvent(sheet->dbBemerkung->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QCoreApplication::sendEvent(sheet->dbBemerkung->viewport(), &drop);

    EXPECT_TRUE(drop.isAccepted());
    // The drop saves the new event: browse, four rows, and the description stays empty and null.
    EXPECT_EQ(table().state(), DatasetState::Browse);
    EXPECT_EQ(table().recordCount(), 4);
    EXPECT_EQ(fieldText("Ereignis"), "Ausflug");
    EXPECT_TRUE(sheet->dbBemerkung->toPlainText().isEmpty());
    EXPECT_TRUE(table().fieldByName("Bemerkung").isNull());
}

// A text longer than its field, pasted into the sheet, is refused whole with a message naming the
// field as the sheet labels it; the event keeps its text and nothing is cut to fit.
TEST_F(TfrmDatenblattTest, PastedTextTooLongForItsFieldIsRefusedWithTheFieldNamed)
{
    // length characters, an emoji counted as one as the fields count it
    const auto longText = [](qsizetype length) {
        // Worked: the pattern is 12 characters counting the emoji as one. For 151 it repeats 12
        // times, making 144 characters, and 7 x's make 151.
        const QString pattern = QStringLiteral("Grüße <&> \U0001F600\n");
        QString text;
        while (codePointCount(text) + codePointCount(pattern) <= length)
            text += pattern;
        return text + QString(length - codePointCount(text), QLatin1Char('x'));
    };
    // Each editor with its field and a length one over the limit the message names: 150, 80, 40
    // and EventTable::MaxMemoLength.
    const struct {
        const char* label;
        QLineEdit* line; // null: the description memo
        const char* field;
        qsizetype length;
        qsizetype allowed;
    } cases[] = {
        {"Ereignis", sheet->dbEreignis, "Ereignis", 151, 150},
        {"Kategorie", sheet->dbKategorie->lineEdit(), "Kategorie", 81, 80},
        {"Ort", sheet->dbOrt->lineEdit(), "Ort", 41, 40},
        {"Beschreibung", nullptr, "Bemerkung", EventTable::MaxMemoLength + 1, EventTable::MaxMemoLength},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UserDoor::clear();
        const QString before = fieldText(c.field);
        // A long text is counted in characters: the memo's is of emoji, two UTF-16 units each.
        QGuiApplication::clipboard()->setText(c.line ? longText(c.length)
                                                     : QStringLiteral("\U0001F600").repeated(c.length));
        QWidget* editor = c.line ? static_cast<QWidget*>(c.line) : sheet->dbBemerkung;
        if (c.line) {
            c.line->selectAll();
            // Select all and paste, so the whole field would be replaced by the long text.
            c.line->paste();
        } else {
            sheet->dbBemerkung->selectAll();
            sheet->dbBemerkung->paste();
        }
        // F9 tries to save; processEvents runs anything queued by the paste or the save before the
        // prompts are counted.
        press(Qt::Key_F9, editor);
        QCoreApplication::processEvents();

        const QStringList shown = prompts();
        // Exactly one prompt: the refusal, with no later save error.
        ASSERT_EQ(shown.size(), 1) << shown.join('\n').left(500).toStdString();
        EXPECT_EQ(shown[0], PromptKind::Error + QStringLiteral(": Der Text für das Feld „%1“ ist zu lang: %2 Zeichen, "
                                                               "erlaubt sind höchstens %3.")
                                                    .arg(QString::fromUtf8(c.label))
                                                    .arg(c.length)
                                                    .arg(c.allowed));
        // cancel ends the edit, so the next case starts in browse from the stored text.
        table().cancel();
        QCoreApplication::processEvents();
        EXPECT_EQ(table().state(), DatasetState::Browse);
        EXPECT_EQ(fieldText(c.field), before);
        EXPECT_EQ(c.line ? c.line->text() : sheet->dbBemerkung->toPlainText(), before);
    }
    // No case added a row.
    EXPECT_EQ(table().recordCount(), 3);
}

TEST_F(TfrmDatenblattTest, TypedPlaceTooLongIsRefusedWhenTakenAndStaysForCorrecting)
{
    const QString before = fieldText("Ort");
    // The old place plus more text, over the 40 characters the field allows.
    const QString typed = before + QStringLiteral(" und Flur im zweiten Stock, Raum 214 links");
    ASSERT_GT(typed.size(), 40);
    sheet->dbOrt->setFocus();
    sheet->dbOrt->lineEdit()->clear();
    type(sheet->dbOrt->lineEdit(), typed);
    UserDoor::clear();
    sheet->commitEditors(); // as leaving the box does
    QCoreApplication::processEvents();

    EXPECT_EQ(prompts(), QStringList{PromptKind::Error + QStringLiteral(": Der Text für das Feld „Ort“ ist zu lang: "
                                                                        "%1 Zeichen, erlaubt sind höchstens 40.")
                                                             .arg(typed.size())});
    // The field keeps its old place while the box keeps the typed text for correcting.
    EXPECT_EQ(fieldText("Ort"), before);
    EXPECT_EQ(sheet->dbOrt->currentText(), typed); // not in the clipboard: it must not vanish
}

// An edit writes the part of the description that the user changed; every other character stays
// as it was stored: line ends of every kind, a non-breaking space, a line separator, an emoji, even
// a vertical tab and a control character that entry would not take (stored by an older version).
TEST_F(TfrmDatenblattTest, AnEditKeepsEveryCharacterOfTheDescriptionTheUserDidNotTouch)
{
    // Stored straight through the table, past the sheet's entry checks, which is how the control
    // characters get in.
    const QString stored = QStringLiteral("Grüße\u00A0an\u2028alle \U0001F600\r\nZeile 2\rZeile 3\nZeile 4\u2029"
                                          "Zeile\v5\x01 Ende");
    QPlainTextEdit* memo = sheet->dbBemerkung;
    // Places the cursor right after the found text: clearSelection keeps the cursor at the match's
    // end.
    const auto placeAfter = [memo](const QString& text) {
        QTextCursor found = memo->document()->find(text);
        ASSERT_FALSE(found.isNull());
        found.clearSelection();
        memo->setTextCursor(found);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
        QString bemerkung;
        QString text;
    } cases[] = {
        {"typed at the end", [&] { memo->moveCursor(QTextCursor::End); type(memo, "!"); }, stored + "!", ""},
        {"typed at the start", [&] { memo->moveCursor(QTextCursor::Start); type(memo, "Liebe "); },
         "Liebe " + stored, ""},
        {"a word replaced", [&] { memo->setTextCursor(memo->document()->find("alle")); type(memo, "ihr"); },
         QString(stored).replace("alle", "ihr"), ""},
        // The new line feed must not become one line end with the carriage return before it.
        {"a line after a lone carriage return", [&] { placeAfter("Zeile 2"); press(Qt::Key_Return, memo); },
         QString(stored).replace("Zeile 2\rZeile 3", "Zeile 2\n\nZeile 3"), ""},
        {"the title changed", [&] { type(sheet->dbEreignis, "!"); }, stored, ""},
        {"the short description changed",
         [&] {
             // The short-description memo is on tab 1, so that tab is shown before typing and tab
             // 0 is restored after.
             sheet->tabHJ->setCurrentIndex(1);
             type(sheet->dbText, "kurz");
             sheet->tabHJ->setCurrentIndex(0);
         },
         stored, "kurz"},
    };
    // Each case stores the text anew, edits it through the sheet and saves with F9. It then
    // restores the title and short text so the next case starts alike.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table().edit();
        table().fieldByName("Bemerkung").setAsString(stored);
        table().post();
        // Five blocks show the memo holds the stored text as loaded before the edit begins.
        ASSERT_EQ(memo->document()->blockCount(), 5);
        memo->setFocus();
        c.edit();
        press(Qt::Key_F9, memo);
        EXPECT_EQ(table().state(), DatasetState::Browse);
        EXPECT_EQ(fieldText("Bemerkung"), c.bemerkung);
        EXPECT_EQ(fieldText("Text"), c.text);
        table().edit();
        table().fieldByName("Ereignis").setAsString("Sportfest");
        table().fieldByName("Text").clear();
        table().post();
    }
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('\n').toStdString();
}

// Vertical tab and form feed, Word's manual line and page breaks, enter as line feeds however they
// come (pasted, from an input method), and the editor shows the line breaks the field took; so does
// Shift+Enter, which the editor itself would make a line separator.
TEST_F(TfrmDatenblattTest, LineBreaksOfWordAndShiftEnterEnterAsLineFeeds)
{
    // Paste, an input-method commit, or text typed with Shift+Enter between lines.
    enum class How { Paste, InputMethod, ShiftEnter };
    QPlainTextEdit* memo = sheet->dbBemerkung;
    const struct {
        const char* name;
        QWidget* editor;
        How how;
        const char* field;
    } cases[] = {
        {"pasted into the description", memo, How::Paste, "Bemerkung"},
        {"from an input method into the description", memo, How::InputMethod, "Bemerkung"},
        {"Shift+Enter in the description", memo, How::ShiftEnter, "Bemerkung"},
        {"pasted into the title", sheet->dbEreignis, How::Paste, "Ereignis"},
        {"from an input method into the title", sheet->dbEreignis, How::InputMethod, "Ereignis"},
        {"pasted into the place", sheet->dbOrt->lineEdit(), How::Paste, "Ort"},
    };
    // Text as the editor shows it, for a line edit or the plain-text memo.
    const auto shown = [](QWidget* editor) {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return line->text();
        return static_cast<QPlainTextEdit*>(editor)->toPlainText();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.editor->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(c.editor))
            line->clear();
        const QString word = QStringLiteral("Zeile 1\vZeile 2\fEnde");
        if (c.how == How::Paste) {
            QGuiApplication::clipboard()->setText(word);
            // invokeMethod by name reaches the paste slot of either editor type.
            QMetaObject::invokeMethod(c.editor, "paste");
        } else if (c.how == How::InputMethod) {
            // A commit string enters text as an input method would, without key events.
            QInputMethodEvent commit;
            commit.setCommitString(word);
            QCoreApplication::sendEvent(c.editor, &commit);
        } else {
            type(c.editor, "Zeile 1");
            QTest::keyClick(c.editor, Qt::Key_Return, Qt::ShiftModifier);
            type(c.editor, "Zeile 2");
            QTest::keyClick(c.editor, Qt::Key_Return, Qt::ShiftModifier);
            type(c.editor, "Ende");
        }
        // commitEditors takes every editor's text into the table, as leaving the field does.
        sheet->commitEditors();
        EXPECT_EQ(fieldText(c.field), "Zeile 1\nZeile 2\nEnde");
        EXPECT_EQ(shown(c.editor), "Zeile 1\nZeile 2\nEnde");
        if (c.editor == memo) {
            // Three blocks: the line feeds are real paragraph breaks in the memo, not separators
            // inside one block.
            EXPECT_EQ(memo->document()->blockCount(), 3);
            if (c.how == How::Paste) { // the paste and its line feeds are one step to undo
                memo->undo();
                EXPECT_EQ(memo->toPlainText(), "");
                EXPECT_EQ(fieldText("Bemerkung"), "");
            }
        }
        // cancel discards the row's changes, so each case starts from the stored fields.
        table().cancel();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(prompts().isEmpty()) << prompts().join('\n').toStdString();
}

// Any other character that XML cannot carry is refused whole at entry, with the field named as the
// sheet labels it; the field keeps its text.
TEST_F(TfrmDatenblattTest, ACharacterXmlCannotCarryIsRefusedWithTheFieldNamed)
{
    // One character XML 1.0 cannot hold for each editor: a C0 control, the noncharacter U+FFFE, a
    // lone high surrogate and escape. Each comes with the code the message must print.
    const struct {
        const char* label;
        QWidget* editor;
        const char* field;
        QString pasted;
        const char* code;
    } cases[] = {
        {"Beschreibung", sheet->dbBemerkung, "Bemerkung", QStringLiteral("Zeile 1\x01"), "U+0001"},
        {"Kurzbeschreibung", sheet->dbText, "Text", QStringLiteral("kurz") + QChar(0xFFFE), "U+FFFE"},
        {"Ereignis", sheet->dbEreignis, "Ereignis", QStringLiteral("Tag ") + QChar(0xD800), "U+D800"},
        {"Ort", sheet->dbOrt->lineEdit(), "Ort", QStringLiteral("Hof\x1b"), "U+001B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UserDoor::clear();
        const QString before = fieldText(c.field);
        c.editor->setFocus();
        QGuiApplication::clipboard()->setText(c.pasted);
        // Pasted at the cursor; commitEditors then hands the text to the field, where it is
        // refused.
        QMetaObject::invokeMethod(c.editor, "paste");
        sheet->commitEditors();
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts(), QStringList{PromptKind::Error +
                                         QStringLiteral(": Der Text für das Feld „%1“ enthält das Zeichen %2, das eine "
                                                        "XML-Datei nicht aufnehmen kann. Der Text wird nicht übernommen.")
                                             .arg(QString::fromUtf8(c.label), QString::fromUtf8(c.code))});
        EXPECT_EQ(fieldText(c.field), before);
        table().cancel();
        QCoreApplication::processEvents();
    }
    // After the cancels, the description editor matches its field again and the title is
    // untouched.
    EXPECT_EQ(sheet->dbBemerkung->toPlainText(), fieldText("Bemerkung"));
    EXPECT_EQ(sheet->dbEreignis->text(), "Sportfest");
}

// The category and place lists opened with the mouse and closed with or without a choice.
struct ListCase {
    const char* box;    // "Kategorie" or "Ort"
    const char* action; // "escape": closed without a choice; "same"/"other": the item chosen
    const char* state;  // of the row afterwards
    const char* value;  // of the field afterwards
};

class TfrmDatenblattList : public TfrmDatenblattTest, public ::testing::WithParamInterface<ListCase> {
  protected:
    // The combo the parameter names; anything but "Ort" means the category box.
    QComboBox* box() const { return GetParam().box == std::string("Ort") ? sheet->dbOrt : sheet->dbKategorie; }

    void openList()
    {
        QComboBox* combo = box();
        // The arrow's rectangle comes from the style, with editable set as for these boxes, so the
        // click lands where a user would click to open the list.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        const QRect arrow =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    }
};

TEST_P(TfrmDatenblattList, OnlyAChangedValueStartsAnEdit)
{
    const ListCase& c = GetParam();
    QComboBox* combo = box();
    const QString before = combo->currentText();
    openList();
    QAbstractItemView* list = combo->view();
    // An empty box opens no list, so the check applies only when there are items.
    if (combo->count() > 0) {
        ASSERT_TRUE(list->isVisible());
        // The open list shows the value of the field.
        EXPECT_EQ(list->currentIndex().data().toString(), before);
    }
    if (c.action == std::string("escape")) {
        if (list->isVisible())
            QTest::keyClick(list, Qt::Key_Escape);
    } else {
        // The item expected afterwards; for "same" it is the current one, chosen with Return.
        const int item = combo->findText(c.value);
        ASSERT_GE(item, 0);
        if (c.action == std::string("same")) {
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            // A release right after the opening press counts as part of that press.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(item, 0)).center());
        }
    }
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_STREQ(stateName(table().state()), c.state);
    EXPECT_EQ(fieldText(c.box), c.value);
    EXPECT_EQ(combo->currentText(), c.value);

    // Leaving the list and closing the sheet asks only after a change.
    sheet->dbEreignis->setFocus();
    UserDoor::queueAnswer(false);
    sheet->btClose->click();
    EXPECT_EQ(UserDoor::shown().size(), c.state == std::string("edit") ? 1 : 0) << prompts().join('|').toStdString();
    EXPECT_FALSE(sheet->isVisible());
}

INSTANTIATE_TEST_SUITE_P(OpenAndClose, TfrmDatenblattList,
                         ::testing::Values(ListCase{"Kategorie", "escape", "browse", "Sport"},
                                           ListCase{"Kategorie", "same", "browse", "Sport"},
                                           ListCase{"Kategorie", "other", "edit", "Ausflug"},
                                           ListCase{"Ort", "escape", "browse", "Sportplatz"}),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             // Names each case by box and action, for example "Kategorie_escape".
                             return std::string(info.param.box) + "_" + info.param.action;
                         });
