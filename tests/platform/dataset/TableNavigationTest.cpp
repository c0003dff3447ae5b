/*
 * Tests how a Table's cursor moves over six seeded events that differ in date, title, category,
 * place and the flag M. Each test covers one behaviour: the order an index gives, with German
 * collation of umlauts and case, the ends of the record range, filter expressions in the engine's
 * dialect, locate and findKey, and refresh after another connection has changed the file. Every
 * test uses the fixture's shared table and reads results through the column() helper or the ID
 * field.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

class TableNavigation : public EngineFixture {
  protected:
    void SetUp() override
    {
        // Arguments run id, title, date, time, category, place, and then M. Only {A} and {F} have
        // M set.
        addEvent("{C}", "Öl wechseln", "2024-03-05", "10:00", "Technik", "Keller");
        addEvent("{A}", "apfel ernten", "2024-03-04", "", "Feste:Herbst", "Garten", true);
        addEvent("{E}", "Zebra malen", "2024-03-11", "00:00", "Kunst", "Aula");
        addEvent("{B}", "Äpfel zählen", "2024-03-03", "23:30", "Feste", "Aula");
        addEvent("{D}", "Apfel schälen", "2024-03-10", "18:00", "Sport", "");
        addEvent("{F}", "Ober räumen", "2024-03-07", "", "Sportfest", "Halle", true);
    }
};

TEST_F(TableNavigation, TheIndexChoosesTheOrderAndTextsSortTheGermanWay)
{
    struct Case {
        const char* index;
        QStringList ids;
    };
    // Trace: with no index the order is the primary key, A to F. ixDatum sorts the dates 3, 4, 5,
    // 7, 10, 11. ixEreignis ignores case and sorts Ä and Ö as A and O. ixOrt puts the blank place
    // first and breaks the Aula tie by date, B before E.
    const Case cases[] = {
        {"", {"{A}", "{B}", "{C}", "{D}", "{E}", "{F}"}},
        {"ixDatum", {"{B}", "{A}", "{C}", "{F}", "{D}", "{E}"}},
        {"ixEreignis", {"{A}", "{D}", "{B}", "{F}", "{C}", "{E}"}},
        {"ixOrt", {"{D}", "{B}", "{E}", "{A}", "{F}", "{C}"}},
    };
    for (const Case& c : cases) {
        table.setIndexName(QString::fromLatin1(c.index));
        EXPECT_EQ(column(table, "ID"), c.ids) << c.index;
        EXPECT_EQ(table.recordCount(), 6);
    }
    // An unknown index name throws EngineError and leaves the previous index, ixOrt, in place.
    try {
        table.setIndexName("ixGibtsNicht");
        ADD_FAILURE();
    } catch (const EngineError&) {
    }
    EXPECT_EQ(table.indexName(), "ixOrt");
}

TEST_F(TableNavigation, MovingStopsAtBothEnds)
{
    table.setIndexName("ixDatum");
    // On this table bof is true on the first record and eof true on the last record, not only past
    // the ends. prior() and next() at an end keep the record.
    table.first();
    EXPECT_TRUE(table.bof());
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.recNo(), 1);
    table.prior();
    EXPECT_TRUE(table.bof());
    EXPECT_EQ(table.recNo(), 1);
    table.next();
    EXPECT_FALSE(table.bof());
    EXPECT_EQ(table.fieldByName("ID").asString(), "{A}");

    table.last();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 6);
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.fieldByName("ID").asString(), "{E}");

    struct Case {
        int from;
        int by;
        int moved;
        int recNo;
        bool bof;
        bool eof;
    };
    // moveBy stops at the ends and returns the distance it actually moved. Trace: 5 by 4 moves 1
    // to record 6, and 6 by -6 moves -5 to record 1. A zero move clears both flags.
    const Case cases[] = {
        {1, 3, 3, 4, false, false},  {5, 4, 1, 6, false, true},  {2, -5, -1, 1, true, false},
        {6, -6, -5, 1, true, false}, {3, 0, 0, 3, false, false},
    };
    for (const Case& c : cases) {
        table.setRecNo(c.from);
        EXPECT_EQ(table.moveBy(c.by), c.moved) << c.from << "+" << c.by;
        EXPECT_EQ(table.recNo(), c.recNo) << c.from << "+" << c.by;
        EXPECT_EQ(table.bof(), c.bof) << c.from << "+" << c.by;
        EXPECT_EQ(table.eof(), c.eof) << c.from << "+" << c.by;
    }
    // A record number beyond the end lands on the last record.
    table.setRecNo(99);
    EXPECT_EQ(table.recNo(), 6);
}

TEST_F(TableNavigation, TheFilterNarrowsTheRecordsInTheDialect)
{
    table.setIndexName("ixDatum");
    struct Case {
        const char* filter;
        QStringList ids;
    };
    // Results come in ixDatum order. Both date bounds are inclusive. A trailing * matches by
    // prefix, so 'Feste*' also takes "Feste:Herbst". LOWER also lowers Ä, and a doubled quote
    // stands for one quote inside a literal.
    const Case cases[] = {
        {"(TStart>='2024-03-04') AND (TStart<='2024-03-10')", {"{A}", "{C}", "{F}"}},
        {"(TStart>='2024-03-03') AND (TStart<='2024-03-11')", {"{B}", "{A}", "{C}", "{F}", "{D}", "{E}"}},
        {"Kategorie='Feste*'", {"{B}", "{A}"}},
        {"Kategorie='Sport*'", {"{F}", "{D}"}},
        {"M=True", {"{A}", "{F}"}},
        {"(Pos ('äpfel' IN LOWER(Ereignis))>0)", {"{B}"}},
        {"(EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 6 AND 7)", {"{B}", "{D}"}},
        {"Ort='It''s'", {}},
        {"Kategorie='Feste*' AND (M=True)", {"{A}"}},
    };
    for (const Case& c : cases) {
        table.setFilter(QString::fromUtf8(c.filter));
        table.setFiltered(true);
        EXPECT_EQ(column(table, "ID"), c.ids) << c.filter;
        EXPECT_EQ(table.recordCount(), c.ids.size()) << c.filter;
        EXPECT_EQ(table.isEmpty(), c.ids.isEmpty()) << c.filter;
        // Each case filters from the full table, because the filter is switched off before the
        // next one is set.
        table.setFiltered(false);
    }
    EXPECT_EQ(table.recordCount(), 6);
}

TEST_F(TableNavigation, AFilterThatCannotBeReadKeepsThePreviousOne)
{
    table.setFilter("M=True");
    table.setFiltered(true);
    try {
        // The unreadable expression throws SqlError. The old filter text and its two records stay
        // in effect.
        table.setFilter("Ereignis = = 'x'");
        ADD_FAILURE() << "accepted";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::SqlError);
    }
    EXPECT_EQ(table.filter(), "M=True");
    EXPECT_EQ(table.recordCount(), 2);
    // An empty filter shows all records even while filtered is still on.
    table.setFilter("");
    EXPECT_EQ(table.recordCount(), 6);
}

TEST_F(TableNavigation, LocateAndFindKeyMoveToTheFirstMatchInOrder)
{
    table.setIndexName("ixEreignis");
    struct Case {
        const char* fields;
        QVariantList values;
        LocateOptions options;
        const char* id; // nullptr: not found, the cursor stays
    };
    // The expected results show that without options case must match and the whole value must
    // match. With the first option case is ignored; with the second a prefix matches. "Ort;M"
    // matches several fields in order. A date field matches its formatted text.
    const Case cases[] = {
        {"ID", {"{F}"}, {}, "{F}"},
        {"Ereignis", {"apfel ernten"}, {}, "{A}"},
        {"Ereignis", {"APFEL ERNTEN"}, {}, nullptr},
        {"Ereignis", {"ÄPFEL ZÄHLEN"}, {true, false}, "{B}"},
        {"Ereignis", {"apfel"}, {true, true}, "{A}"},
        {"Ereignis", {"Apfel"}, {false, true}, "{D}"},
        {"Ort;M", {"Aula", false}, {}, "{B}"},
        {"Ort", {QVariant()}, {}, "{D}"},
        {"Startdatum", {"07.03.2024"}, {}, "{F}"},
    };
    for (const Case& c : cases) {
        // Starting each case on the last record, {E}, shows that a failed locate leaves the cursor
        // where it was.
        table.last();
        const QString before = table.fieldByName("ID").asString();
        const bool found = table.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.id != nullptr) << c.fields << " " << c.values.first().toString().toStdString();
        EXPECT_EQ(table.fieldByName("ID").asString(), c.id ? QString::fromLatin1(c.id) : before) << c.fields;
    }

    table.setFilter("M=True");
    table.setFiltered(true);
    // locate searches only the records that pass the filter, and {C} has M false.
    EXPECT_FALSE(table.locate("ID", "{C}"));
    table.setFiltered(false);

    table.setIndexName("ixOrt");
    // findKey searches on the current index's fields, here Ort. A key that is not found leaves the
    // cursor on {F}.
    EXPECT_TRUE(table.findKey({"Halle"}));
    EXPECT_EQ(table.fieldByName("ID").asString(), "{F}");
    EXPECT_FALSE(table.findKey({"Turnhalle"}));
    EXPECT_EQ(table.fieldByName("ID").asString(), "{F}");
}

TEST_F(TableNavigation, RefreshShowsWhatOthersChangedAndKeepsTheCurrentRecord)
{
    table.setIndexName("ixDatum");
    // The second connection deletes {B} and adds {G} on Mar 6. This table still counts 6 until
    // refresh re-reads the records, keeping {C} current, now at recNo 2.
    table.locate("ID", "{C}");
    auto other = secondDatabase();
    Query query(other.get());
    query.addSql("DELETE FROM events WHERE ID='{B}'");
    query.execSql();
    EXPECT_EQ(query.rowsAffected(), 1);
    Table theirs(other.get());
    theirs.setTableName("events");
    theirs.open();
    addEvent(theirs, "{G}", "Neues", "2024-03-06");
    EXPECT_EQ(table.recordCount(), 6);
    table.refresh();
    EXPECT_EQ(table.fieldByName("ID").asString(), "{C}");
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(column(table, "ID"), (QStringList{"{A}", "{C}", "{G}", "{F}", "{D}", "{E}"}));
}

TEST_F(TableNavigation, RowsDeletedByOthersShowEmptyBesideTheirNeighboursUntilRefresh)
{
    table.setIndexName("ixDatum"); // rows read afresh, in an order unlike the order of storing
    auto other = secondDatabase();
    Query query(other.get());
    query.addSql("DELETE FROM events WHERE ID='{A}' OR ID='{D}'");
    query.execSql();
    QStringList shown;
    for (int row = 0; row < table.recordCount(); ++row)
        shown.append(table.displayTextAt(row, table.fieldByName("ID")) + " " +
                     table.displayTextAt(row, table.fieldByName("Ort")));
    // Before refresh the deleted {A} and {D} keep their places in the date order, and their ID and
    // Ort give empty text.
    EXPECT_EQ(shown, (QStringList{"{B} Aula", " ", "{C} Keller", "{F} Halle", " ", "{E} Aula"}));
    table.refresh();
    EXPECT_EQ(column(table, "ID"), (QStringList{"{B}", "{C}", "{F}", "{E}"}));
}
