/*
 * Tests TableModel, a Qt item model that shows a Table's records as rows, against a three-event
 * table seeded by the fixture. The table's index, filter and field formats decide the rows and
 * texts the model gives. Pending inserts and edits appear in the rows before they are saved, and
 * posting moves or removes them. The model's current row and the table's cursor move together in
 * both directions. disableControls silences every notification until enableControls sends a single
 * reset. QAbstractItemModelTester checks every signal while the tests run.
 */
#include "EngineFixture.h"

#include "platform/dataset/DatasetNotifier.h"
#include "platform/dataset/TableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

class TableModelRows : public EngineFixture {
  protected:
    void SetUp() override
    {
        // Only "{1}" gets true for the final argument, which the M column later shows as its only
        // checked box.
        addEvent("{1}", "Beta", "2024-01-02", "", "", "", true);
        addEvent("{2}", "Delta", "2024-01-04");
        addEvent("{3}", "Alpha", "2024-01-01");
        // The date index orders the rows Alpha (Jan 1), Beta (Jan 2), Delta (Jan 4), so Beta,
        // inserted first, lands at row 1.
        table.setIndexName("ixDatum");
        // Format and label are set on the table's fields, and the model reads them from there,
        // giving "01.01.2024" and the header "Titel".
        table.fieldByName("Startdatum").setDisplayFormat("dd.mm.yyyy");
        table.fieldByName("Ereignis").setDisplayLabel("Titel");
        // Column 0 is the formatted date, column 1 the title read by titles(), and column 2 the
        // boolean M shown through Qt::CheckStateRole.
        model.setColumns({"Startdatum", "Ereignis", "M"});
    }

