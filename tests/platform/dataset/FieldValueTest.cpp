/*
 * Tests how field values are checked, stored and shown. It covers the typed setters on the
 * fixture's table, what SQLite then holds in the file when read past the engine, and the read-back
 * after refresh. It also covers refused values, display formats, and the ValueCodec functions that
 * turn dates and times to and from their stored text. The FieldValues fixture starts each test
 * with one appended, unposted row that carries an ID and a title.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/ValueCodec.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QTime>

#include <iomanip>

namespace {

// What SQLite holds in a column of the only row, read without the engine: "text:..", "integer:..", "null".
QString stored(const QString& path, const QString& column)
{
    // Opens the file read-only with its own SQLite handle, so the result is what was written
    // rather than what the engine reports. typeof yields the storage class. The value follows
    // after a colon unless it is NULL, as in text:2024-03-05.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT typeof(\"%1\"), \"%1\" FROM events").arg(column).toUtf8();
    // The result stays "no row" if the statement cannot be prepared or the table holds no row.
    QString result = QStringLiteral("no row");
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // A NULL column gives the bare word null, which the cases compare against.
        if (sqlite3_column_type(statement, 1) != SQLITE_NULL)
            result += QLatin1Char(':') +
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// day gives the whole-day part of a TDateTime. clock gives the fraction of a day, and tests add
// the two together.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

TDateTime clock(int h, int m, int s = 0)
{
    return DateTimeValue::fromTime(QTime(h, m, s));
}

} // namespace

class FieldValues : public EngineFixture {
  protected:
    // The row is left in append state, so each test sets its own fields and decides when to post.
    void SetUp() override
    {
        table.open();
        table.append();
        table.fieldByName("ID").setAsString("{1}");
        table.fieldByName("Ereignis").setAsString("Fest");
    }
    Field& f(const char* name) { return table.fieldByName(QString::fromLatin1(name)); }
};

TEST_F(FieldValues, TypedValuesAreStoredInTheirTextFormsAndReadBackExactly)
{
    // storedAs or asString is null where that check is skipped. The long memo text is checked
    // after the loop instead.
    struct Case {
        const char* field;
        std::function<void(Field&)> set;
        const char* storedAs;
        const char* asString;
    };
    // A Date field keeps only the day, since the 10:00 added here is missing from both the stored
    // text and the value compared after refresh. A TStart of 0.0 is stored as 1899-12-30 00:00:00,
    // not as null. An empty string and clear both store NULL.
    const Case cases[] = {
        {"Startdatum", [](Field& x) { x.setAsDateTime(day(2024, 3, 5) + clock(10, 0)); }, "text:2024-03-05",
         "05.03.2024"},
        {"Startzeit", [](Field& x) { x.setAsDateTime(clock(14, 5, 30)); }, "text:14:05:30", "14:05:30"},
        {"TStart", [](Field& x) { x.setAsDateTime(day(2024, 3, 5) + clock(14, 5)); },
         "text:2024-03-05 14:05:00", "05.03.2024 14:05:00"},
        {"TStart", [](Field& x) { x.setAsDateTime(0.0); }, "text:1899-12-30 00:00:00", "30.12.1899 00:00:00"},
        {"M", [](Field& x) { x.setAsBoolean(true); }, "integer:1", "True"},
        {"M", [](Field& x) { x.setAsBoolean(false); }, "integer:0", "False"},
        {"Bereich", [](Field& x) { x.setAsInteger(-7); }, "integer:-7", "-7"},
        {"Kategorie", [](Field& x) { x.setAsString("Feste:Sommer"); }, "text:Feste:Sommer", "Feste:Sommer"},
        {"Kategorie", [](Field& x) { x.setAsString(""); }, "null", ""},
        {"Bemerkung", [](Field& x) { x.setAsString(QString(5000, QChar(u'ä'))); }, nullptr, nullptr},
        {"Startdatum", [](Field& x) { x.setAsString("5.3.2024"); }, "text:2024-03-05", "05.03.2024"},
        {"Startzeit", [](Field& x) { x.setAsString("08:15"); }, "text:08:15:00", "08:15:00"},
        {"Startdatum", [](Field& x) { x.clear(); }, "null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + (c.storedAs ? c.storedAs : ""));
        // The first case edits the appended row. After each post the row is in browse state, so
        // edit reopens it.
        if (!table.isEditing())
            table.edit();
        c.set(f(c.field));
        // The value is taken before post and compared after refresh re-reads the row, so each
        // stored text must read back to exactly the same value.
        const QVariant before = f(c.field).value();
        table.post();
        if (c.storedAs) {
            EXPECT_EQ(stored(dir.file("events.dat"), QString::fromLatin1(c.field)),
                      QString::fromUtf8(c.storedAs));
        }
        table.refresh();
        EXPECT_EQ(f(c.field).value(), before);
        if (c.asString) {
            EXPECT_EQ(f(c.field).asString(), QString::fromUtf8(c.asString));
        }
    }
    // The memo is the last Bemerkung case, so its value after the loop's final refresh is the one
    // checked here.
    EXPECT_EQ(f("Bemerkung").asString(), QString(5000, QChar(u'ä')));
}

TEST_F(FieldValues, EmptyFieldsReadAsNothing)
{
    // Posting the fresh row leaves all fields but ID and Ereignis unset. Each accessor must then
    // give its empty form: "", 0.0, 0 or false.
    table.post();
    for (const char* name : {"M", "Startdatum", "Startzeit", "TStart", "Kategorie", "Bereich", "Bemerkung"}) {
        EXPECT_TRUE(f(name).isNull()) << name;
        EXPECT_EQ(f(name).asString(), "") << name;
        EXPECT_EQ(f(name).asDateTime(), 0.0) << name;
        EXPECT_EQ(f(name).asInteger(), 0) << name;
        EXPECT_FALSE(f(name).asBoolean()) << name;
        EXPECT_EQ(f(name).displayText(), "") << name;
    }
}

TEST_F(FieldValues, ValuesThatDoNotFitAreRefusedAndTheOldValueStays)
{
    // This is set while appending and posted later, so the final cancel can show that the posted
    // value outlives the refused sets.
    f("Kategorie").setAsString("Sport");
    struct Case {
        const char* field;
        QVariant value;
        int code;
    };
    // Each text is one longer than the size given in eventDef. 31.02.2024 and 25:00 are no real
    // date or time, and 1 << 40 does not fit the Integer field.
    const Case cases[] = {
        {"Ereignis", QString(151, QLatin1Char('x')), EngineError::FieldTooLong},
        {"Kategorie", QString(81, QChar(u'ü')), EngineError::FieldTooLong},
        {"Ort", QString(41, QChar(u'ß')), EngineError::FieldTooLong},
        {"Startdatum", QStringLiteral("31.02.2024"), EngineError::InvalidValue},
        {"Startzeit", QStringLiteral("25:00"), EngineError::InvalidValue},
        {"Bereich", QStringLiteral("zwölf"), EngineError::InvalidValue},
        {"Bereich", QVariant(qint64(1) << 40), EngineError::InvalidValue},
        {"M", QStringLiteral("vielleicht"), EngineError::InvalidValue},
    };
    for (const Case& c : cases) {
        // After each refusal the field must still hold exactly the value it had before.
        const QVariant before = f(c.field).value();
        try {
            f(c.field).setValue(c.value);
            ADD_FAILURE() << c.field << " accepted " << c.value.toString().toStdString();
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), c.code) << c.field;
            // The message must name the field that refused the value.
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.field)))
                << error.message().toStdString();
        }
        EXPECT_EQ(f(c.field).value(), before) << c.field;
    }
    // Exactly the size, 150 characters, is accepted and survives the post.
    f("Ereignis").setAsString(QString(150, QLatin1Char('x')));
    table.post();
    EXPECT_EQ(f("Ereignis").asString().size(), 150);
    // The sizes count characters, as the message says: 40 emoji fit a place, 41 are told as 41.
    const QString emoji = QStringLiteral("\U0001F3EB");
    table.edit();
    f("Ort").setAsString(emoji.repeated(40));
    EXPECT_EQ(f("Ort").asString(), emoji.repeated(40));
    try {
        f("Ort").setAsString(emoji.repeated(41));
        ADD_FAILURE() << "41 emoji accepted";
    } catch (const EngineError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("41"))) << error.message().toStdString();
    }
    // cancel drops the emoji edit. Kategorie still reads Sport, the value posted with the row.
    table.cancel();
    EXPECT_EQ(f("Kategorie").asString(), "Sport");
}

TEST_F(FieldValues, DisplayFormatsShowDatesAndTimesTheGermanWay)
{
    f("Startdatum").setAsDateTime(day(2024, 3, 4));
    f("Startzeit").setAsDateTime(clock(9, 5));
    f("TStart").setAsDateTime(day(2024, 3, 4) + clock(9, 5));
    struct Case {
        const char* field;
        const char* format;
        const char* shown;
    };
    // mm after hh gives minutes, like nn, and mm within a date gives the month. 2024-03-04 shows
    // as Mo for ddd. An empty format falls back to the full dd.mm.yyyy hh:mm:ss text.
    const Case cases[] = {
        {"Startdatum", "dd.mm.yyyy", "04.03.2024"},
        {"Startdatum", "d.m.yyyy", "4.3.2024"},
        {"Startdatum", "ddd", "Mo"},
        {"Startzeit", "hh:mm", "09:05"},
        {"Startzeit", "hh:nn", "09:05"},
        {"TStart", "dd.mm.yy hh:mm", "04.03.24 09:05"},
        {"TStart", "", "04.03.2024 09:05:00"},
    };
    for (const Case& c : cases) {
        f(c.field).setDisplayFormat(QString::fromLatin1(c.format));
        EXPECT_EQ(f(c.field).displayText(), QString::fromLatin1(c.shown)) << c.field << " " << c.format;
    }
}

TEST_F(FieldValues, FieldsOutsideEditingCannotBeSet)
{
    // After post the table browses, so setting a field throws NotEditing and the field stays null.
    table.post();
    try {
        f("Ort").setAsString("Aula");
        ADD_FAILURE() << "set in browse state";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::NotEditing);
    }
    EXPECT_TRUE(f("Ort").isNull());
    try {
        table.fieldByName("Gibtsnicht");
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::FieldNotFound);
    }
    // findField matches names regardless of case and returns the same Field object that
    // fieldByName gives.
    EXPECT_EQ(table.findField("ereignis"), &f("Ereignis"));
}

TEST(StoredTexts, ReadAndWrittenExactlyAsStoredWhateverTheirForm)
{
    struct Case {
        const char* text;
        std::optional<TDateTime> value;
    };
    // Stored texts are read with or without a time, with T or a space between, or with surrounding
    // spaces. A time alone is a value on day 0. Dates before 1899-12-30 are negative, and the time
    // is taken away: 1850-06-01 06:00 is day(1850, 6, 1) - 0.25.
    const Case cases[] = {
        {"2024-03-05", day(2024, 3, 5)},
        {"2024-03-05 14:05:30", day(2024, 3, 5) + clock(14, 5, 30)},
        {"2024-03-05T14:05:30", day(2024, 3, 5) + clock(14, 5, 30)},
        {" 2024-03-05 14:05 ", day(2024, 3, 5) + clock(14, 5)},
        {"14:05:30", clock(14, 5, 30)},
        {"8:05", clock(8, 5)},
        {"1899-12-30 00:00:00", 0.0},
        {"1850-06-01 06:00:00", day(1850, 6, 1) - 0.25},
        {"0050-01-01", day(50, 1, 1)},
        {"2024-02-30", std::nullopt},
        {"2024-03-05 24:00:00", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2024-3-5x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // For every type, reading the raw bytes with dateTimeFromStoredText must agree with
        // fromStored on the same text, refused texts included.
        const auto parsed = ValueCodec::parseStoredDateTime(QString::fromLatin1(c.text));
        // Read straight from the stored bytes, as a walk reads them: the same value for each type.
        for (const FieldType type : {FieldType::Date, FieldType::Time, FieldType::DateTime})
            EXPECT_EQ(ValueCodec::dateTimeFromStoredText(type, QByteArrayView(c.text)),
                      ValueCodec::fromStored(type, QString::fromLatin1(c.text)));
        ASSERT_EQ(parsed.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_NEAR(*parsed, *c.value, 1e-9);
        }
    }
    // Writing is checked the other way: year 50 keeps four digits, the German text uses dd.MM.yyyy
    // hh:mm:ss, and a String value passes through unchanged.
    EXPECT_EQ(ValueCodec::dateTimeText(day(1850, 6, 1) - 0.25), "1850-06-01 06:00:00");
    EXPECT_EQ(ValueCodec::dateText(day(50, 1, 1)), "0050-01-01");
    EXPECT_EQ(ValueCodec::germanText(FieldType::DateTime, day(2024, 3, 5) + clock(9, 5)),
              "05.03.2024 09:05:00");
    EXPECT_EQ(ValueCodec::germanText(FieldType::String, QStringLiteral("12,5")), "12,5");
}

// Each date and time is combined, written as text and parsed back. The checks then split the value
// again both ways, around day 0 and on both sides of it.
TEST(StoredTexts, DateAndTimeJoinByTheDayRuleThroughTheStoredTextAndBack)
{
    struct Case {
        QDate date;
        QTime time;
        const char* text;
    };
    const Case cases[] = {
        {{1850, 5, 1}, {10, 0}, "1850-05-01 10:00:00"},
        {{1899, 12, 29}, {6, 0}, "1899-12-29 06:00:00"},
        {{1899, 12, 30}, {0, 0}, "1899-12-30 00:00:00"},
        {{1899, 12, 30}, {12, 0}, "1899-12-30 12:00:00"},
        {{1899, 12, 31}, {18, 45, 30}, "1899-12-31 18:45:30"},
        {{1900, 1, 1}, {0, 0, 1}, "1900-01-01 00:00:01"},
        {{2100, 12, 31}, {23, 59, 59}, "2100-12-31 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TDateTime value =
            DateTimeValue::combine(DateTimeValue::fromDate(c.date), DateTimeValue::fromTime(c.time));
        EXPECT_EQ(ValueCodec::dateTimeText(value), QLatin1String(c.text));
        const auto back = ValueCodec::parseStoredDateTime(QLatin1String(c.text));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(*back, value, 1e-9);
        // toDate gives an invalid QDate for the value 0 exactly, so the 1899-12-30 midnight case
        // expects no date. partsOf still gives the calendar date there.
        EXPECT_EQ(DateTimeValue::toDate(*back),
                  c.date == QDate(1899, 12, 30) && *back == 0 ? QDate() : c.date);
        EXPECT_EQ(DateTimeValue::toTime(*back), c.time);
        const ValueCodec::DateTimeParts parts = ValueCodec::partsOf(*back);
        EXPECT_EQ(parts.date, c.date);
        EXPECT_EQ(QTime(parts.hour, parts.minute, parts.second), c.time);
        // Read from the full text, a Date field keeps only the day and a Time field only the time
        // of day.
        EXPECT_EQ(ValueCodec::fromStored(FieldType::Date, QLatin1String(c.text)).toDouble(),
                  DateTimeValue::fromDate(c.date));
        EXPECT_NEAR(ValueCodec::fromStored(FieldType::Time, QLatin1String(c.text)).toDouble(),
                    DateTimeValue::fromTime(c.time), 1e-9);
    }
}

TEST(StoredTexts, TimesRoundedToWholeSecondsNeverReachTheNextDay)
{
    struct Case {
        TDateTime value;
        const char* dateTime;
        const char* time;
    };
    // 86399.6 seconds is 0.4 s before midnight. Rounding it to whole seconds would reach 24:00:00,
    // but the texts must stop at 23:59:59 on the same day, also for day 0 and for the negative
    // 1850 value.
    const double almostMidnight = 86399.6 / 86400.0;
    const Case cases[] = {
        {day(2024, 3, 5) + almostMidnight, "2024-03-05 23:59:59", "23:59:59"},
        {day(2024, 3, 5) + 86399.5 / 86400.0, "2024-03-05 23:59:59", "23:59:59"},
        {day(2024, 3, 5) + 0.99999999, "2024-03-05 23:59:59", "23:59:59"},
        {almostMidnight, "1899-12-30 23:59:59", "23:59:59"},
        {day(1850, 5, 1) - almostMidnight, "1850-05-01 23:59:59", "23:59:59"},
    };
    for (const Case& c : cases) {
        // Seventeen digits let a failing case show its exact double.
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.value);
        EXPECT_EQ(ValueCodec::dateTimeText(c.value), QLatin1String(c.dateTime));
        EXPECT_EQ(ValueCodec::toStored(FieldType::Time, DateTimeValue::timeOf(c.value)).toString(),
                  QLatin1String(c.time));
    }
}
