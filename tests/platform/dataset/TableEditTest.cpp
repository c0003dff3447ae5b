/*
 * Tests how a Table over the fixture's events table edits records: append and insert, post, edit,
 * cancel and delete, with handlers for new records, posting, deleting, calculated fields,
 * validation, text input, post errors and closing. SetUp installs handlers that write their names
 * into a log, so a test can compare the order of events. It also adds a calculated Titel taken
 * from the first three letters of Ereignis, in capitals. A SilentAbort thrown from a handler stops
 * the operation without an EngineError, and errorCode reports it as -1. The last test uses the
 * plain fixture to check tables without a primary index.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/SilentAbort.h"

#include <QDate>

// Every handler writes its name into a log, so the tests see the order of events.
class TableEdit : public EngineFixture {
  protected:
    void SetUp() override
    {
        // A calculated string field of size 20, filled by onCalcFields.
        table.addCalculatedField("Titel", FieldType::String, 20);
        table.onNewRecord = [this](Dataset& d) {
            log << "new";
            // Each new record gets the next id: {N1}, then {N2}.
            d.fieldByName("ID").setAsString(QStringLiteral("{N%1}").arg(++counter));
            d.fieldByName("M").setAsBoolean(false);
        };
        table.beforePost = [this](Dataset&) { log << "beforePost"; };
        table.afterPost = [this](Dataset& d) { log << "afterPost:" + d.fieldByName("ID").asString(); };
        table.beforeDelete = [this](Dataset& d) {
            log << "beforeDelete";
            // On an empty table the delete is stopped silently.
            if (d.recordCount() == 0)
                throw SilentAbort();
        };
        table.afterDelete = [this](Dataset&) { log << "afterDelete"; };
        table.onCalcFields = [](Dataset& d) {
            // "Mitte" becomes "MIT".
            d.fieldByName("Titel").setAsString(d.fieldByName("Ereignis").asString().left(3).toUpper());
        };
        // Ordered by Ereignis, so a post can move the current row to another position.
        table.setIndexName("ixEreignis");
        table.open();
    }

    QStringList log;
    int counter = 0;
};

TEST_F(TableEdit, InsertPostEditCancelDeleteRunTheirEventsInOrder)
{
    table.append();
    EXPECT_EQ(table.state(), DatasetState::Insert);
    // The appended record is not yet counted, yet the table is no longer empty.
    EXPECT_FALSE(table.isModified()); // the new record's defaults are no change of the user
    EXPECT_FALSE(table.isEmpty());
    EXPECT_EQ(table.recordCount(), 0);
    table.fieldByName("Ereignis").setAsString("Mitte");
    // The calculated field follows a change at once, before any post.
    EXPECT_EQ(table.fieldByName("Titel").asString(), "MIT");
    table.post();
    EXPECT_EQ(log, (QStringList{"new", "beforePost", "afterPost:{N1}"}));
    EXPECT_EQ(table.state(), DatasetState::Browse);

    log.clear();
    table.append();
    table.fieldByName("Ereignis").setAsString("Anfang");
    table.post(); // sorts before "Mitte"
    // "Anfang" sorts before "Mitte", so the saved row is now record 1.
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(column(table, "Titel"), (QStringList{"ANF", "MIT"}));

    table.first();
    table.edit();
    table.fieldByName("Ereignis").setAsString("Zuletzt");
    table.cancel();
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Anfang");

    table.edit();
    table.fieldByName("Ereignis").setAsString("Zuletzt");
    table.post();
    // Renamed to "Zuletzt", the row moves behind "Mitte" and stays current.
    EXPECT_EQ(table.recNo(), 2); // moved to its place under the index
    EXPECT_EQ(column(table), (QStringList{"Mitte", "Zuletzt"}));

    log.clear();
    table.first();
    table.deleteRecord();
    EXPECT_EQ(log, (QStringList{"beforeDelete", "afterDelete"}));
    EXPECT_EQ(column(table), QStringList{"Zuletzt"});
    table.deleteRecord();
    EXPECT_TRUE(table.isEmpty());

    log.clear();
    EXPECT_EQ(errorCode([&] { table.deleteRecord(); }), -1); // the handler's silent abort on an empty table
    EXPECT_EQ(log, QStringList{"beforeDelete"});
}

TEST_F(TableEdit, MovingAwayPostsAChangeAndDropsAnUntouchedNewRecord)
{
    addEvent("{1}", "Alpha", "2024-01-01");
    addEvent("{2}", "Beta", "2024-01-02");
    table.first();
    table.edit();
    table.fieldByName("Ort").setAsString("Aula");
    // Moving on posts the pending change.
    table.next();
    EXPECT_EQ(table.state(), DatasetState::Browse);
    table.first();
    EXPECT_EQ(table.fieldByName("Ort").asString(), "Aula");

    // A new record with nothing but its defaults is dropped when the cursor moves, not saved.
    table.append(); // defaults only
    table.first();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.state(), DatasetState::Browse);

    table.insert();
    table.fieldByName("Ereignis").setAsString("Gamma");
    // The inserted record is saved before the view changes: three rows.
    table.setFiltered(true); // changing the view saves it too
    EXPECT_EQ(table.recordCount(), 3);
}

// Input an editor could not write into a field makes an unchanged edit one to save when the
// cursor moves on: the save's check can then refuse it instead of the edit being dropped.
TEST_F(TableEdit, UnwrittenInputMakesMovingAwaySaveAnUnchangedEdit)
{
    addEvent("{1}", "Alpha", "2024-01-01");
    addEvent("{2}", "Beta", "2024-01-02");
    bool unwritten = true;
    // While this returns true, an unchanged edit is posted on a move; beforePost then aborts, so
    // the move fails and the cursor stays on record 1 in Edit.
    table.holdsUnwrittenInput = [&unwritten](const Dataset&) { return unwritten; };
    table.beforePost = [this, &unwritten](Dataset&) {
        log << "beforePost";
        if (unwritten)
            throw SilentAbort();
    };
    log.clear();
    table.first();
    table.edit();
    EXPECT_EQ(errorCode([&] { table.next(); }), -1);
    EXPECT_EQ(table.state(), DatasetState::Edit);
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_EQ(log, QStringList{"beforePost"});

    log.clear();
    unwritten = false;
    // Unchanged and nothing unwritten: the edit is cancelled and beforePost is not called.
    table.next();
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_TRUE(log.isEmpty()); // unchanged and nothing unwritten: dropped, not saved
}

TEST_F(TableEdit, PostErrorsGoThroughTheHandlerWhichMayRetryOrAbort)
{
    struct Case {
        const char* name;
        std::vector<ErrorAction> actions; // the handler's answer for each call
        int result;                       // error code, -1 for a silent abort, 0 for saved
        int calls;
    };
    const Case cases[] = {
        {"fail passes the error on", {ErrorAction::Fail}, EngineError::RequiredField, 1},
        {"abort is silent", {ErrorAction::Abort}, -1, 1},
        {"retry after the title was filled in", {ErrorAction::Retry}, 0, 1},
        {"retry, then abort", {ErrorAction::Retry, ErrorAction::Abort}, -1, 2},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // Called for each failed post; Retry posts again, Abort ends silently, and Fail passes the
        // error on.
        table.onPostError = [&](Dataset& d, const EngineError& error, ErrorAction& action) {
            EXPECT_EQ(error.code(), EngineError::RequiredField);
            EXPECT_EQ(error.message(), "Feld „Ereignis“ muss einen Wert haben.");
            action = c.actions.at(static_cast<size_t>(calls++));
            // Only the single-Retry case fills in the title, so its retry succeeds; in the
            // Retry-then-Abort case the second post fails again and calls the handler a second
            // time.
            if (action == ErrorAction::Retry && c.actions.size() == 1)
                d.fieldByName("Ereignis").setAsString("Nachgetragen");
        };
        table.append();
        EXPECT_EQ(errorCode([&] { table.post(); }), c.result) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        EXPECT_EQ(table.state(), c.result == 0 ? DatasetState::Browse : DatasetState::Insert) << c.name;
        // Leaves Insert before the next case; only the retried record was saved.
        table.cancel();
    }
    EXPECT_EQ(column(table), QStringList{"Nachgetragen"});
}

TEST_F(TableEdit, ASilentAbortBeforePostKeepsTheEdit)
{
    table.beforePost = [](Dataset& d) {
        if (d.fieldByName("Ereignis").asString() == "nein")
            throw SilentAbort();
    };
    table.append();
    table.fieldByName("Ereignis").setAsString("nein");
    EXPECT_EQ(errorCode([&] { table.post(); }), -1);
    EXPECT_EQ(table.state(), DatasetState::Insert);
    table.fieldByName("Ereignis").setAsString("ja");
    table.post();
    EXPECT_EQ(column(table), QStringList{"ja"});
}

TEST_F(TableEdit, ValidateAndSetTextHandlersShapeWhatIsStored)
{
    QStringList seen;
    // Sees each value before it is stored; an abort keeps the previous value.
    table.fieldByName("Kategorie").onValidate = [&](Field& f) {
        seen << f.asString();
        if (f.asString() == "verboten")
            throw SilentAbort();
    };
    table.fieldByName("Startdatum").onSetText = [](Field& f, const QString& text) {
        // Takes over the text conversion: "heute" becomes 17 May 2024, shown as 17.05.2024.
        f.setAsDateTime(text == "heute" ? DateTimeValue::fromDate(QDate(2024, 5, 17)) : 0.0);
    };
    table.append();
    table.fieldByName("Ereignis").setAsString("Fest");
    table.fieldByName("Kategorie").setAsString("Feste");
    EXPECT_EQ(errorCode([&] { table.fieldByName("Kategorie").setAsString("verboten"); }), -1);
    EXPECT_EQ(table.fieldByName("Kategorie").asString(), "Feste");
    EXPECT_EQ(seen, (QStringList{"Feste", "verboten"}));
    table.fieldByName("Startdatum").setText("heute");
    EXPECT_EQ(table.fieldByName("Startdatum").asString(), "17.05.2024");
    table.post();
    EXPECT_EQ(table.fieldByName("Kategorie").asString(), "Feste");
}

TEST_F(TableEdit, ClosingRunsBeforeCloseWhichMaySaveThePendingRecord)
{
    // Saves a pending record if it can, and otherwise drops it.
    table.beforeClose = [this](Dataset& d) {
        log << "beforeClose";
        if (!d.isEditing())
            return;
        try {
            d.post();
        } catch (const EngineError&) {
            d.cancel();
        }
    };
    table.append();
    table.fieldByName("Ereignis").setAsString("Gerettet");
    table.close();
    table.open();
    table.append(); // no title: saving fails, the edit is dropped
    table.fieldByName("Ort").setAsString("Aula");
    // Disconnecting closes the table and runs beforeClose: the second entry in the log.
    database.disconnect();
    EXPECT_FALSE(table.isActive());
    EXPECT_EQ(log.count("beforeClose"), 2);
    database.connect();
    table.open();
    // Only the record saved on close survives; the one without a title was dropped.
    EXPECT_EQ(column(table), QStringList{"Gerettet"});
}

// A saved row is taken from what was written instead of read again: it must be exactly what a
// read gives, calculated fields included, or the next edit would find the row changed.
TEST_F(TableEdit, ASavedRowShowsWhatTheTableHolds)
{
    // Values that a conversion could change: text that looks like a number, NULLs, a lone
    // surrogate and leading zeros.
    const struct {
        const char* name;
        QVariant note; // a memo
        QVariant area; // an integer
        QString place;
    } cases[] = {
        {"text that reads as a number", QStringLiteral(" 1e3 "), 7, QStringLiteral("Öhringen")},
        {"empty values", QString(), QVariant(), QString()},
        {"unpaired surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), 0, QStringLiteral("Aula")},
        {"digits", QStringLiteral("0042"), -3, QStringLiteral("12")},
    };
    // Value and type name of every field, or <null>, so types are compared as well as values.
    const auto shown = [this] {
        QStringList values;
        for (const Field* field : table.fields())
            values.append(field->isNull() ? QStringLiteral("<null>")
                                          : field->value().toString() + QLatin1Char(':') +
                                                QString::fromLatin1(field->value().typeName()));
        return values;
    };
    // Reads the table again and returns to the same row by its ID.
    const auto readAgain = [&] {
        const QString id = table.fieldByName("ID").asString();
        table.refresh();
        EXPECT_TRUE(table.locate("ID", id));
        return shown();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.append();
        table.fieldByName("Ereignis").setAsString("Sommerfest");
        // Noon on 1 June, to keep the time part as well as the day.
        table.fieldByName("TStart").setAsDateTime(DateTimeValue::fromDate(QDate(2024, 6, 1)) + 0.5);
        table.fieldByName("Bemerkung").setValue(c.note);
        table.fieldByName("Bereich").setValue(c.area);
        table.fieldByName("Ort").setAsString(c.place);
        table.post();
        const QStringList saved = shown();
        EXPECT_EQ(readAgain(), saved);

        table.edit();
        table.fieldByName("Ereignis").setAsString("Herbstfest");
        // The edit of the row just saved must post without finding it changed.
        EXPECT_EQ(errorCode([this] { table.post(); }), 0);
        const QStringList updated = shown();
        EXPECT_EQ(readAgain(), updated);
        table.edit();
        table.fieldByName("Ort").setAsString("Halle");
        EXPECT_EQ(errorCode([this] { table.post(); }), 0);
    }
}

// A table without a primary index lists its rows as they were added. A saved row keeps its
// place and stays the current record, whether it is in the middle or last.
TEST_F(EngineFixture, ATableWithoutAPrimaryIndexKeepsItsRowsWhereTheyAre)
{
    const struct {
        const char* name;
        bool secondaryIndexes;
    } tables[] = {
        {"no index at all", false},
        {"other indexes only", true},
    };
    const QStringList added{"Echo", "Alpha", "Delta", "Bravo", "Charlie"};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        TableDef def = eventDef();
        // Removes the primary index; the first case then removes the others too.
        def.indexes.removeFirst(); // the primary one
        if (!t.secondaryIndexes)
            def.indexes.clear();
        const QString name = t.secondaryIndexes ? QStringLiteral("mitindex") : QStringLiteral("ohneindex");
        database.createTable(name, def);
        Table plain(&database);
        plain.setTableName(name + QStringLiteral(".dat"));
        plain.open();
        // Ids and dates in another order than the rows are added.
        for (int i = 0; i < added.size(); ++i)
            addEvent(plain, QStringLiteral("{%1}").arg(added.size() - i), added[i],
                     QStringLiteral("2024-05-%1").arg(20 - i));
        // Listed in the order added: "Echo" comes first although it has the highest id {5} and the
        // latest date.
        ASSERT_EQ(column(plain), added);

        QStringList expected = added;
        // Record 3 lies in the middle and record 5 is last; moving TStart to 2030 must not move
        // either one.
        for (const int recNo : {3, 5}) {
            SCOPED_TRACE(recNo);
            plain.setRecNo(recNo);
            plain.edit();
            const QString changed = plain.fieldByName("Ereignis").asString() + QStringLiteral(" neu");
            plain.fieldByName("Ereignis").setAsString(changed);
            plain.fieldByName("TStart").setAsDateTime(DateTimeValue::fromDate(QDate(2030, 1, recNo)));
            plain.post();
            expected[recNo - 1] = changed;
            // The saved row stays the current record in its old place.
            EXPECT_EQ(plain.recNo(), recNo);
            EXPECT_EQ(plain.fieldByName("Ereignis").asString(), changed);
            EXPECT_EQ(column(plain), expected);
            plain.refresh();
            // Reading again gives the same order.
            EXPECT_EQ(column(plain), expected) << "as read again";
        }
        plain.close();
    }
}
