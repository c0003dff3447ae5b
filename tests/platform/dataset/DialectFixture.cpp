/*
 * Builds the harness for the dialect translator: an in-memory SQLite database with the zeitbuch
 * table, filled with eight fixed rows, and the dialect functions registered. The constructor
 * creates and fills the table, and table() and resolver() describe the same table to the
 * translator. run() prepares translated SQL, binds its parameters by position, steps through all
 * rows and collects one column as text. filter() and query() translate text and hand it to run().
 * changes() reads the row count of the last change, so it must be called right after the query it
 * measures, on the same fixture.
 */
#include "DialectFixture.h"

#include "platform/dataset/DialectFunctions.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QVariant>

namespace {

// These declared types set the SQLite column affinities, while table() gives the translator its
// field types. The two lists must name the same columns in the same order.
const char* const kCreate =
    "CREATE TABLE zeitbuch (ID VARCHAR(40) PRIMARY KEY, M BOOLEAN, Ereignis VARCHAR(150) NOT NULL,"
    " Startdatum DATE, Startzeit TIME, Enddatum DATE, Endzeit TIME, TStart TIMESTAMP, TEnde TIMESTAMP,"
    " Kategorie VARCHAR(80), Ort VARCHAR(40), Bereich INTEGER, Bemerkung TEXT, Text TEXT, Alarm BOOLEAN,"
    " AlarmTime TIMESTAMP, Internet BOOLEAN, Schulnet BOOLEAN)";

// ID, M, Ereignis, Startdatum, Startzeit, Enddatum, Endzeit, TStart, Kategorie, Ort, Internet; nullptr is
// NULL.
const char* const kRows[][11] = {
    {"A", "1", "Sommerfest", "2024-03-04", nullptr, nullptr, nullptr, "2024-03-04 00:00:00", "Schulfest",
     "Aula", "1"},
    {"B", "0", "FESTAKT", "2024-03-03", "10:00:00", nullptr, nullptr, "2024-03-03 10:00:00",
     "Schule:Konferenz", "Turnhalle", "0"},
    {"C", nullptr, "Elternabend O'Brien", "2024-03-11", nullptr, nullptr, nullptr, "2024-03-11 00:00:00",
     "Eltern", "Raum 'A'", "0"},
    {"D", "1", "Übergabe der Zeugnisse", "2024-03-11", "18:00:00", "2024-03-11", "20:30:00",
     "2024-03-11 18:00:00", "Schule", "Grünau", "1"},
    {"E", "0", "Ärztliche Untersuchung", "2024-03-09", "08:00:00", nullptr, nullptr, "2024-03-09 08:00:00",
     "Sport:Bundesjugendspiele", "Öhringen", "0"},
    {"F", "0", "Wandertag", "2023-06-17", nullptr, "2023-06-17", nullptr, "2023-06-17 00:00:00", nullptr,
     "Wald", "1"},
    {"G", "0", "x' OR '1'='1", "2024-03-10", "00:00:00", nullptr, nullptr, "2024-03-10 00:00:00", "Sport",
     nullptr, "0"},
    {"H", "0", "Öffentliche Sitzung", "2024-03-05", "09:00:00", "2024-03-05", "09:00:00",
     "2024-03-05 09:00:00", "Konferenz", "aula", "0"},
};

// SQLITE_DONE is also accepted because stepping an INSERT ends with it. ASSERT in a void helper
// returns only from this helper, so the caller carries on after a failure.
void check(int rc, sqlite3* db, const char* what)
{
    ASSERT_TRUE(rc == SQLITE_OK || rc == SQLITE_DONE) << what << ": " << sqlite3_errmsg(db);
}

// Maps a QVariant to a SQLite binding. An invalid or null value becomes NULL; bool, int and long
// long become 64-bit integers, so true binds as 1. A double stays real, and anything else is bound
// as its UTF-8 string.
void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed when this block
        // ends.
        sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    }
}

} // namespace

DialectFixture::DialectFixture()
{
    // ":memory:" gives every fixture its own fresh database, so cases that change rows cannot
    // affect each other.
    check(sqlite3_open(":memory:", &db_), db_, "open");
    EXPECT_TRUE(registerDialectFunctions(db_));
    check(sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr), db_, "create");
    sqlite3_stmt* insert = nullptr;
    // Every row gets the same TEnde and Schulnet 0, which is why the filter Schulnet=True keeps no
    // row. Placeholders ?1 to ?11 follow the column order of kRows.
    check(sqlite3_prepare_v2(
              db_,
              "INSERT INTO zeitbuch (ID, M, Ereignis, Startdatum, Startzeit, Enddatum, Endzeit, TStart,"
              " TEnde, Kategorie, Ort, Internet, Schulnet) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8,"
              " '1899-12-30 00:00:00', ?9, ?10, ?11, 0)",
              -1, &insert, nullptr),
          db_, "prepare insert");
    for (const auto& row : kRows) {
        // Resetting lets the one prepared insert be stepped again for the next row. All 11
        // parameters are rebound on each pass.
        sqlite3_reset(insert);
        for (int i = 0; i < 11; ++i) {
            // The booleans are bound as the text "1" or "0". A BOOLEAN column has NUMERIC
            // affinity, so SQLite stores them as integers. SQLITE_STATIC skips a copy because the
            // kRows strings have static storage.
            if (row[i])
                sqlite3_bind_text(insert, i + 1, row[i], -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(insert, i + 1);
        }
        check(sqlite3_step(insert), db_, "insert");
    }
    sqlite3_finalize(insert);
}