    // Collects column 1 in the model's row order, so each comparison checks both the set of rows
    // and their sequence.
    QStringList titles() const
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list.append(model.data(model.index(row, 1)).toString());
        return list;
    }

    // Declared before the tester, so the model is built first and destroyed last, and the tester
    // never watches a dead model.
    TableModel model{&table};
    // Checks every signal and answer of the model against Qt's rules; a breach aborts the test run.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(TableModelRows, RowsFollowTheTablesOrderFilterAndFormats)
{
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta", "Delta"}));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "01.01.2024");
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Titel");

    // Only a minimum is checked, since turning on the filter may reset the model more than once.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    table.setFilter("M=True");
    table.setFiltered(true);
    EXPECT_GE(resets.count(), 1);
    EXPECT_EQ(titles(), QStringList{"Beta"});
    // Switching the index while filtered and then dropping the filter still gives A-B-D, because
    // the titles sort the same way as the dates.
    table.setIndexName("ixEreignis");
    table.setFiltered(false);
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta", "Delta"}));
    table.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TableModelRows, APendingInsertShowsAtItsPlaceAndMovesWhenSaved)
{
    // recNo is 1-based, so 2 is Beta, and insert() shows the pending row at model row 1, just
    // above Beta.
    table.setRecNo(2);
    table.insert();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 1);
    table.fieldByName("Ereignis").setAsString("Neu");
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Neu", "Beta", "Delta"}));
    // Cancelling takes the pending row out of the model again.
    table.cancel();
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta", "Delta"}));

    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    // append() shows the new row at the end, row 3. Posting it with Jan 3 moves it to row 2,
    // between Beta and Delta, in one rowsMoved, and the current row follows it.
    table.append();
    EXPECT_EQ(model.currentRow(), 3);
    table.fieldByName("ID").setAsString("{4}");
    table.fieldByName("Ereignis").setAsString("Gamma");
    table.fieldByName("TStart").setAsDateTime(DateTimeValue::fromDate(QDate(2024, 1, 3)));
    table.post();
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(titles(), (QStringList{"Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_EQ(model.currentRow(), 2);

    table.first();
    table.deleteRecord();
    EXPECT_EQ(titles(), (QStringList{"Beta", "Gamma", "Delta"}));
}

TEST_F(TableModelRows, AnEditedRowMovesToItsPlaceOrLeavesTheFilter)
{
    // Five rows by date: Alpha, Beta, Delta, Epsilon, Zeta. The cases run in order, each on the
    // order the previous one left.
    addEvent("{5}", "Epsilon", "2024-01-05");
    addEvent("{6}", "Zeta", "2024-01-06");
    // Adds h/24 of a day, so at(5, 12) is noon on Jan 5. That is later than Epsilon's midnight and
    // earlier than Zeta's Jan 6.
    const auto at = [](int d, int h = 0) {
        return QVariant(DateTimeValue::fromDate(QDate(2024, 1, d)) + h / 24.0);
    };
    struct Case {
        int row;
        const char* field;
        QVariant value;
        QStringList titles; // afterwards
        int current;
        int moves;
    };
    const Case cases[] = {
        {0, "TStart", at(5, 12), {"Beta", "Delta", "Epsilon", "Alpha", "Zeta"}, 3, 1},
        {4, "TStart", at(1), {"Zeta", "Beta", "Delta", "Epsilon", "Alpha"}, 0, 1},
        {2, "Ort", QStringLiteral("Aula"), {"Zeta", "Beta", "Delta", "Epsilon", "Alpha"}, 2, 0},
        {3, "TStart", at(3), {"Zeta", "Beta", "Epsilon", "Delta", "Alpha"}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        // Converts the 0-based model row to the table's 1-based record number.
        table.setRecNo(c.row + 1);
        table.edit();
        table.fieldByName(QLatin1String(c.field)).setValue(c.value);
        table.post();
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(model.currentRow(), c.current);
        EXPECT_EQ(titles(), c.titles);
    }

    // Beta is the only record with M true, so four rows remain, and row 2 among them is Epsilon.
    table.setFilter("M=False");
    table.setFiltered(true);
    table.setRecNo(2); // "Epsilon"
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    table.edit();
    table.fieldByName("M").setAsBoolean(true);
    table.post();
    // Setting M to true makes the posted row fail the filter. It leaves with a single rowsRemoved,
    // and the cursor moves to the row that followed it.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(titles(), (QStringList{"Zeta", "Delta", "Alpha"}));
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Delta");
}

TEST_F(TableModelRows, TheListAndTheTableShareOneCursor)
{
    QSignalSpy current(&model, &TableModel::currentRowChanged);
    // Setting the model's current row moves the table's cursor, and table.first() moves the
    // model's row back through currentRowChanged.
    model.setCurrentRow(2);
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Delta");
    table.first();
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 0);
    EXPECT_EQ(model.currentRow(), 0);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    table.edit();
    table.fieldByName("Ereignis").setAsString("Alpha 2");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Alpha 2"); // the edit shows before it is saved
    EXPECT_FALSE(changed.isEmpty());
    // Moving the current row posts the pending edit first, so the table is back in Browse.
    model.setCurrentRow(1); // moving in the list saves it
    EXPECT_EQ(table.state(), DatasetState::Browse);
    table.first();
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Alpha 2");

    table.first();
    // Before posting, the rows are Omega, Alpha 2, Beta, Delta. After Omega is saved with Jan 3
    // they become Alpha 2, Beta, Omega, Delta.
    table.insert(); // shown at row 0, before "Alpha 2"
    table.fieldByName("ID").setAsString("{0}");
    table.fieldByName("Ereignis").setAsString("Omega");
    table.fieldByName("TStart").setAsDateTime(DateTimeValue::fromDate(QDate(2024, 1, 3)));
    model.setCurrentRow(3); // "Delta": saving moves the new row, the click still means "Delta"
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Delta");
    EXPECT_EQ(titles(), (QStringList{"Alpha 2", "Beta", "Omega", "Delta"}));
}

TEST_F(TableModelRows, DisabledControlsHearNothingUntilEnabled)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy sheet(table.notifier(), &DatasetNotifier::dataChanged);
    // Edits all three records while controls are disabled. The three spies must stay silent, and
    // then a single reset must come when controls are enabled again.
    table.disableControls();
    for (table.first(); !table.eof(); table.next()) {
        table.edit();
        table.fieldByName("M").setAsBoolean(true);
        table.post();
    }
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(sheet.count(), 0);
    table.enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_FALSE(sheet.isEmpty());
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.data(model.index(row, 2), Qt::CheckStateRole), Qt::Checked);
}
