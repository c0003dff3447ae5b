/*
 * Checks the dialect translator against DialectFixture's eight rows. It covers filter texts,
 * SELECT, UPDATE, DELETE, INSERT and DROP statements, result column descriptions, script splitting
 * and German error messages. Most tests run a table of cases, each in a fresh fixture so that row
 * changes do not leak into the next case, with SCOPED_TRACE naming the text that failed. Expected
 * results are comma-separated strings turned into lists by ids().
 */
#include "DialectFixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace {

QStringList ids(const char* list)
{
    // Empty parts are skipped, so "" gives an empty list, the result for a filter or query that
    // keeps no rows.
    return QString::fromUtf8(list).split(u',', Qt::SkipEmptyParts);
}

struct FilterCase {
    const char* filter;
    const char* expected; // IDs of the fixture rows, comma-separated, in ID order
};

// Filter texts as the list and the filter dialog build them, and the rows each keeps.
const FilterCase kFilterCases[] = {
    {"(TStart>='2024-03-03') AND (TStart<='2024-03-11')", "A,B,C,E,G,H"}, // midnight of both bounds
    {"TStart<='2024-03-04'", "A,B,F"},
    {"M=True", "A,D"},
    {"M=False", "B,E,F,G,H"},
    {"Internet=True", "A,D,F"},
    {"Schulnet=True", ""},
    {"(EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 1 AND 5)", "A,C,D,H"},
    {"(EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 6 AND 7)", "B,E,F,G"},
    {"(EXTRACT(DAYOFWEEK FROM StartDatum)=1)", "A,C,D"},
    {"(EXTRACT(DAYOFWEEK FROM StartDatum)=7)", "B,G"},
    {"EXTRACT(YEAR FROM TStart)=2023", "F"},
    {"Kategorie='Schul*'", "A,B,D"},
    {"Kategorie='Schule*'", "B,D"},
    {"Kategorie='Sport*'", "E,G"},
    {"Kategorie='Sport'", "G"},
    {"Ort='Raum ''A''*'", "C"},
    {"Ort='Grünau*'", "D"},
    {"(Pos ('fest' IN LOWER(Ereignis))>0)", "A,B"},
    {"(Pos ('über' IN LOWER(Ereignis))>0)", "D"},
    {"(Pos ('öffentliche' IN LOWER(Ereignis))>0)", "H"},
    {"(Pos ('o''brien' IN LOWER(Ereignis))>0)", "C"},
    {"UPPER(Ort)='AULA'", "A,H"},
    {"UPPER(Ort)='GRÜNAU'", "D"},
    {"UPPER_AZ(Ort)='GRüNAU'", "D"}, // only a to z change case
    {"UPPER_AZ(Ort)='GRÜNAU'", ""},
    {"Startzeit='10:00'", "B"},
    {"Ereignis='x'' OR ''1''=''1'", "G"},
    {"Ereignis='Elternabend O''Brien'", "C"},
    {"Kategorie=NULL", "F"},
    {"Ort<>NULL", "A,B,C,D,E,F,H"},
    {"Ort IS NULL", "G"},
    {"NOT (M=True)", "B,E,F,G,H"},
    {"m=true and internet=TRUE", "A,D"},
    {"(tstart >= '2024-03-11') or KATEGORIE = 'Sport'", "C,D,G"},
    {"M=True OR Internet=True AND Ort='Wald'", "A,D,F"},
    {"(M=True OR Internet=True) AND Ort='Wald'", "F"},
    {"\"Ort\"='Wald'", "F"},
    {"/* nur der Wald */ Ort='Wald'", "F"},
    // The filter dialog with every condition set.
    {"(TStart>='2024-03-02') AND (TStart<='2024-03-12') AND ((EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 1 "
     "AND 5))"
     " AND (Kategorie='Schul*') AND (Ort='Grünau*') AND ((Pos ('über' IN LOWER(Ereignis))>0)) AND (M=True)"
     " AND (Internet=True)",
     "D"},
};

TEST(DialectFilterTest, KeepsTheRowsOfEachFilterText)
{
    // A date bound means midnight of that day. The first case keeps C at 2024-03-11 00:00:00 but
    // not D at 18:00 of the same day, and TStart<='2024-03-04' still keeps A at exactly midnight.
    for (const FilterCase& c : kFilterCases) {
        SCOPED_TRACE(c.filter);
        DialectFixture fixture;
        EXPECT_EQ(fixture.filter(QString::fromUtf8(c.filter)), ids(c.expected));
    }
}

