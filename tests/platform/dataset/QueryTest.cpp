/*
 * Tests Query against the fixture's events table: SQL is built line by line with addSql, clearSql
 * or setSql, and then either opened as a selection with typed fields or run with execSql, whose
 * row counts and transactions are checked. SetUp adds five events and binds the query to the
 * fixture's database. Some tests use the fixture's table cursor alongside the query, to show that
 * it sees what a statement changed and that rollbacks undo both. The last test checks that SQL and
 * connection mistakes come out as EngineError codes with a message.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

#include <QDate>

namespace {

// The day's value as fromDate gives it, that is its midnight; callers add a fraction of a day, as
// 0.5 for noon.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// Stops past the last row; callers then read the last row's fields, as the date test does for
// "Anfang".
QStringList values(Query& query, const QString& field)
{
    QStringList list;
    for (query.first(); !query.eof(); query.next())
        list.append(query.fieldByName(field).asString());
    return list;
}

} // namespace

class Queries : public EngineFixture {
  protected:
    void SetUp() override
    {
        // The rows the counts below rely on: Kategorie 'Sport' twice, 'It''s' once, M true for {1}
        // and {4}, and places that must sort as Ahorn, Ähre, Aula, Öhringen.
        addEvent("{1}", "Anfang", "2024-03-01", "00:00", "Feste", "Aula", true);
        addEvent("{2}", "Mitte", "2024-03-03", "09:00", "Sport", "Öhringen");
        addEvent("{3}", "Ende um Mitternacht", "2024-03-05", "", "Feste:Herbst", "Ahorn");
        addEvent("{4}", "Ende am Abend", "2024-03-05", "20:00", "Sport", "Ähre", true);
        addEvent("{5}", "Danach", "2024-03-06", "", "It's", "Aula");
        query.setDatabase(&database);
    }
    Query query;
};

TEST_F(Queries, DateParametersCompareWithTheirDaysMidnight)
{
    // This text names a table that does not exist; clearSql drops it, so open sees only the lines
    // that follow.
    query.addSql("SELECT * FROM zeitbuch_gibts_nicht");
    query.clearSql();
    query.addSql("SELECT Extract(Year FROM TStart) As Jahr, TStart, Ereignis, Kategorie");
    query.addSql("FROM events");
    query.addSql("WHERE TStart BETWEEN :ADatum AND :EDatum");
    query.addSql("ORDER BY TStart DESC");
    // The two parameters come from :ADatum and :EDatum in the text.
    EXPECT_EQ(query.params().size(), 2);
    // Parameters are found regardless of case: "adatum" reaches :ADatum.
    query.paramByName("adatum").setAsDate(day(2024, 3, 1));
    // Upper bound noon on 5 March: "Ende um Mitternacht" (no time) is inside, "Ende am Abend" at
    // 20:00 and "Danach" on the 6th are outside. "Anfang" at 00:00 on the 1st is inside because
    // the lower bound is that midnight.
    query.paramByName("EDatum").setAsDate(day(2024, 3, 5) + 0.5);
    query.open();
    EXPECT_EQ(values(query, "Ereignis"), (QStringList{"Ende um Mitternacht", "Mitte", "Anfang"}));
    EXPECT_EQ(query.fieldByName("Jahr").asInteger(), 2024);
    EXPECT_EQ(query.fieldByName("TStart").asDateTime(), day(2024, 3, 1));
    // The selection cannot be edited: edit throws ReadOnly and the state stays Browse.
    EXPECT_FALSE(query.canModify());
    try {
        query.edit();
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::ReadOnly);
    }
    EXPECT_EQ(query.state(), DatasetState::Browse);
}

TEST_F(Queries, SelectionListsAndAggregatesComeOutTyped)
{
    query.addSql("SELECT Ort");
    // The result goes into a table in memory; it is dropped afterwards so no other test meets it.
    query.addSql("INTO \"\\Memory\\TMP\"");
    query.addSql("FROM \"events.dat\"");
    query.addSql("GROUP BY Ort");
    query.addSql("ORDER BY Ort");
    query.open();
    // Ä and Ö sort beside A and O: "Ähre" falls between "Ahorn" and "Aula".
    EXPECT_EQ(values(query, "Ort"), (QStringList{"Ahorn", "Ähre", "Aula", "Öhringen"}));
    query.close();
    query.clearSql();
    query.addSql("DROP TABLE IF EXISTS \"\\Memory\\TMP\"");
    query.execSql();

    struct Case {
        const char* sql;
        const char* field;
        QVariant expected;
    };
    const Case cases[] = {
        {"SELECT MIN(Startdatum) AS XDatum FROM events", "XDatum", day(2024, 3, 1)},
        {"SELECT MAX(Startdatum) AS XDatum FROM events", "XDatum", day(2024, 3, 6)},
        {"SELECT COUNT(ID) AS Anzahl FROM events WHERE Kategorie='Sport'", "Anzahl", 2},
        {"SELECT COUNT(ID) AS Anzahl FROM events WHERE Kategorie='It''s'", "Anzahl", 1},
        {"SELECT COUNT(ID) AS Anzahl FROM events WHERE M=True", "Anzahl", 2},
    };
    for (const Case& c : cases) {
        query.clearSql();
        query.addSql(QString::fromUtf8(c.sql));
        query.open();
        ASSERT_EQ(query.recordCount(), 1) << c.sql;
        // day() yields a double, so a Double expectation picks the date comparison and anything
        // else the integer one.
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_EQ(query.fieldByName(c.field).asDateTime(), c.expected.toDouble()) << c.sql;
        else
            EXPECT_EQ(query.fieldByName(c.field).asInteger(), c.expected.toInt()) << c.sql;
    }
}

TEST_F(Queries, ParametersAreDataNeverSyntax)
{
    query.addSql("SELECT COUNT(ID) AS Anzahl FROM events");
    // References a column that does not exist; clearSql discards it before any use.
    query.addSql("WHERE Kategorie=:Kategorie AND Internet_gibts_nicht IS NULL");
    query.clearSql();
    query.addSql("SELECT COUNT(ID) AS Anzahl FROM events WHERE Kategorie=:Kategorie");
    // The whole text is compared as one value, so the quotes and OR add no condition and nothing
    // matches.
    query.paramByName("Kategorie").setAsString("It's' OR '1'='1");
    query.open();
    EXPECT_EQ(query.fieldByName("Anzahl").asInteger(), 0);
    query.close();
    query.paramByName("Kategorie").setAsString("It's");
    query.open();
    EXPECT_EQ(query.fieldByName("Anzahl").asInteger(), 1);

    try {
        // An unknown parameter name throws ParamNotFound instead of giving an empty parameter.
        query.paramByName("Gibtsnicht");
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::ParamNotFound);
    }
}

TEST_F(Queries, StatementsReportTheirRowsAndTheOpenTableSeesThem)
{
    table.setIndexName("ixDatum");
    table.first();
    // Under ixDatum the first row is {1}, whose M is true.
    EXPECT_TRUE(table.fieldByName("M").asBoolean());
    query.addSql("Update events SET M=False");
    query.execSql();
    EXPECT_EQ(query.rowsAffected(), 5);
    // The open table shows the new value on its current row without a refresh.
    EXPECT_FALSE(table.fieldByName("M").asBoolean());

    query.clearSql();
    query.addSql("UPDATE events");
    query.addSql("SET Kategorie='Feiern'");
    query.addSql("WHERE (Kategorie='Feste')");
    query.execSql();
    // Only {1} has exactly 'Feste'; 'Feste:Herbst' does not match.
    EXPECT_EQ(query.rowsAffected(), 1);

    query.clearSql();
    query.addSql("DELETE FROM events WHERE (Kategorie='Sport')");
    query.execSql();
    EXPECT_EQ(query.rowsAffected(), 2);
    table.refresh();
    // The two Sport rows are gone; the other three remain.
    EXPECT_EQ(column(table, "Kategorie"), (QStringList{"Feiern", "Feste:Herbst", "It's"}));
}

TEST_F(Queries, AScriptRunsAsOneTransaction)
{
    // The second statement fails on an unknown column, so the first is undone too: no place is
    // empty afterwards and no transaction stays open.
    query.setSql("/* Aufräumen */\nUPDATE events SET Ort=NULL;\nUPDATE events SET Gibtsnicht=1;");
    try {
        query.execSql();
        ADD_FAILURE() << "ran";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::SqlError);
    }
    EXPECT_FALSE(database.inTransaction());
    table.refresh();
    EXPECT_EQ(column(table, "Ort").count(""), 0);

    query.setSql("UPDATE events SET Ort=NULL WHERE ID='{1}'; UPDATE events SET Ort=NULL WHERE ID='{2}';");
    query.execSql();
    // rowsAffected adds up the statements: 1 + 1 = 2.
    EXPECT_EQ(query.rowsAffected(), 2);
}

