/*
 * Tests SampleSchoolYear, which shifts sample events by whole years so they fall into today's
 * school year, running here from 1 August to 31 July. yearsToToday counts the years between the
 * first event's school year and today's, moved shifts one TDateTime by that many years, and
 * moveToToday applies the shift to the date columns of the event table in a folder. The fixture
 * writes a three-row table through Query, and rows() reads it back as text through a fresh
 * connection on each call.
 */
#include "database/EventTable.h"
#include "database/SampleSchoolYear.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

QDate d(int year, int month, int day)
{
    return QDate(year, month, day);
}

// Builds a TDateTime from a date and an optional time, midnight by default, through the same
// DateTimeValue conversion the fixture uses for its rows.
TDateTime at(const QDate& date, const QTime& time = QTime(0, 0))
{
    return DateTimeValue::fromDateTime(QDateTime(date, time));
}

TEST(SampleSchoolYear, YearsFromTheFirstEventsSchoolYearToTodays)
{
    struct Case {
        QDate firstEvent;
        QDate today;
        int years;
    };
    // Worked case: 26 August 2025 lies in school year 2025/26 and 13 December 2026 in 2026/27,
    // giving 1. 31 July 2026 is still 2025/26, giving 0, and 1 August 2026 starts 2026/27, giving
    // 1. 1 August 2025 gives 0 though it precedes the event, because only school years are
    // compared.
    const Case cases[] = {
        {d(2025, 8, 26), d(2026, 12, 13), 1},  {d(2025, 8, 26), d(2026, 7, 31), 0},
        {d(2025, 8, 26), d(2026, 8, 1), 1},    {d(2025, 8, 26), d(2025, 8, 1), 0},
        {d(2025, 8, 26), d(2025, 7, 31), -1},  {d(2025, 8, 26), d(2030, 1, 15), 4},
        {d(2026, 7, 17), d(2026, 12, 13), 1},  {d(2025, 8, 26), d(2019, 9, 1), -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstEvent.toString(Qt::ISODate).toStdString() + " " + c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(SampleSchoolYear::yearsToToday(c.firstEvent, c.today), c.years);
    }
}

TEST(SampleSchoolYear, MovedKeepsDayMonthAndTimeAndTurnsAMissing29FebruaryInto28)
{
    struct Case {
        const char* what;
        TDateTime value;
        int years;
        TDateTime expected;
    };
    const Case cases[] = {
        {"a year on", at(d(2026, 2, 28), QTime(10, 30)), 1, at(d(2027, 2, 28), QTime(10, 30))},
        {"last minute of the year", at(d(2025, 12, 31), QTime(23, 59)), 1, at(d(2026, 12, 31), QTime(23, 59))},
        {"29 February into a common year", at(d(2028, 2, 29), QTime(8, 0)), 1, at(d(2029, 2, 28), QTime(8, 0))},
        {"29 February into a leap year", at(d(2028, 2, 29), QTime(8, 0)), 4, at(d(2032, 2, 29), QTime(8, 0))},
        {"29 February backwards", at(d(2024, 2, 29)), -1, at(d(2023, 2, 28))},
        {"1 March stays after it", at(d(2028, 3, 1)), 1, at(d(2029, 3, 1))},
        {"no years", at(d(2025, 8, 26), QTime(9, 0)), 0, at(d(2025, 8, 26), QTime(9, 0))},
        {"no value", DateTimeValue::None, 3, DateTimeValue::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // moved returns a TDateTime compared as a floating-point number, so EXPECT_DOUBLE_EQ
        // allows only a few units of last-place rounding.
        EXPECT_DOUBLE_EQ(SampleSchoolYear::moved(c.value, c.years), c.expected);
    }
}

// A small event table beside a document folder named after an event's ID.
class SampleSchoolYearTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = dir_.path() + QStringLiteral("Muster/");
        // The document folder is named after the ID {E1}, so the test can check it is still found
        // after the move, which keeps every ID.
        dir_.write(QStringLiteral("Muster/Dokumente/{E1}/Plan.pdf"), "%PDF");
        withDatabase([](Database& db) {
            db.createTable(QStringLiteral("zeitbuch"), EventTable::definition());
            Query q(&db);
            q.setSql(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Startdatum, Startzeit, Enddatum, Endzeit, "
                                    "TStart, TEnde, AlarmTime) VALUES (:ID, :E, :SD, :SZ, :ED, :EZ, :TS, :TE, :AT)"));
            struct Row {
                const char* id;
                QDateTime start;
                QDateTime end; // invalid: none
                TDateTime alarm;
            };
            // E1 starts on 29 February, ends the next day and has an alarm the evening before; E2
            // starts at midnight with no end or alarm; E3 starts on 31 July, the last day of a
            // school year.
            const Row rows[] = {
                {"{E1}", QDateTime(d(2024, 2, 29), QTime(9, 15)), QDateTime(d(2024, 3, 1), QTime(12, 0)),
                 at(d(2024, 2, 28), QTime(18, 0))},
                {"{E2}", QDateTime(d(2023, 9, 4), QTime(0, 0)), {}, DateTimeValue::None},
                {"{E3}", QDateTime(d(2024, 7, 31), QTime(19, 30)), {}, DateTimeValue::None},
            };
            for (const Row& r : rows) {
                const TDateTime start = DateTimeValue::fromDateTime(r.start);
                q.paramByName(QStringLiteral("ID")).setAsString(QLatin1String(r.id));
                q.paramByName(QStringLiteral("E")).setAsString(QLatin1String(r.id));
                q.paramByName(QStringLiteral("SD")).setAsDate(start);
                q.paramByName(QStringLiteral("SZ")).setAsTime(start);
                q.paramByName(QStringLiteral("TS")).setAsDateTime(start);
                if (r.end.isValid()) {
                    const TDateTime end = DateTimeValue::fromDateTime(r.end);
                    q.paramByName(QStringLiteral("ED")).setAsDate(end);
                    q.paramByName(QStringLiteral("EZ")).setAsTime(end);
                    q.paramByName(QStringLiteral("TE")).setAsDateTime(end);
                } else {
                    q.paramByName(QStringLiteral("ED")).clear();
                    q.paramByName(QStringLiteral("EZ")).clear();
                    q.paramByName(QStringLiteral("TE")).clear();
                }
                // DateTimeValue::None tests false here, so a row without an alarm gets a null
                // AlarmTime rather than a value.
                if (r.alarm)
                    q.paramByName(QStringLiteral("AT")).setAsDateTime(r.alarm);
                else
                    q.paramByName(QStringLiteral("AT")).clear();
                q.execSql();
            }
            // As a saved event without an end has it: the zero date, not empty.
            q.setSql(QStringLiteral("UPDATE zeitbuch SET TEnde='1899-12-30 00:00:00' WHERE ID='{E3}'"));
            q.execSql();
        });
    }

    // Opens its own Session and Database on folder_, runs the work and disconnects, so each call
    // sees what is on disk at that moment, including the changes made by moveToToday.
    void withDatabase(const std::function<void(Database&)>& work)
    {
        Session session;
        Database db(&session);
        db.setDirectory(folder_);
        db.connect();
        work(db);
        db.disconnect();
    }

    // "ID Startdatum Startzeit Enddatum Endzeit TStart TEnde AlarmTime" per event, in ID order;
    // "-" for an empty value.
    QStringList rows()
    {
        QStringList result;
        withDatabase([&result](Database& db) {
            Query q(&db);
            q.setSql(QStringLiteral("SELECT * FROM zeitbuch ORDER BY ID"));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells;
                for (const char* name : {"ID", "Startdatum", "Startzeit", "Enddatum", "Endzeit", "TStart", "TEnde", "AlarmTime"}) {
                    const Field& f = q.fieldByName(QLatin1String(name));
                    // A null column shows as -, which keeps an empty value apart from the zero
                    // date 30.12.1899.
                    cells << (f.isNull() ? QStringLiteral("-") : f.asString());
                }
                result << cells.join(QLatin1Char(' '));
            }
        });
        return result;
    }

    TempDir dir_;
    QString folder_;
};