TEST(DialectFilterTest, BlankTextIsNoFilter)
{
    // A text of only blanks translates to empty SQL rather than to an error.
    EXPECT_TRUE(translateFilter(QStringLiteral("  "), DialectFixture::table()).sql.isEmpty());
}

TEST(DialectFilterTest, QuotesInValuesAreBoundNeverWritten)
{
    const TranslatedSql translated =
        translateFilter(QStringLiteral("Ereignis='x'' OR ''1''=''1'"), DialectFixture::table());
    // A value that looks like SQL must reach SQLite only as a bound parameter. No quote and no OR
    // may remain in the SQL text, and the bound value has its doubled quotes undone.
    EXPECT_FALSE(translated.sql.contains(QStringLiteral("OR")));
    EXPECT_FALSE(translated.sql.contains(u'\''));
    ASSERT_EQ(translated.params.size(), 1);
    EXPECT_EQ(translated.params.at(0).value.toString(), QStringLiteral("x' OR '1'='1"));
}

// params maps parameter names, written without the colon, to the values for run to convert and
// bind.
struct QueryCase {
    const char* sql;
    QVariantMap params;
    const char* column;
    const char* expected; // values of the column in result order
};

const QDate kMarch1(2024, 3, 1);
const QDate kMarch11(2024, 3, 11);
const QDate kMarch31(2024, 3, 31);

// The WHERE clause ends with a newline so that tests can append AND clauses and an ORDER BY. Its
// twelve result columns are checked in DescribesTheResultColumns.
const char* const kPrintSelect =
    "SELECT Extract(Year FROM TStart) As Jahr, TStart, TEnde, StartDatum, Startzeit, Enddatum, Endzeit, "
    "Ereignis, "
    "Text, Bemerkung, Ort, Kategorie\nFROM zeitbuch\nWHERE TStart BETWEEN :ADatum AND :EDatum\n";

TEST(DialectSqlTest, QueriesReturnTheirRows)
{
    const QString print = QString::fromUtf8(kPrintSelect);
    // March 1 to 11 counts 6 rows (A, B, C, E, G, H); D at 18:00 on the 11th falls past the
    // midnight bound. The grouped sorts are not plain byte order: "aula" comes before "Aula",
    // Öhringen falls between Grünau and Raum, and both spellings of aula stay separate groups. A
    // NULL group sorts first.
    const QueryCase cases[] = {
        {"SELECT MIN(Startdatum) AS XDatum FROM zeitbuch", {}, "XDatum", "2023-06-17"},
        {"SELECT MAX(Startdatum) AS XDatum FROM zeitbuch", {}, "XDatum", "2024-03-11"},
        // The range's last day counts up to its midnight.
        {"SELECT COUNT(ID) AS Anzahl FROM zeitbuch\nWHERE TStart BETWEEN :ADatum AND :EDatum",
         {{"ADatum", kMarch1}, {"EDatum", kMarch11}},
         "Anzahl",
         "6"},
        {"SELECT COUNT(ID) AS Anzahl FROM zeitbuch\nWHERE TStart BETWEEN :ADatum AND :EDatum\nAND "
         "Internet=:Internet\n"
         "AND Kategorie=:Kategorie",
         {{"ADatum", kMarch1}, {"EDatum", kMarch11}, {"Internet", true}, {"Kategorie", "Schulfest"}},
         "Anzahl",
         "1"},
        {"SELECT Kategorie\nFROM \"zeitbuch.dat\"\nGROUP BY Kategorie\nORDER BY Kategorie",
         {},
         "Kategorie",
         "NULL,Eltern,Konferenz,Schule,Schule:Konferenz,Schulfest,Sport,Sport:Bundesjugendspiele"},
        {"SELECT Ort\nINTO \"\\Memory\\TMP\"\nFROM Zeitbuch\nGROUP BY Ort\nORDER BY Ort",
         {},
         "Ort",
         "NULL,aula,Aula,Grünau,Öhringen,Raum 'A',Turnhalle,Wald"},
        {"SELECT * \nFROM \"zeitbuch.dat\" WHERE ID IS NOT Null\nAND Internet=True\nAND M=True\nAND "
         "Kategorie='Schule'\n"
         "AND Ort='Grünau'\nAND (TStart>='2024-03-01')\nAND (TStart<='2024-03-12')\nORDER BY TStart",
         {},
         "ID",
         "D"},
        {"SELECT * \nFROM zeitbuch WHERE ID IS NOT Null\nAND Kategorie='Sport'\nORDER BY TStart",
         {},
         "ID",
         "G"},
        {"SELECT * \nFROM zeitbuch WHERE ID IS NOT Null\nORDER BY TStart", {}, "ID", "F,B,A,H,E,G,C,D"},
        {"SELECT * FROM zeitbuch\nWHERE Internet=:Internet\nAND TStart BETWEEN :ADatum AND :EDatum\nORDER BY "
         "TStart",
         {{"Internet", true}, {"ADatum", QDate(2023, 1, 1)}, {"EDatum", QDate(2024, 12, 31)}},
         "ID",
         "F,A,D"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.sql);
        // A fresh fixture per case keeps every query on the same eight rows.
        DialectFixture fixture;
        EXPECT_EQ(fixture.query(QString::fromUtf8(c.sql), c.params, QString::fromUtf8(c.column)),
                  ids(c.expected));
    }

    DialectFixture fixture;
    // One map serves several queries. run binds only the names a statement uses, so the extra
    // entries do no harm.
    const QVariantMap all{{"ADatum", kMarch1}, {"EDatum", kMarch31}, {"Kategorie", "Schule"},
                          {"Ort", "Grünau"},   {"Mark", true},       {"Internet", true}};
    // Within March, only D has Kategorie Schule, Ort Grünau, and both M and Internet true.
    EXPECT_EQ(fixture.query(
                  print +
                      "AND (Kategorie=:Kategorie)\nAND (Ort=:Ort)\nAND (M=:Mark)\nAND (Internet=:Internet)\n"
                      "ORDER BY TStart",
                  all, "Ereignis"),
              QStringList{"Übergabe der Zeugnisse"});
    // Every row except F (from 2023) falls in March. Each of these categories occurs once, so
    // TStart DESC never changes the order.
    EXPECT_EQ(fixture.query(print + "ORDER BY Kategorie,TStart DESC", all, "Ereignis"),
              (QStringList{"Elternabend O'Brien", "Öffentliche Sitzung", "Übergabe der Zeugnisse", "FESTAKT",
                           "Sommerfest", "x' OR '1'='1", "Ärztliche Untersuchung"}));
    // Jahr comes from Extract(Year FROM TStart) and is read back as the text "2024".
    EXPECT_EQ(
        fixture.query(print + "ORDER BY TStart DESC", {{"ADatum", kMarch1}, {"EDatum", kMarch31}}, "Jahr")
            .first(),
        QStringLiteral("2024"));
}