DialectFixture::~DialectFixture()
{
    // sqlite3_close fails with SQLITE_BUSY while a statement is still open. The constructor and
    // run finalize every statement they prepare.
    sqlite3_close(db_);
}

// The schema is left empty here, unlike the "main" that NamesTheTableInItsAttachedDatabase sets.
DialectTable DialectFixture::table()
{
    using T = FieldType;
    return {QStringLiteral("zeitbuch"),
            QString(),
            {{"ID", T::String},
             {"M", T::Boolean},
             {"Ereignis", T::String},
             {"Startdatum", T::Date},
             {"Startzeit", T::Time},
             {"Enddatum", T::Date},
             {"Endzeit", T::Time},
             {"TStart", T::DateTime},
             {"TEnde", T::DateTime},
             {"Kategorie", T::String},
             {"Ort", T::String},
             {"Bereich", T::Integer},
             {"Bemerkung", T::Memo},
             {"Text", T::Memo},
             {"Alarm", T::Boolean},
             {"AlarmTime", T::DateTime},
             {"Internet", T::Boolean},
             {"Schulnet", T::Boolean}}};
}

DialectTableResolver DialectFixture::resolver()
{
    // The name is matched case-insensitively, so "Zeitbuch" resolves too. Any other name gives
    // nullopt, which the error test expects to surface as an unknown table.
    return [](const QString& name) -> std::optional<DialectTable> {
        if (name.compare(QStringLiteral("zeitbuch"), Qt::CaseInsensitive) == 0)
            return table();
        return std::nullopt;
    };
}

QStringList DialectFixture::run(const TranslatedSql& translated, const QVariantMap& named,
                                const QString& column)
{
    QStringList values;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = translated.sql.toUtf8();
    const int prepared = sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr);
    EXPECT_EQ(prepared, SQLITE_OK) << sql.constData() << ": " << sqlite3_errmsg(db_);
    // A single marker string makes the caller's comparison fail visibly instead of stepping a null
    // statement.
    if (prepared != SQLITE_OK)
        return {QStringLiteral("<prepare failed>")};
    // The translated parameters must match the placeholders one to one and in order. They are
    // bound at i + 1 because SQLite counts parameters from 1.
    EXPECT_EQ(sqlite3_bind_parameter_count(statement), translated.params.size()) << sql.constData();
    for (int i = 0; i < translated.params.size(); ++i) {
        const DialectParam& param = translated.params.at(i);
        // An empty name marks a value the translator took out of the text, and it is bound
        // unchanged. A named parameter is looked up in named and converted to its target field
        // type before binding. Map entries that the statement does not use are never read.
        const QVariant value =
            param.name.isEmpty() ? param.value : dialectStoredValue(named.value(param.name), param.target);
        bindValue(statement, i + 1, value);
    }
    // wanted stays -1 when no column matches, for example for an UPDATE, which has no result
    // columns. The statement is still stepped to the end so it takes effect, and the list stays
    // empty. If two columns match, the last one wins.
    int wanted = -1;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        if (column.compare(QString::fromUtf8(sqlite3_column_name(statement, i)), Qt::CaseInsensitive) == 0)
            wanted = i;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (wanted < 0)
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, wanted));
        values.append(text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
    }
    // Only SQLITE_DONE shows that every step succeeded. A failure in mid-result ends the loop with
    // an error code instead.
    EXPECT_EQ(rc, SQLITE_DONE) << sql.constData() << ": " << sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return values;
}

QStringList DialectFixture::filter(const QString& filterText)
{
    TranslatedSql translated = translateFilter(filterText, table());
    // The translated filter becomes the WHERE clause of a fixed SELECT ordered by ID. The literals
    // that were pulled out stay in translated.params and are bound by run.
    translated.sql = QStringLiteral("SELECT ID FROM zeitbuch WHERE %1 ORDER BY ID").arg(translated.sql);
    return run(translated);
}

QStringList DialectFixture::query(const QString& sqlText, const QVariantMap& named, const QString& column)
{
    return run(translateSql(sqlText, resolver()), named, column);
}

int DialectFixture::changes() const
{
    // sqlite3_changes reports the rows touched by the most recent INSERT, UPDATE or DELETE on this
    // connection.
    return sqlite3_changes(db_);
}