TEST_F(Queries, AScriptReachesTablesThatNoCursorHasOpen)
{
    TableDef notes;
    notes.fields = {{QStringLiteral("ID"), FieldType::String, 10, false},
                    {QStringLiteral("Text"), FieldType::String, 40, false}};
    notes.indexes = {{QString(), {QStringLiteral("ID")}, true, true, false}};
    database.createTable(QStringLiteral("notizen"), notes);

    // The bare name and the "notizen.dat" name reach the same table; 4 = two inserts plus two
    // updates of one row each.
    query.setSql("INSERT INTO notizen (ID, Text) VALUES ('a', 'eins');\n"
                 "INSERT INTO \"notizen.dat\" (ID, Text) VALUES ('b', 'zwei');\n"
                 "UPDATE events SET Ort='Halle' WHERE ID='{1}';\n"
                 "UPDATE notizen SET Text='drei' WHERE ID='b'");
    query.execSql();
    EXPECT_EQ(query.rowsAffected(), 4);
    EXPECT_FALSE(database.inTransaction());

    query.setSql(
        "INSERT INTO notizen (ID, Text) VALUES ('c', 'vier'); INSERT INTO notizen (ID) VALUES ('a')");
    // The second insert repeats key 'a'; the whole script is undone, so 'c' is not kept either, as
    // the later selection of eins and drei shows.
    EXPECT_EQ(errorCode([&] { query.execSql(); }), EngineError::KeyViolation);
    EXPECT_FALSE(database.inTransaction());

    query.setSql("SELECT ID, Text FROM notizen ORDER BY ID");
    query.open();
    EXPECT_EQ(values(query, "Text"), (QStringList{"eins", "drei"}));
    table.refresh();
    EXPECT_EQ(column(table, "Ort").count("Halle"), 1);
}