TEST(DialectSqlTest, DescribesTheResultColumns)
{
    const TranslatedSql translated =
        translateSql(QString::fromUtf8(kPrintSelect) + "ORDER BY Ort,TStart", DialectFixture::resolver());
    ASSERT_EQ(translated.columns.size(), 12);
    EXPECT_EQ(translated.columns.at(0).name, QStringLiteral("Jahr"));
    EXPECT_EQ(translated.columns.at(0).type, FieldType::Integer);
    // The query writes StartDatum, but the column takes the table's spelling.
    EXPECT_EQ(translated.columns.at(3).name, QStringLiteral("Startdatum")); // the stored spelling
    EXPECT_EQ(translated.columns.at(3).type, FieldType::Date);
    EXPECT_EQ(translated.parameterNames(), (QStringList{"ADatum", "EDatum"}));
    // :ADatum is compared with TStart, so it takes TStart's DateTime type as its target.
    EXPECT_EQ(translated.params.at(0).target, FieldType::DateTime);
    EXPECT_EQ(translated.table, QStringLiteral("zeitbuch"));

    const TranslatedSql star =
        translateSql(QStringLiteral("SELECT * FROM \"Zeitbuch.dat\""), DialectFixture::resolver());
    // SELECT * expands to all 18 fields, even with the name written as "Zeitbuch.dat".
    EXPECT_EQ(star.columns.size(), DialectFixture::table().fields.size());
    // MIN keeps the Date type of its argument.
    EXPECT_EQ(translateSql(QStringLiteral("SELECT MIN(Startdatum) AS XDatum FROM zeitbuch"),
                           DialectFixture::resolver())
                  .columns.at(0)
                  .type,
              FieldType::Date);
}

struct ChangeCase {
    const char* sql;
    QVariantMap params;
    int changes;       // -1: not a row change
    const char* check; // a query whose IDs show the effect
    const char* expected;
};

