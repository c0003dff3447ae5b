/*
 * Tests the two date selection dialogs, TfrmDSSelect and TfrmDateSelect, which share a
 * PrintDateRangeBox with a preset menu and two date pickers. Preset cases fix the clock with
 * Clock::setFixed before creating the dialogs, because the ranges are worked out from today; the
 * tests without a fixed clock expect 15 March 2024 as today. execute is driven by answers queued
 * on UserDoor: a map sets named controls, true accepts unchanged, and false or "Abbrechen"
 * cancels. After execute, ADatum, EDatum, SortNewFirst and filter() hold the choice.
 */
#include "PrintFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>

#include "platform/system/Clock.h"
#include "reports/PrintDateRangeBox.h"
#include "reports/TfrmDSSelect.h"
#include "reports/TfrmDateSelect.h"

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Separators become "-" so that the layout of the menu compares as a plain string list.
QStringList captions(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// Triggers the menu item and answers the pickers' dates.
std::pair<QDate, QDate> chosen(PrintDateRangeBox* range, const QString& caption)
{
    // Triggers every action with that caption; if none matches, the pickers keep their dates.
    for (QAction* action : range->pmnuDatum->actions()) {
        if (action->text() == caption)
            action->trigger();
    }
    return {range->Anfangsdatum->date(), range->Enddatum->date()};
}

using SelectDialogs = PrintFixture;

TEST_F(SelectDialogs, MenusOfBothDialogs)
{
    TfrmDSSelect ds;
    TfrmDateSelect date;
    EXPECT_EQ(captions(ds.pmnuDatum),
              QStringList({"Heute", "Woche", "Monat", "Jahr", "-", "Quartal", "Schuljahr", "Halbjahr", "-", "Alle"}));
    EXPECT_EQ(captions(date.pmnuDatum), QStringList({"Heute", "Woche", "Monat", "Jahr", "-", "Alle"}));
}

// Both dialogs give the same range for the same item; the quarter is the calendar quarter, as
// on the list's period button.
TEST_F(SelectDialogs, PresetsOnFixedDays)
{
    struct Case {
        QDate today;
        const char* item;
        QDate from;
        QDate to;
        bool inDateSelect;
    };
    // Woche runs Monday to Sunday, so Friday the 15th and Sunday the 17th both give 11 to 17
    // March. Monat for February 2024 ends on the 29th. Schuljahr runs 1 August to 31 July: on 15
    // March 2024 that is 2023-08-01 to 2024-07-31, and 1 August 2024 already starts the next one.
    // Halbjahr splits at 1 February: 31 January still belongs to the half from 1 August. Alle
    // depends on the table, not on today. inDateSelect is false for the items missing from the
    // date dialog's menu.
    const Case cases[] = {
        {d(2024, 3, 15), "Heute", d(2024, 3, 15), d(2024, 3, 15), true},
        {d(2024, 3, 15), "Woche", d(2024, 3, 11), d(2024, 3, 17), true},
        {d(2024, 3, 17), "Woche", d(2024, 3, 11), d(2024, 3, 17), true},
        {d(2024, 2, 10), "Monat", d(2024, 2, 1), d(2024, 2, 29), true},
        {d(2024, 3, 15), "Jahr", d(2024, 1, 1), d(2024, 12, 31), true},
        {d(2024, 3, 15), "Quartal", d(2024, 1, 1), d(2024, 3, 31), false},
        {d(2024, 11, 30), "Quartal", d(2024, 10, 1), d(2024, 12, 31), false},
        {d(2024, 3, 15), "Schuljahr", d(2023, 8, 1), d(2024, 7, 31), false},
        {d(2024, 8, 1), "Schuljahr", d(2024, 8, 1), d(2025, 7, 31), false},
        {d(2024, 1, 31), "Halbjahr", d(2023, 8, 1), d(2024, 1, 31), false},
        {d(2024, 2, 1), "Halbjahr", d(2024, 2, 1), d(2024, 7, 31), false},
        {d(2024, 3, 15), "Alle", d(2024, 2, 29), d(2024, 4, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " on " + c.today.toString(Qt::ISODate).toStdString());
        // The clock is fixed before the dialogs are created.
        Clock::setFixed(QDateTime(c.today, QTime(12, 0)));
        TfrmDSSelect ds;
        TfrmDateSelect date;
        const std::pair<QDate, QDate> expected{c.from, c.to};
        EXPECT_EQ(chosen(ds.range, QLatin1String(c.item)), expected);
        if (c.inDateSelect) {
            EXPECT_EQ(chosen(date.range, QLatin1String(c.item)), expected);
        }
    }
}

TEST_F(SelectDialogs, StartOnThisYearUntilToday)
{
    TfrmDSSelect ds;
    TfrmDateSelect date;
    // Both dialogs start on 1 January of the current year and end today.
    for (const TDateTime value : {ds.ADatum, date.ADatum})
        EXPECT_EQ(DateTimeValue::toDate(value), d(2024, 1, 1));
    for (const TDateTime value : {ds.EDatum, date.EDatum})
        EXPECT_EQ(DateTimeValue::toDate(value), d(2024, 3, 15));
}

// The picture reaches from 1900 to the end of today's school year, or further to the last event.
TEST_F(SelectDialogs, PictureGivesTheWidestRange)
{
    struct Case {
        QDate today;
        QDate to;
    };
    // The end is the later of the current school year's end and the last event. On 15 March 2024
    // the school year ends 31 July 2024. On 1 September 2030 it ends 31 July 2031. On 10 January
    // 2022 it would end 31 July 2022, which is earlier than the last event, so 1 April 2024 is
    // used.
    const Case cases[] = {
        {d(2024, 3, 15), d(2024, 7, 31)},
        {d(2030, 9, 1), d(2031, 7, 31)},
        {d(2022, 1, 10), d(2024, 4, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        Clock::setFixed(QDateTime(c.today, QTime(12, 0)));
        TfrmDSSelect ds;
        ds.Image1Click();
        EXPECT_EQ(ds.Anfangsdatum->date(), d(1900, 1, 1));
        EXPECT_EQ(ds.Enddatum->date(), c.to);
    }
}

TEST_F(SelectDialogs, AllPresetOnAnUnreadableTableTellsDataError)
{
    TfrmDSSelect ds;
    // With the database closed, the Alle preset cannot read the table: the pickers keep 1 January
    // to 15 March and a single Datenfehler information is shown.
    dmData->DBClose();
    EXPECT_EQ(chosen(ds.range, QStringLiteral("Alle")), std::make_pair(d(2024, 1, 1), d(2024, 3, 15)));
    EXPECT_EQ(prompts(), QStringList({"information: Datenfehler"}));
}

TEST_F(SelectDialogs, ChoicesOfTheTableUnderAll)
{
    TfrmDSSelect ds;
    ds.Title = QStringLiteral("Terminplan");
    // Cancelling the dialog still leaves the title and the combo boxes filled, so they are checked
    // after execute returns false.
    UserDoor::queueAnswer(false);
    EXPECT_FALSE(ds.execute());
    EXPECT_EQ(ds.lbTitle->text(), QStringLiteral("Terminplan"));
    const auto items = [](const QComboBox* combo) {
        QStringList list;
        for (int i = 0; i < combo->count(); ++i)
            list.append(combo->itemText(i));
        return list;
    };
    EXPECT_EQ(items(ds.cbKategorie), QStringList({"<alle>", "Ausflug", "Fest", "Sport", "Treffen"}));
    EXPECT_EQ(items(ds.cbOrt), QStringList({"<alle>", "Aula", "Bücherei", "Turnhalle"}));
    EXPECT_EQ(ds.cbKategorie->currentText(), QStringLiteral("<alle>"));
    EXPECT_EQ(ds.cbOrt->maxVisibleItems(), 15);
    EXPECT_TRUE(ds.cbText->isChecked());
    EXPECT_FALSE(ds.cbBemerkung->isChecked());
}

TEST_F(SelectDialogs, OkTakesTheChoiceAndAllIsNoCondition)
{
    struct Case {
        QVariant answer;
        bool ok;
        PrintFilter expected;
    };
    const TDateTime from = day(2024, 3, 1);
    const TDateTime to = day(2024, 3, 31);
    // "<alle>" in either combo adds no condition, the same as accepting unchanged. A typed place
    // that is not in the list is taken as it is. A pmnuDatum entry triggers that preset, giving
    // the Monday-to-Sunday week of 15 March. A cancelled dialog leaves the filter at the starting
    // range 1 and 2, without any of the map's choices.
    const QList<Case> cases = {
        {QVariantMap{{"cbKategorie", "<alle>"}, {"cbOrt", "<alle>"}}, true, {.ADatum = from, .EDatum = to}},
        {true, true, {.ADatum = from, .EDatum = to}},
        {QVariantMap{{"cbKategorie", "Fest"},
                     {"cbOrt", "Neu getippt"},
                     {"cbMark", true},
                     {"cbInternet", true},
                     {"cbSortNewFirst", true},
                     {"Anfangsdatum", d(2024, 2, 1)},
                     {"Enddatum", d(2024, 2, 2)}},
         true,
         {day(2024, 2, 1), day(2024, 2, 2), "Fest", "Neu getippt", true, true, true}},
        {QVariantMap{{"pmnuDatum", "Woche"}}, true, {.ADatum = day(2024, 3, 11), .EDatum = day(2024, 3, 17)}},
        {QVariantMap{{"cbKategorie", "Fest"}, {"cbMark", true}}, false, {.ADatum = 1, .EDatum = 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toString().toStdString());
        TfrmDSSelect ds;
        // The starting range is set before execute; the cancel cases use 1 and 2 so that a range
        // left unchanged is easy to recognise.
        ds.ADatum = c.ok ? from : 1;
        ds.EDatum = c.ok ? to : 2;
        UserDoor::queueAnswer(c.ok ? c.answer : QVariant(QStringLiteral("Abbrechen")));
        EXPECT_EQ(ds.execute(), c.ok);
        const PrintFilter f = ds.filter();
        EXPECT_EQ(f.ADatum, c.expected.ADatum);
        EXPECT_EQ(f.EDatum, c.expected.EDatum);
        EXPECT_EQ(f.Kategorie, c.expected.Kategorie);
        EXPECT_EQ(f.Ort, c.expected.Ort);
        EXPECT_EQ(f.Mark, c.expected.Mark);
        EXPECT_EQ(f.Internet, c.expected.Internet);
        EXPECT_EQ(f.SortNewFirst, c.expected.SortNewFirst);
    }
    // Only the prompt of the last dialog is checked here; it shows as form TfrmDSSelect with the
    // title Drucken.
    const UserDoor::Prompt last = UserDoor::lastShown();
    EXPECT_EQ(last.kind, QStringLiteral("form:TfrmDSSelect"));
    EXPECT_EQ(last.title, QStringLiteral("Drucken"));
}

TEST_F(SelectDialogs, DateSelectTakesRangeAndOrder)
{
    TfrmDateSelect date;
    date.Title = QStringLiteral("Zeitbuch nach Orten");
    date.ADatum = day(2024, 3, 1);
    date.EDatum = day(2024, 3, 31);
    // Only the end date and the order are changed, so the start date must stay 1 March.
    UserDoor::queueAnswer(QVariantMap{{"Enddatum", d(2024, 4, 30)}, {"cbSortNewFirst", true}});
    ASSERT_TRUE(date.execute());
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Datum auswählen"));
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Zeitbuch nach Orten"));
    // The detail shows the range as it was before the answer was applied.
    EXPECT_EQ(UserDoor::lastShown().detail, QStringLiteral("01.03.2024 - 31.03.2024"));
    EXPECT_EQ(date.ADatum, day(2024, 3, 1));
    EXPECT_EQ(date.EDatum, day(2024, 4, 30));
    EXPECT_TRUE(date.SortNewFirst);

    // Two answers are queued for the two executes: the first sets a start date and is accepted,
    // the second cancels. Because the checkbox is unchecked directly before, the accepted run
    // takes SortNewFirst as false, and the cancelled run changes neither the start date nor the
    // order.
    UserDoor::queueAnswer(QVariantMap{{"Anfangsdatum", d(2020, 1, 1)}});
    date.cbSortNewFirst->setChecked(false);
    UserDoor::queueAnswer(false);
    EXPECT_TRUE(date.execute());
    EXPECT_FALSE(date.execute());
    EXPECT_EQ(date.ADatum, day(2020, 1, 1));
    EXPECT_FALSE(date.SortNewFirst);
}

} // namespace