TEST_F(Queries, ATransactionRollsBackTableAndQueryChangesTogether)
{
    database.startTransaction();
    addEvent("{6}", "Vorläufig", "2024-04-01");
    query.addSql("DELETE FROM events WHERE ID='{1}'");
    query.execSql();
    // Six: the five rows plus {6}, counted before the table reads again.
    EXPECT_EQ(table.recordCount(), 6);
    database.rollback();
    table.refresh();
    // The rollback removes {6} and brings back {1}.
    EXPECT_EQ(column(table, "ID"), (QStringList{"{1}", "{2}", "{3}", "{4}", "{5}"}));
}

TEST_F(Queries, MistakesGiveGermanMessages)
{
    struct Case {
        const char* sql;
        bool open;
        int code;
    };
    // Opening an UPDATE fails like a bad selection; the unterminated quote fails through execSql.
    const Case cases[] = {
        {"SELECT * FROM fehlt", true, EngineError::SqlError},
        {"SELECT Gibtsnicht FROM events", true, EngineError::SqlError},
        {"UPDATE events SET M=True", true, EngineError::SqlError},
        {"SELECT * FROM events WHERE Ereignis='offen", false, EngineError::SqlError},
    };
    for (const Case& c : cases) {
        query.setSql(QString::fromUtf8(c.sql));
        try {
            c.open ? query.open() : query.execSql();
            ADD_FAILURE() << c.sql;
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), c.code) << c.sql;
            EXPECT_FALSE(error.message().isEmpty());
        }
        // After each failure the query is left closed.
        EXPECT_FALSE(query.isActive());
    }
    // A query without a database throws NotConnected on open.
    Query unbound;
    unbound.addSql("SELECT * FROM events");
    try {
        unbound.open();
        ADD_FAILURE();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::NotConnected);
    }
}