TEST(DialectSqlTest, StatementsChangeExactlyTheirRows)
{
    // All 8 rows count for M=False, including those already false. StartZeit='00:00' matches only
    // G's stored "00:00:00", and EndZeit has no midnight value, so 0 rows change. EndZeit=NULL
    // acts as IS NULL, so only F's equal dates are cleared, leaving D and H. Only H has EndZeit
    // equal to StartZeit. Kategorie='Sport' hits G but not Sport:Bundesjugendspiele. The quoted
    // value that looks like SQL deletes nothing.
    const ChangeCase cases[] = {
        {"Update zeitbuch SET M=False", {}, 8, "SELECT ID FROM zeitbuch WHERE M=True", ""},
        {"Update Zeitbuch SET StartZeit=NULL WHERE StartZeit='00:00'",
         {},
         1,
         "SELECT ID FROM zeitbuch WHERE Startzeit IS NULL ORDER BY ID",
         "A,C,F,G"},
        {"Update Zeitbuch SET EndZeit=NULL WHERE EndZeit='00:00'",
         {},
         0,
         "SELECT ID FROM zeitbuch WHERE Endzeit IS NULL ORDER BY ID",
         "A,B,C,E,F,G"},
        {"Update Zeitbuch SET EndDatum=NULL WHERE Enddatum=StartDatum AND EndZeit=NULL",
         {},
         1,
         "SELECT ID FROM zeitbuch WHERE Enddatum IS NOT NULL ORDER BY ID",
         "D,H"},
        {"Update Zeitbuch SET EndDatum=NULL, EndZeit=Null WHERE (EndDatum=StartDatum) AND "
         "(EndZeit=StartZeit)",
         {},
         1,
         "SELECT ID FROM zeitbuch WHERE Endzeit IS NOT NULL ORDER BY ID",
         "D"},
        {"Update Zeitbuch SET M=False WHERE M IS NULL",
         {},
         1,
         "SELECT ID FROM zeitbuch WHERE M=False ORDER BY ID",
         "B,C,E,F,G,H"},
        {"UPDATE zeitbuch\nSET Kategorie='O''Briens Feier'\nWHERE (Kategorie='Sport')",
         {},
         1,
         "SELECT ID FROM zeitbuch WHERE Kategorie='O''Briens Feier'",
         "G"},
        {"DELETE FROM Zeitbuch\nWHERE (Kategorie='Sport')",
         {},
         1,
         "SELECT ID FROM zeitbuch ORDER BY ID",
         "A,B,C,D,E,F,H"},
        {"DELETE FROM Zeitbuch\nWHERE (Kategorie='x'' OR ''1''=''1')",
         {},
         0,
         "SELECT ID FROM zeitbuch ORDER BY ID",
         "A,B,C,D,E,F,G,H"},
        {"INSERT INTO zeitbuch (ID, Ereignis, Startdatum, TStart, M) VALUES (:ID, :Ereignis, '2024-05-01', "
         ":TStart, TRUE)",
         {{"ID", "I"}, {"Ereignis", "Maifest"}, {"TStart", QDateTime(QDate(2024, 5, 1), QTime(10, 0))}},
         1,
         "SELECT ID FROM zeitbuch WHERE (TStart>'2024-05-01') AND M=True AND Startdatum='2024-05-01'",
         "I"},
        {"DROP TABLE IF EXISTS \"\\Memory\\TMP\"", {}, -1, "SELECT ID FROM zeitbuch WHERE ID='A'", "A"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.sql);
        DialectFixture fixture;
        // The changing statement returns an empty list, since it has no ID column, and that result
        // is ignored.
        fixture.query(QString::fromUtf8(c.sql), c.params);
        if (c.changes >= 0) {
            // -1 marks DROP, which is not a row change, so its count is not checked.
            EXPECT_EQ(fixture.changes(), c.changes);
        }
        // The check query runs on the same fixture, after the change.
        EXPECT_EQ(fixture.query(QString::fromUtf8(c.check)), ids(c.expected));
    }
}

TEST(DialectSqlTest, NamesTheTableInItsAttachedDatabase)
{
    DialectFixture fixture;
    // Wraps the fixture resolver to set the schema to "main", SQLite's name for the primary
    // database, so that the translator qualifies the table name.
    const auto inMain = [](const QString& name) -> std::optional<DialectTable> {
        std::optional<DialectTable> table = DialectFixture::resolver()(name);
        if (table)
            table->schema = QStringLiteral("main");
        return table;
    };
    const TranslatedSql translated =
        translateSql(QStringLiteral("SELECT ID FROM \"zeitbuch.dat\" WHERE M=True"), inMain);
    EXPECT_TRUE(translated.sql.contains(QStringLiteral("\"main\".\"zeitbuch\"")));
    // The qualified name still resolves on the in-memory connection, and the filter M=True keeps A
    // and D.
    EXPECT_EQ(fixture.run(translated), (QStringList{"A", "D"}));
}

