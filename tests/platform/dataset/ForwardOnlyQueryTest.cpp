/*
 * Compares queries opened forward-only with scrollable ones. Both must read the same rows, field
 * types, values and shown texts for every field type. A forward-only query must hold about one row
 * in memory while it walks thousands. It must refuse every move that goes back, while calculated
 * fields, moveBy, eof and recordCount keep working. The fixture adds a table with a field of each
 * type and a batch of long events written in one transaction.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "support/HeapInUse.h"

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

// Adds the day and the fraction of a day; at(1899, 12, 30) is 0.
TDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return DateTimeValue::fromDate(QDate(y, m, d)) + DateTimeValue::fromTime(QTime(h, n, s));
}

// Every field of every row as the query reads it: name, type, value and shown text.
QStringList rowsOf(Query& query)
{
    QStringList rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (const Field* field : query.fields()) {
            const QVariant value = field->value();
            // Each field becomes name:type:variant type=value/display text. Byte arrays are turned
            // into hex so blob bytes, including a zero byte, compare as text.
            values.append(QStringLiteral("%1:%2:%3=%4/%5")
                              .arg(field->name())
                              .arg(static_cast<int>(field->type()))
                              .arg(QString::fromLatin1(value.typeName()))
                              .arg(value.typeId() == QMetaType::QByteArray
                                       ? QString::fromLatin1(value.toByteArray().toHex())
                                       : value.toString())
                              .arg(field->displayText()));
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

class ForwardOnlyQuery : public EngineFixture {
  protected:
    // A table with a field of every type, a row of NULLs and names in German order.
    void addValues()
    {
        TableDef def;
        def.fields = {{QStringLiteral("Name"), FieldType::String, 40, false},
                      {QStringLiteral("Anzahl"), FieldType::Integer, 0, false},
                      {QStringLiteral("Gross"), FieldType::LargeInt, 0, false},
                      {QStringLiteral("Betrag"), FieldType::Float, 0, false},
                      {QStringLiteral("Ja"), FieldType::Boolean, 0, false},
                      {QStringLiteral("Tag"), FieldType::Date, 0, false},
                      {QStringLiteral("Zeit"), FieldType::Time, 0, false},
                      {QStringLiteral("Zeitpunkt"), FieldType::DateTime, 0, false},
                      {QStringLiteral("Notiz"), FieldType::Memo, 0, false},
                      {QStringLiteral("Daten"), FieldType::Blob, 0, false}};
        database.createTable(QStringLiteral("werte"), def);
        Table values(&database);
        values.setTableName(QStringLiteral("werte"));
        values.open();
        struct Row {
            const char* name;
            QVariantList fields; // Anzahl .. Daten; invalid: NULL
        };
        // The rows mix cases, umlauts, ß against ss, NULL columns, an empty name, dates from year
        // 1 to 9999 and a zero byte inside a blob. The aim is to catch any difference in how the
        // two kinds of query convert values.
        const Row rows[] = {
            {"Zebra", {7, Q_INT64_C(9000000000), 2.5, true, at(2024, 2, 29), at(1899, 12, 30, 23, 59, 59),
                       at(2024, 2, 29, 13, 45, 7), "Zeile\nzwei", QByteArray("\x00\x01\xff", 3)}},
            {"Ähre", {-3, Q_INT64_C(-1), -0.125, false, at(1850, 5, 1), at(1899, 12, 30, 0, 0, 1),
                      at(1850, 5, 1, 8, 0), "Öl & Wasser", QByteArray("x")}},
            {"apfel", {0, 0, 0.0, false, at(1899, 12, 30), at(1899, 12, 30, 12), at(1899, 12, 30), "", QByteArray()}},
            {"Öl", {{}, {}, {}, {}, {}, {}, {}, {}, {}}},
            {"Ofen", {1, 2, 3.0, true, at(2000, 1, 1), {}, at(2000, 1, 1, 0, 0, 1), "Ofen", {}}},
            {"Straße", {2, 3, 1e-9, true, at(1, 1, 1), at(1899, 12, 30, 6, 30), at(9999, 12, 31, 23, 59, 59), {}, {}}},
            {"Strasse", {3, 4, 1e12, false, at(2024, 12, 31), {}, {}, "ß", {}}},
            {"", {4, 5, 6.0, true, {}, {}, {}, {}, {}}},
        };
        for (const Row& row : rows) {
            values.append();
            values.fieldByName(QStringLiteral("Name")).setAsString(QString::fromUtf8(row.name));
            // field(i + 1) skips Name at index 0, so the list follows the def from Anzahl to
            // Daten. An invalid QVariant sets NULL.
            for (int i = 0; i < row.fields.size(); ++i)
                values.field(i + 1).setValue(row.fields.at(i));
            values.post();
        }
    }

    // Events with a long description each, written in one transaction.
    void addLongEvents(int count)
    {
        table.open();
        // All rows go in one transaction, committed before the table is closed.
        database.startTransaction();
        for (int i = 0; i < count; ++i) {
            table.append();
            table.fieldByName(QStringLiteral("ID")).setAsString(QString::number(i));
            table.fieldByName(QStringLiteral("Ereignis")).setAsString(QStringLiteral("Ereignis %1").arg(i));
            table.fieldByName(QStringLiteral("TStart")).setAsDateTime(at(2000, 1, 1) + i);
            // Each description has 2000 letters, one letter a to z per row, which kRowBytes counts
            // at two bytes a character.
            table.fieldByName(QStringLiteral("Bemerkung")).setAsString(QString(2000, QLatin1Char('a' + i % 26)));
            table.post();
        }
        database.commit();
        table.close();
    }
};

TEST_F(ForwardOnlyQuery, ReadsWhatTheScrollableQueryReads)
{
    addValues();
    // The statements cover *, computed and constant columns, a NULL literal, EXTRACT, grouping
    // with aggregates, ordering on text that can be NULL, and an empty result.
    const char* const statements[] = {
        "SELECT * FROM werte ORDER BY Name",
        "SELECT Name, LOWER(Name) AS Klein, NULL AS Nichts, 5 AS Fuenf, EXTRACT(YEAR FROM Tag) AS Jahr, UPPER(Name) AS Gross, "
        "Zeitpunkt FROM werte WHERE Tag IS NOT NULL ORDER BY Zeitpunkt DESC",
        "SELECT Ja, COUNT(Name) AS Anzahl, MIN(Tag) AS Erster, MAX(Zeitpunkt) AS Letzter FROM werte GROUP BY Ja "
        "ORDER BY Ja",
        "SELECT Name, Notiz FROM werte WHERE Name >= 'O' ORDER BY Notiz, Name",
        "SELECT * FROM werte WHERE Anzahl > 1000",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        Query scrollable(&database);
        scrollable.setSql(QString::fromUtf8(sql));
        scrollable.open();
        Query forward(&database);
        forward.setForwardOnly(true);
        forward.setSql(QString::fromUtf8(sql));
        forward.open();
        EXPECT_EQ(rowsOf(forward), rowsOf(scrollable));
        // recordCount is compared after rowsOf has walked both queries to their end.
        EXPECT_EQ(forward.recordCount(), scrollable.recordCount());
    }

    Query names(&database);
    names.setForwardOnly(true);
    names.setSql(QStringLiteral("SELECT Name FROM werte WHERE Name IS NOT NULL ORDER BY Name"));
    names.open();
    QStringList sorted;
    for (names.first(); !names.eof(); names.next())
        sorted.append(names.fieldByName(QStringLiteral("Name")).asString());
    // Umlauts sort with their base letter and case is ignored. The row given an empty name is
    // missing because an empty string is stored as NULL.
    EXPECT_EQ(sorted, (QStringList{"Ähre", "apfel", "Ofen", "Öl", "Strasse", "Straße", "Zebra"}));
}

TEST_F(ForwardOnlyQuery, HoldsOneRowHoweverManyItReads)
{
    constexpr int kRows = 12000;
    constexpr qint64 kRowBytes = 2000 * 2; // the description as text
    addLongEvents(kRows);
    const QString sql = QStringLiteral("SELECT ID, Ereignis, TStart, Bemerkung FROM events ORDER BY TStart");

    // The scrollable query lives in its own block, so its rows are freed before the forward
    // measurement. Growth above 12000 × 4000 bytes proves that heapInUse sees rows that are held.
    const qint64 beforeScrollable = heapInUse();
    {
        Query scrollable(&database);
        scrollable.setSql(sql);
        scrollable.open();
        EXPECT_GT(heapInUse() - beforeScrollable, kRows * kRowBytes); // the measure sees rows held
    }

    Query forward(&database);
    forward.setForwardOnly(true);
    forward.setSql(sql);
    // The baseline is taken after setSql but before open, so opening counts toward the peaks.
    const qint64 before = heapInUse();
    forward.open();
    int rows = 0;
    qint64 firstQuarter = 0; // the most held while the first quarter was read
    qint64 rest = 0;         // and while the rest was
    bool inOrder = true;
    for (forward.first(); !forward.eof(); forward.next()) {
        // IDs were written as 0 to 11999 with TStart rising with them, so each ID must equal its
        // row number.
        inOrder = inOrder && forward.fieldByName(QStringLiteral("ID")).asInteger() == rows &&
                  forward.fieldByName(QStringLiteral("Bemerkung")).asString().size() == 2000;
        ++rows;
        // Rows 1 to 3000 update firstQuarter and the remaining 9000 update rest; each keeps the
        // highest growth seen.
        qint64& peak = rows <= kRows / 4 ? firstQuarter : rest;
        peak = std::max(peak, heapInUse() - before);
    }
    EXPECT_EQ(rows, kRows);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(forward.recordCount(), kRows);
    // SQLite's page cache fills while the first quarter is read; from then on what is held stays
    // the same: no row read before is kept.
    EXPECT_LT(rest - firstQuarter, 4 * kRowBytes) << firstQuarter << " then " << rest;
    // Over the whole walk, growth must stay under a tenth of all rows' text, 4,800,000 bytes.
    EXPECT_LT(rest, kRows * kRowBytes / 10) << rest;
}

TEST_F(ForwardOnlyQuery, MovesOnlyForwards)
{
    addThreeEvents();
    table.close();
    Query query(&database);
    query.setForwardOnly(true);
    query.setSql(QStringLiteral("SELECT ID, Ereignis FROM events ORDER BY ID"));
    // onCalcFields fills this field for each row the query reaches.
    Field& calculated = query.addCalculatedField(QStringLiteral("Gross"), FieldType::String, 40);
    query.onCalcFields = [](Dataset& dataset) {
        dataset.fieldByName(QStringLiteral("Gross"))
            .setAsString(dataset.fieldByName(QStringLiteral("Ereignis")).asString().toUpper());
    };
    query.open();
    // first right after open is accepted because the query has not moved yet. The calculated field
    // already holds ALPHA.
    query.first(); // at the start already
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(calculated.asString(), QStringLiteral("ALPHA"));
    // moveBy returns the number of rows actually moved.
    EXPECT_EQ(query.moveBy(1), 1);
    EXPECT_EQ(calculated.asString(), QStringLiteral("BETA"));
    EXPECT_EQ(query.recNo(), 2);

    // Each backward or repositioning move, locate and refresh must throw General and leave the
    // query on Beta.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"first", [&] { query.first(); }},
        {"prior", [&] { query.prior(); }},
        {"last", [&] { query.last(); }},
        {"moveBy back", [&] { query.moveBy(-1); }},
        {"setRecNo", [&] { query.setRecNo(1); }},
        {"locate", [&] { query.locate(QStringLiteral("ID"), QStringLiteral("{1}")); }},
        {"refresh", [&] { query.refresh(); }},
    };
    for (const auto& [name, move] : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(errorCode(move), EngineError::General);
        EXPECT_EQ(query.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Beta"));
    }

    // Only Gamma lies beyond Beta, so moveBy(5) moves 1 and reaches eof, while Gamma's values stay
    // readable.
    EXPECT_EQ(query.moveBy(5), 1);
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Gamma"));
    query.next();
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.recordCount(), 3);

    // Closed before its end, the query lets go of the table: another user writes at once.
    query.close();
    // Reopening starts again at the first row.
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Alpha"));
    query.close();
    std::unique_ptr<Database> other = secondDatabase();
    Query write(other.get());
    write.setSql(QStringLiteral("UPDATE events SET Ort='Halle'"));
    // The update through the second connection must throw no error.
    EXPECT_EQ(errorCode([&] { write.execSql(); }), 0);

    query.setSql(QStringLiteral("SELECT ID FROM events WHERE ID='keins'"));
    query.open();
    query.first();
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.isEmpty());
    // On an empty result the field's value is invalid rather than an empty string.
    EXPECT_FALSE(query.fieldByName(QStringLiteral("ID")).value().isValid());
}