TEST_F(SampleSchoolYearTable, MovesEveryDateByWholeYearsAndKeepsIdsTimesAndEmptyValues)
{
    const QStringList before = rows();
    // The earliest start lies in school year 2023/24; 13 December 2026 lies in 2026/27.
    SampleSchoolYear::moveToToday(folder_, d(2026, 12, 13));
    // Traced: the earliest start, 4 September 2023, is in 2023/24 and 13 December 2026 in 2026/27,
    // so every date moves three years. E1's 29 February 2024 becomes 28 February 2027, its 1 March
    // end and 28 February alarm keep their days, and all times stay. Null columns stay null, and
    // E3's zero TEnde is not moved.
    const QStringList expected = {
        "{E1} 28.02.2027 09:15:00 01.03.2027 12:00:00 28.02.2027 09:15:00 01.03.2027 12:00:00 28.02.2027 18:00:00",
        "{E2} 04.09.2026 00:00:00 - - 04.09.2026 00:00:00 - -",
        "{E3} 31.07.2027 19:30:00 - - 31.07.2027 19:30:00 30.12.1899 00:00:00 -",
    };
    // The rows are joined so a failure prints the whole table, followed by the table as it was
    // before the move.
    EXPECT_EQ(rows().join('\n').toStdString(), expected.join('\n').toStdString()) << before.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(folder_ + QStringLiteral("Dokumente/{E1}/Plan.pdf")));

    // Already in the school year of today: nothing changes.
    const QStringList moved = rows();
    // After the move the earliest start is 4 September 2026, and 31 July 2027 is the last day of
    // that same school year 2026/27, so the shift is zero.
    SampleSchoolYear::moveToToday(folder_, d(2027, 7, 31));
    EXPECT_EQ(rows(), moved);
}

} // namespace