TEST(DialectSqlTest, SplitsScriptsOutsideQuotes)
{
    // Semicolons split statements only outside quotes and comments. Empty statements and comments
    // are dropped, and the pieces are trimmed.
    EXPECT_EQ(splitDialectStatements(
                  QStringLiteral("UPDATE zeitbuch SET Kategorie='a;b'; ;\nDELETE FROM \"x;y\";")),
              (QStringList{"UPDATE zeitbuch SET Kategorie='a;b'", "DELETE FROM \"x;y\""}));
    EXPECT_EQ(splitDialectStatements(QStringLiteral("SELECT 'it''s;' FROM t")),
              QStringList{"SELECT 'it''s;' FROM t"});
    EXPECT_EQ(splitDialectStatements(QStringLiteral("/* it's; a note */ UPDATE t SET a=1; /* end */")),
              QStringList{"UPDATE t SET a=1"});
    // An unterminated quote or comment throws rather than yielding a partial statement.
    EXPECT_THROW(splitDialectStatements(QStringLiteral("UPDATE t SET a='x; DELETE FROM t")), DialectError);
    EXPECT_THROW(splitDialectStatements(QStringLiteral("UPDATE t SET a=1 /* ;")), DialectError);
}

struct ErrorCase {
    bool filter;
    const char* text;
    const char* messagePart;
};

TEST(DialectErrorTest, MalformedTextGivesAGermanMessage)
{
    const ErrorCase cases[] = {
        {true, "Kategorie='Sport", "Zeichenkette ab Position 11 ist nicht abgeschlossen"},
        {true, "M=", "Unerwartetes Ende des Textes"},
        {true, "(M=True", "\")\" erwartet"},
        {true, "Farbe='rot'", "Unbekanntes Feld \"Farbe\" an Position 1"},
        {true, "TStart>='2024-13-01'", "'2024-13-01' ist kein gültiges Datum"},
        {true, "Startzeit='25:00'", "kein gültiges Uhrzeit"},
        {true, "M=True;", "Das Ende des Filters erwartet"},
        {true, "Ort='a' # 1", "Unerwartetes Zeichen \"#\""},
        {true, "EXTRACT(MONTH FROM TStart)=3", "EXTRACT kennt nur YEAR und DAYOFWEEK"},
        {true, "Sqrt(4)=2", "Unbekannte Funktion \"Sqrt\""},
        {true, "M=:Mark", "Ein Filter kann keine Parameter enthalten"},
        {true, "M<NULL", "Mit NULL kann nur mit = oder <> verglichen werden"},
        {true, "Ort='a' AND", "Unerwartetes Ende des Textes"},
        {true, "Ort='a' /* offen", "Kommentar ab Position 9 ist nicht abgeschlossen"},
        {false, "SELECT * FROM kalender", "Unbekannte Tabelle \"kalender\""},
        {false, "SELECT ID FROM zeitbuch; DELETE FROM zeitbuch", "Das Ende des Textes erwartet"},
        {false, "DROP TABLE zeitbuch", "nur für Tabellen im Speicher"},
        {false, "SELECT ID INTO \"andere.dat\" FROM zeitbuch", "nur für Tabellen im Speicher"},
        {false, "INSERT INTO zeitbuch (ID, Ereignis) VALUES ('x')", "Die Zahl der Werte (1) passt nicht"},
        {false, "UPDATE zeitbuch SET Farbe=1", "Unbekanntes Feld \"Farbe\""},
        {false, "SELEKT * FROM zeitbuch", "SELECT, UPDATE, DELETE, INSERT, DROP oder CREATE erwartet"},
        {false, "SELECT FROM zeitbuch", "Ein Wert oder Feldname erwartet"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        try {
            // Filter cases are checked against table(), and statement cases go through resolver().
            if (c.filter)
                translateFilter(text, DialectFixture::table());
            else
                translateSql(text, DialectFixture::resolver());
            // Reaching this line means no DialectError was thrown. Any other exception type leaves
            // the test and fails it.
            ADD_FAILURE() << "no error";
        } catch (const DialectError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart)))
                << error.message().toStdString();
        }
    }
}

} // namespace
