/*
 * Checks that a table keeps rows with equal index keys in creation order, reversed under a
 * descending index, both right after a change and after the rows are read again. The fixture
 * builds 300 event rows, all in one category. Most are on a shared day, some are a day earlier,
 * and three movers are a day later. expected() computes the order the rules give from the
 * in-memory Row list. Each case resets that list, opens a transaction, picks an index and filter,
 * and applies one change to both the table and the list. It then compares cursor position and row
 * order, and rolls back so the next case sees the rows as created.
 */
#include "EngineFixture.h"

#include "platform/system/TDateTime.h"

#include <QDate>

#include <algorithm>
#include <vector>

// Rows whose keys are equal, as an import of one day's events leaves them: they stand in the
// order of their creation (their row ids), reversed in a descending index, and a saved, new
// or deleted row among them takes the place that reading the list afresh gives it.
class EqualKeys : public EngineFixture {
  protected:
    static constexpr int kRows = 300;                     // more than one read of rows
    // These are the first, a middle and the last creation numbers (0, 150, 299). All three are
    // Aula rows because 0 % 3, 150 % 3 and 299 % 3 are never 1, so they also appear under the
    // Ort='Aula' filter.
    static constexpr int kMovers[] = {0, 150, kRows - 1}; // on the day after, until moved

    enum class Day { Before, Shared, After };
    struct Row {
        int number; // the order of creation
        Day day;
        bool mensa; // in the Mensa, not the Aula
    };

    EqualKeys()
    {
        TableDef def = eventDef();
        // Every row has Kategorie 'Feste', so this two-column index orders the rows exactly as
        // TStart alone does, which lets expected() serve it unchanged.
        def.indexes.append({QStringLiteral("ixKategorie"),
                            {QStringLiteral("Kategorie"), QStringLiteral("TStart")},
                            false,
                            false,
                            false});
        // The tests treat this index as the descending one and expect its equal-key rows in
        // reverse creation order.
        def.indexes.append({QStringLiteral("ixDatumAb"), {QStringLiteral("TStart")}, false, false, true});
        database.createTable(QStringLiteral("ordered"), def);
        ordered.setTableName(QStringLiteral("ordered.dat"));
        for (int i = 0; i < kRows; ++i) {
            // A mover goes to the day after whatever its number. Otherwise rows with i % 40 == 7
            // (7, 47, 87, and so on) go to the day before and the rest to the shared day. Every
            // third row from 1 on is in the Mensa; for example row 47 is Before and Aula.
            const bool mover = std::find(std::begin(kMovers), std::end(kMovers), i) != std::end(kMovers);
            rows.push_back({i, mover ? Day::After : (i % 40 == 7 ? Day::Before : Day::Shared), i % 3 == 1});
        }
        ordered.open();
        // All 300 appends go through one transaction committed at the end, so the rows exist
        // outside any later test transaction and each rollback returns to them.
        database.startTransaction();
        ordered.disableControls();
        for (const Row& row : rows) {
            ordered.append();
            ordered.fieldByName("ID").setAsString(id(row.number));
            ordered.fieldByName("Ereignis").setAsString(QStringLiteral("Termin"));
            ordered.fieldByName("TStart").setAsDateTime(startOf(row.day));
            ordered.fieldByName("Kategorie").setAsString(QStringLiteral("Feste"));
            ordered.fieldByName("Ort").setAsString(row.mensa ? QStringLiteral("Mensa")
                                                             : QStringLiteral("Aula"));
            ordered.post();
        }
        ordered.enableControls();
        database.commit();
    }

    // Pads to three digits inside braces: 7 gives "{007}" and 300 gives "{300}", so the IDs also
    // sort as strings in creation order.
    static QString id(int number) { return QStringLiteral("{%1}").arg(number, 3, 10, QLatin1Char('0')); }

    static TDateTime startOf(Day day)
    {
        // The enum value is the day offset: Before adds 0 days, Shared 1 and After 2, so the enum
        // order used by expected() matches the date order.
        return DateTimeValue::fromDate(QDate(2024, 9, 16).addDays(static_cast<int>(day)));
    }

    // The IDs as the rules say: by day, equal days by creation; all reversed when descending.
    QStringList expected(bool descending, bool aulaOnly) const
    {
        std::vector<Row> listed;
        for (const Row& row : rows)
            if (!aulaOnly || !row.mensa)
                listed.push_back(row);
        // Day decides first and the creation number only breaks ties; for example mover 0 on After
        // sorts behind row 299 on Shared until it is moved.
        std::sort(listed.begin(), listed.end(), [](const Row& a, const Row& b) {
            return a.day != b.day ? a.day < b.day : a.number < b.number;
        });
        if (descending)
            std::reverse(listed.begin(), listed.end());
        QStringList ids;
        for (const Row& row : listed)
            ids.append(id(row.number));
        return ids;
    }

    Table ordered{&database};
    std::vector<Row> rows;
};

