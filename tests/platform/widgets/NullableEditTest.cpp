/*
 * Tests NullableDateEdit and NullableTimeEdit, line-edit fields that hold an optional date or
 * time. A typed entry is committed on Enter or when focus leaves for a reason other than a popup.
 * The commit runs a parser, which setParser can replace, and either stores the value, redraws it
 * and emits valueEdited, or emits inputRejected with the typed text and shows the last valid value
 * again. setValue from outside emits valueChanged but never valueEdited. Text left unchanged is
 * not parsed again, and read-only fields ignore typing and the calendar.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

#include "platform/system/Clock.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/NullableTimeEdit.h"

namespace {

// PopupOpens stands for focus moving to a context menu, which must not commit what is being typed.
enum class Finish { Enter, FocusOut, PopupOpens };

// The text is set directly rather than typed key by key, so only the finishing event can trigger a
// commit.
void typeAndFinish(NullableEdit& edit, const QString& text, Finish finish)
{
    edit.lineEdit()->setText(text);
    if (finish == Finish::Enter) {
        QTest::keyClick(edit.lineEdit(), Qt::Key_Return);
    } else {
        // A synthetic focus-out carries the reason the edit looks at: Tab means the field is left,
        // a popup reason means it is not.
        QFocusEvent out(QEvent::FocusOut, finish == Finish::FocusOut ? Qt::TabFocusReason : Qt::PopupFocusReason);
        QApplication::sendEvent(edit.lineEdit(), &out);
    }
}

// Stands in for the program's shorthand entry: a few fixed answers, a throw, and no date for the rest.
QDate fakeParse(const QString& text, int* calls)
{
    // Every call is counted so a test can prove the edit skipped the parser for unchanged text.
    ++*calls;
    if (text == QLatin1String("20"))
        return {2024, 3, 20};
    if (text == QLatin1String("+"))
        return {2024, 3, 16};
    if (text == QLatin1String(" "))
        return {2024, 3, 15};
    if (text == QLatin1String("1.4.2024"))
        return {2024, 4, 1};
    // Year 10000 is a valid QDate that needs five digits; the table expects the edit to refuse it.
    if (text == QLatin1String("fern"))
        return {10000, 1, 1};
    if (text == QLatin1String("boom"))
        throw std::runtime_error("parse failed");
    // Any other text gives an invalid QDate, which the edit treats as unreadable. The single blank
    // answers with the start date, so "same date again" commits an equal value and must not count
    // as an edit.
    return {};
}

TEST(NullableDateEdit, TakesParsedTextKeepsLastValueOnGarbage)
{
    const QDate start(2024, 3, 15);
    // edited and rejected say whether valueEdited and inputRejected each fire exactly once.
    struct Case {
        const char* name;
        QDate initial;
        QString typed;
        Finish finish;
        QDate expected;
        QString shown;
        bool edited;
        bool rejected;
    };
    // Every refusal (garbage, 31 February, a five-digit year, a throwing parser) keeps the value
    // and brings back its text. An empty field stays empty. The popup case keeps the typed "xyz"
    // and emits nothing.
    const QList<Case> cases = {
        {"shorthand day", start, "20", Finish::Enter, {2024, 3, 20}, "20.03.2024", true, false},
        {"shorthand plus on focus out", start, "+", Finish::FocusOut, {2024, 3, 16}, "16.03.2024", true, false},
        {"full date", {}, "1.4.2024", Finish::FocusOut, {2024, 4, 1}, "01.04.2024", true, false},
        {"same date again", start, " ", Finish::Enter, start, "15.03.2024", false, false},
        {"emptied", start, "", Finish::Enter, {}, "", true, false},
        {"blanks only", start, "   ", Finish::FocusOut, {}, "", true, false},
        {"garbage", start, "xyz", Finish::Enter, start, "15.03.2024", false, true},
        {"impossible date", start, "31.02.2024", Finish::FocusOut, start, "15.03.2024", false, true},
        {"year beyond four digits", start, "fern", Finish::Enter, start, "15.03.2024", false, true},
        {"parser throws", start, "boom", Finish::Enter, start, "15.03.2024", false, true},
        {"garbage into empty field", {}, "xyz", Finish::FocusOut, {}, "", false, true},
        {"context menu leaves typing alone", start, "xyz", Finish::PopupOpens, start, "xyz", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        NullableDateEdit edit;
        edit.setParser([&calls](const QString& text) { return fakeParse(text, &calls); });
        edit.setValue(c.initial);
        // The spies are created after setValue, so only the signals of the typed entry are
        // counted.
        QSignalSpy edited(&edit, &NullableDateEdit::valueEdited);
        QSignalSpy rejected(&edit, &NullableDateEdit::inputRejected);

        typeAndFinish(edit, c.typed, c.finish);

        EXPECT_EQ(edit.value(), c.expected);
        EXPECT_EQ(edit.isNull(), !c.expected.isValid());
        EXPECT_EQ(edit.lineEdit()->text(), c.shown);
        EXPECT_EQ(edited.count(), c.edited ? 1 : 0);
        EXPECT_EQ(rejected.count(), c.rejected ? 1 : 0);
        if (c.rejected) {
            // inputRejected passes the refused text as its first argument.
            EXPECT_EQ(rejected.at(0).at(0).toString(), c.typed);
        }
    }
}

TEST(NullableDateEdit, UnchangedTextIsNotParsedAgain)
{
    // The shorthand entry remembers each date it reads, so leaving a field
    // untouched must not feed its text through the parser.
    int calls = 0;
    NullableDateEdit edit;
    edit.setParser([&calls](const QString& text) { return fakeParse(text, &calls); });
    edit.setValue(QDate(2024, 3, 15));
    // Trace: the shown "15.03.2024" is committed unchanged and not parsed, "20" is parsed (one
    // call), and the redrawn "20.03.2024" is unchanged again, so calls ends at 1.
    typeAndFinish(edit, edit.lineEdit()->text(), Finish::FocusOut);
    typeAndFinish(edit, QStringLiteral("20"), Finish::Enter);
    typeAndFinish(edit, edit.lineEdit()->text(), Finish::FocusOut);
    EXPECT_EQ(calls, 1);
}

// A field that keeps refused text shows it until it is corrected, and names it as unreadable;
// the value stays the last valid one. Text that reads, or is blank, is never unreadable.
TEST(NullableDateEdit, KeptRefusedTextStaysAndIsNamedUnreadable)
{
    struct Case {
        const char* name;
        bool keeps;
        QString typed;
        QString shown;
        QString unreadable;
    };
    const QList<Case> cases = {
        {"kept", true, "31.02.2024", "31.02.2024", "31.02.2024"},
        {"replaced", false, "31.02.2024", "15.03.2024", ""},
        {"a date", true, "1.4.2024", "01.04.2024", ""},
        {"blanks", true, "  ", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NullableDateEdit edit;
        edit.setKeepsRefusedText(c.keeps);
        // No parser is set here, so the default parser refuses 31 February. The flag decides
        // whether the refused text stays in the field.
        edit.setValue(QDate(2024, 3, 15));
        typeAndFinish(edit, c.typed, Finish::FocusOut);
        EXPECT_EQ(edit.lineEdit()->text(), c.shown);
        EXPECT_EQ(edit.unreadableText(), c.unreadable);
        if (!c.unreadable.isEmpty()) {
            EXPECT_EQ(edit.value(), QDate(2024, 3, 15));
            edit.setValue(QDate(2024, 3, 16)); // a value set from outside replaces the text
            EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("16.03.2024"));
            EXPECT_TRUE(edit.unreadableText().isEmpty());
        }
    }
    // refusalText is the phrase that names an unreadable entry; a fresh edit must carry the date
    // wording.
    EXPECT_EQ(NullableDateEdit().refusalText(), QStringLiteral("ist kein gültiges Datum"));
}

TEST(NullableDateEdit, SetValueSignalsChangeButNotEdit)
{
    NullableDateEdit edit;
    QSignalSpy changed(&edit, &NullableDateEdit::valueChanged);
    QSignalSpy edited(&edit, &NullableDateEdit::valueEdited);
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(edit.value().isValid());

    // Trace of valueChanged: 24.12 (1), the same date again (no signal), null (2), 2.1 (3), clear
    // (4). That gives 4, while valueEdited stays 0 because none of these were typed.
    edit.setValue(QDate(2024, 12, 24));
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("24.12.2024"));
    edit.setValue(QDate(2024, 12, 24));
    edit.setValue(QDate());
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(edit.lineEdit()->text(), QString());
    edit.setValue(QDate(2024, 1, 2));
    edit.clear();

    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(edited.count(), 0);
}

// The default parser reads only day.month.year. Each refused entry (an ISO date, 29 February 2023)
// leaves 1 March in place, and a leap-year 29 February is accepted.
TEST(NullableDateEdit, DefaultParserReadsGermanDatesOnly)
{
    NullableDateEdit edit;
    typeAndFinish(edit, QStringLiteral("1.3.2024"), Finish::Enter);
    EXPECT_EQ(edit.value(), QDate(2024, 3, 1));
    typeAndFinish(edit, QStringLiteral("2024-03-05"), Finish::Enter);
    EXPECT_EQ(edit.value(), QDate(2024, 3, 1));
    typeAndFinish(edit, QStringLiteral("29.02.2023"), Finish::Enter);
    EXPECT_EQ(edit.value(), QDate(2024, 3, 1));
    typeAndFinish(edit, QStringLiteral("29.02.2024"), Finish::Enter);
    EXPECT_EQ(edit.value(), QDate(2024, 2, 29));
}

TEST(NullableDateEdit, CalendarPicksADate)
{
    // A fixed clock makes "today" known, so the calendar of an empty field opens on 5 March 2024.
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    NullableDateEdit edit;
    edit.show();
    QSignalSpy edited(&edit, &NullableDateEdit::valueEdited);

    edit.showCalendar();
    ASSERT_NE(edit.calendar(), nullptr);
    EXPECT_EQ(edit.calendar()->selectedDate(), QDate(2024, 3, 5));
    EXPECT_TRUE(edit.calendar()->isVisible());
    EXPECT_EQ(edit.calendar()->firstDayOfWeek(), Qt::Monday);

    // Emitting clicked stands for the user picking a day; it counts as an edit and closes the
    // popup.
    emit edit.calendar()->clicked(QDate(2024, 3, 21));
    EXPECT_EQ(edit.value(), QDate(2024, 3, 21));
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("21.03.2024"));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_FALSE(edit.calendar()->isVisible());

    // Reopened, the calendar selects the current value rather than today, and Escape closes it
    // without any change.
    edit.showCalendar();
    EXPECT_EQ(edit.calendar()->selectedDate(), QDate(2024, 3, 21));
    QTest::keyClick(edit.calendar(), Qt::Key_Escape);
    EXPECT_FALSE(edit.calendar()->isVisible());
    Clock::reset();
}

// Read-only: commit ignores the typed text, the calendar action is disabled and showCalendar
// creates no calendar at all.
TEST(NullableDateEdit, ReadOnlyRefusesTypingAndCalendar)
{
    NullableDateEdit edit;
    edit.setValue(QDate(2024, 3, 15));
    edit.setReadOnly(true);
    edit.lineEdit()->setText(QStringLiteral("1.1.2020"));
    edit.commit();
    EXPECT_EQ(edit.value(), QDate(2024, 3, 15));
    EXPECT_FALSE(edit.calendarAction()->isEnabled());
    edit.showCalendar();
    EXPECT_EQ(edit.calendar(), nullptr);
}

// Hours and minutes may be separated by ':', '.' or ','. One or two digits alone are hours, and
// three or four digits read as hmm or hhmm. Blanks around the entry are trimmed, and empty gives a
// null time, which counts as an edit.
TEST(NullableTimeEdit, ReadsHoursAndMinutesRefusesTheRest)
{
    const QTime start(8, 15);
    struct Case {
        QString typed;
        QTime expected;
        QString shown;
        bool rejected;
    };
    // Refused: hour 24, minute 60, one-digit minutes after a separator, five digits, a sign,
    // words. Each keeps 08:15.
    const QList<Case> cases = {
        {"9:30", {9, 30}, "09:30", false},
        {"09.30", {9, 30}, "09:30", false},
        {"7,05", {7, 5}, "07:05", false},
        {"930", {9, 30}, "09:30", false},
        {"2359", {23, 59}, "23:59", false},
        {"12", {12, 0}, "12:00", false},
        {"0", {0, 0}, "00:00", false},
        {" 14:00 ", {14, 0}, "14:00", false},
        {"", {}, "", false},
        {"24:00", start, "08:15", true},
        {"9:60", start, "08:15", true},
        {"12:5", start, "08:15", true},
        {"12345", start, "08:15", true},
        {"-1", start, "08:15", true},
        {"mittags", start, "08:15", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        NullableTimeEdit edit;
        edit.setValue(start);
        QSignalSpy rejected(&edit, &NullableTimeEdit::inputRejected);
        QSignalSpy edited(&edit, &NullableTimeEdit::valueEdited);
        typeAndFinish(edit, c.typed, Finish::FocusOut);
        EXPECT_EQ(edit.value(), c.expected);
        EXPECT_EQ(edit.lineEdit()->text(), c.shown);
        EXPECT_EQ(rejected.count(), c.rejected ? 1 : 0);
        EXPECT_EQ(edited.count(), c.rejected ? 0 : 1);
    }
}

TEST(NullableTimeEdit, InjectedParserAndSecondsKept)
{
    NullableTimeEdit edit;
    // The field shows only hh:mm, yet committing that unchanged text keeps the 15 seconds the
    // display hides.
    edit.setValue(QTime(10, 30, 15));
    EXPECT_EQ(edit.lineEdit()->text(), QStringLiteral("10:30"));
    typeAndFinish(edit, QStringLiteral("10:30"), Finish::Enter);
    EXPECT_EQ(edit.value(), QTime(10, 30, 15));

    // An injected parser replaces the built-in reading: "mittags", refused by default, now reads
    // as noon.
    edit.setParser([](const QString& text) { return text == QLatin1String("mittags") ? QTime(12, 0) : QTime(); });
    typeAndFinish(edit, QStringLiteral("mittags"), Finish::Enter);
    EXPECT_EQ(edit.value(), QTime(12, 0));
}

} // namespace