TEST_F(EqualKeys, ASavedNewOrDeletedRowTakesItsPlaceAmongRowsOfTheSameKey)
{
    enum class Change { Move, Retitle, Append, Delete };
    struct Case {
        const char* name;
        const char* index;
        const char* filter; // "" for none
        Change change;
        int row; // the row moved to the shared day, retitled or deleted
    };
    const Case cases[] = {
        {"moved first among the same day", "ixDatum", "", Change::Move, 0},
        {"moved into the middle", "ixDatum", "", Change::Move, 150},
        {"moved last", "ixDatum", "", Change::Move, kRows - 1},
        {"new, last", "ixDatum", "", Change::Append, 0},
        {"retitled, stays", "ixDatum", "", Change::Retitle, 151},
        {"deleted from the middle", "ixDatum", "", Change::Delete, 151},
        {"first, same category too", "ixKategorie", "", Change::Move, 0},
        {"middle, same category too", "ixKategorie", "", Change::Move, 150},
        {"new, same category too", "ixKategorie", "", Change::Append, 0},
        {"first, filtered by the place", "ixOrt", "Ort='Aula'", Change::Move, 0},
        {"middle, filtered by the place", "ixDatum", "Ort='Aula'", Change::Move, 150},
        {"new, filtered by the shared category", "ixKategorie", "Kategorie='Feste'", Change::Append, 0},
        {"first, descending", "ixDatumAb", "", Change::Move, 0},
        {"middle, descending", "ixDatumAb", "", Change::Move, 150},
        {"last, descending", "ixDatumAb", "", Change::Move, kRows - 1},
        {"new, descending", "ixDatumAb", "", Change::Append, 0},
        {"deleted, descending", "ixDatumAb", "", Change::Delete, 151},
        {"middle, descending, filtered", "ixDatumAb", "Ort='Aula'", Change::Move, 150},
    };
    // Restored at each case because Move, Append and Delete change the list that expected() reads.
    const std::vector<Row> created = rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows = created;
        // Every change is undone by the rollback at the end of the loop, so each case starts from
        // the 300 created rows.
        database.startTransaction();
        ordered.setIndexName(QLatin1String(c.index));
        ordered.setFilter(QLatin1String(c.filter));
        // Filtering is switched on only for a non-empty filter string.
        ordered.setFiltered(*c.filter != 0);
        // Only the ixDatumAb name and the Aula filter change the expected order; the Kategorie
        // filter matches every row.
        const bool descending = qstrcmp(c.index, "ixDatumAb") == 0;
        const bool aulaOnly = qstrcmp(c.filter, "Ort='Aula'") == 0;
        ASSERT_EQ(column(ordered, "ID"), expected(descending, aulaOnly)) << "as read";

        switch (c.change) {
        case Change::Move:
        case Change::Retitle:
            ASSERT_TRUE(ordered.locate("ID", id(c.row)));
            ordered.edit();
            if (c.change == Change::Move) {
                ordered.fieldByName("TStart").setAsDateTime(startOf(Day::Shared));
                // Mirrors the move in the list. Row 0 then sorts first among the shared day when
                // ascending and last when descending, and row 299 the other way round.
                rows[static_cast<size_t>(c.row)].day = Day::Shared;
            } else {
                ordered.fieldByName("Ereignis").setAsString(QStringLiteral("Umbenannt"));
            }
            ordered.post();
            break;
        case Change::Append:
            // The new row gets number 300, above every created one. expected() therefore puts it
            // last among the shared day when ascending, just before the day-after movers, and
            // first among the shared day when descending.
            ordered.last();
            ordered.insert();
            ordered.fieldByName("ID").setAsString(id(kRows));
            ordered.fieldByName("Ereignis").setAsString(QStringLiteral("Neu"));
            ordered.fieldByName("TStart").setAsDateTime(startOf(Day::Shared));
            ordered.fieldByName("Kategorie").setAsString(QStringLiteral("Feste"));
            ordered.fieldByName("Ort").setAsString(QStringLiteral("Aula"));
            ordered.post();
            rows.push_back({kRows, Day::Shared, false});
            break;
        case Change::Delete:
            ASSERT_TRUE(ordered.locate("ID", id(c.row)));
            ordered.deleteRecord();
            // Indexing by creation number works because the list was just restored in creation
            // order, so rows[151] is row 151.
            rows.erase(rows.begin() + c.row);
            break;
        }
        const QStringList wanted = expected(descending, aulaOnly);
        // After a post the cursor stays on the changed or new row, and recNo counts from 1, hence
        // index plus one. After a delete there is no such row to check.
        if (c.change != Change::Delete) {
            EXPECT_EQ(ordered.recNo(), wanted.indexOf(ordered.fieldByName("ID").asString()) + 1);
        }
        EXPECT_EQ(column(ordered, "ID"), wanted) << "after the change";
        // Reading from storage again must give the same place the table gave the changed row in
        // memory.
        ordered.refresh();
        EXPECT_EQ(column(ordered, "ID"), wanted) << "read afresh";
        database.rollback();
    }
}
