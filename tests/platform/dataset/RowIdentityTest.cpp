#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>

// Two users on one folder: a row's identity is never given to another row, so a
// list that still shows a deleted row can neither show nor delete a newer one in
// its place.
class RowIdentity : public EngineFixture {
  protected:
    void SetUp() override
    {
        addThreeEvents();
        other = secondDatabase();
        theirs = std::make_unique<Table>(other.get());
        theirs->setTableName(QStringLiteral("events"));
        theirs->open();
        table.last(); // "Gamma", the newest row, as this user's list shows it
        EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Gamma");
    }

    // The other user deletes the newest event and adds one; reopen: their table in between.
    void theyReplaceTheNewest(bool reopen, const QString& id, const QString& title)
    {
        theirs->last();
        theirs->deleteRecord();
        if (reopen) {
            theirs->close();
            theirs->open();
        }
        addEvent(*theirs, id, title, "2024-01-04");
    }

    std::unique_ptr<Database> other;
    std::unique_ptr<Table> theirs;
};

TEST_F(RowIdentity, AStaleRowIsGoneNotAnotherUsersNewEvent)
{
    const struct {
        bool reopen;
        const char* id;
        const char* title;
    } cases[] = {{false, "{4}", "Delta"}, {true, "{6}", "Zeta"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.reopen) {
            addEvent("{5}", "Epsilon", "2024-01-05"); // the newest once more
            theirs->refresh();
        }
        theyReplaceTheNewest(c.reopen, c.id, c.title);
        database.datasetsChanged(); // the list reads its rows again
        EXPECT_EQ(table.fieldByName("Ereignis").asString(), QString());
        EXPECT_EQ(errorCode([&] { table.deleteRecord(); }), EngineError::RecordChanged);
        theirs->refresh();
        EXPECT_TRUE(theirs->locate("Ereignis", QString::fromLatin1(c.title))) << "their new event is kept";
        table.refresh();
    }
}

TEST_F(RowIdentity, DeletingARowThatChangedSinceItWasReadIsRefused)
{
    theirs->last();
    theirs->edit();
    theirs->fieldByName("Ort").setAsString("Aula");
    theirs->post();
    EXPECT_EQ(errorCode([&] { table.deleteRecord(); }), EngineError::RecordChanged);
    table.refresh();
    table.last();
    EXPECT_EQ(table.fieldByName("Ort").asString(), "Aula");
    table.deleteRecord(); // read again, it can go
    EXPECT_EQ(table.recordCount(), 2);
}

TEST_F(RowIdentity, OpeningAndReadingLeavesTheFileAsItWas)
{
    theirs->close();
    table.close();
    QFile file(table.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    table.setIndexName("ixEreignis");
    table.open();
    EXPECT_EQ(column(table), (QStringList{"Alpha", "Beta", "Gamma"}));
    table.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// In a transaction row ids are raised ahead in blocks; a rollback and rows added by SQL in
// between take nothing from that rule.
TEST_F(RowIdentity, RowIdsRaisedAheadInATransactionAreNeverGivenTwice)
{
    const auto rowIds = [this] { // read past the engine, which hands out no row ids
        sqlite3* file = nullptr;
        sqlite3_open_v2(table.fileName().toUtf8().constData(), &file, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(file, "SELECT rowid FROM events ORDER BY rowid", -1, &statement, nullptr);
        QList<qint64> values;
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close_v2(file);
        return values;
    };
    // The newest row is deleted and a new one added: it gets an id higher than any given.
    const auto replaceNewest = [&](const QString& id, const QString& title) {
        const QList<qint64> before = rowIds();
        table.refresh();
        ASSERT_TRUE(table.locate("ID", id));
        table.deleteRecord();
        addEvent("{n" + id + "}", "Neu", "2024-03-01");
        const QList<qint64> after = rowIds();
        ASSERT_EQ(after.size(), before.size()) << title.toStdString();
        EXPECT_GT(after.last(), before.last()) << title.toStdString();
    };
    database.startTransaction();
    for (int i = 0; i < 4; ++i)
        addEvent(QStringLiteral("{r%1}").arg(i), "Verworfen", "2024-02-01");
    database.rollback();
    table.refresh();
    addEvent(*theirs, "{t1}", "Ihres", "2024-02-02"); // takes the ids the rollback gave back
    database.startTransaction();
    addEvent("{a1}", "Eins", "2024-02-03");
    addEvent("{a2}", "Zwei", "2024-02-03");
    database.commit();
    replaceNewest("{a2}", "after a rollback");

    database.startTransaction();
    addEvent("{b1}", "Eins", "2024-02-03");
    addEvent("{b2}", "Zwei", "2024-02-03");
    Query byHand(&database); // takes the next id after the highest, one this table had raised
    byHand.addSql("INSERT INTO events (ID, Ereignis) VALUES ('{sql}', 'Von Hand')");
    EXPECT_EQ(errorCode([&] { byHand.execSql(); }), 0);
    EXPECT_EQ(errorCode([&] { addEvent("{b3}", "Drei", "2024-02-04"); }), 0);
    database.commit();
    replaceNewest("{b3}", "after a row added by SQL");
}

// A rollback gives back the row ids of the rows it undid, and the next rows take them: every
// list of the database shows the rows as the file holds them, each on its current row still.
TEST_F(RowIdentity, ARollbackLeavesEveryListAsTheFileHoldsIt)
{
    Table byTitle(&database);
    byTitle.setTableName(QStringLiteral("events"));
    byTitle.setIndexName(QStringLiteral("ixEreignis"));
    byTitle.open();
    database.startTransaction();
    addEvent("{r1}", "Verworfen eins", "2024-02-01");
    addEvent("{r2}", "Verworfen zwei", "2024-02-02");
    ASSERT_TRUE(table.locate("ID", "{1}"));
    table.deleteRecord();
    byTitle.refresh(); // sees the transaction's rows
    ASSERT_TRUE(byTitle.locate("ID", "{r2}"));
    ASSERT_TRUE(byTitle.locate("ID", "{2}"));
    database.rollback();

    EXPECT_EQ(byTitle.fieldByName("ID").asString(), "{2}");
    EXPECT_EQ(column(byTitle), (QStringList{"Alpha", "Beta", "Gamma"}));
    addEvent("{n1}", "Neu eins", "2024-03-01");
    addEvent("{n2}", "Neu zwei", "2024-03-02");
    EXPECT_EQ(column(table, "ID"), (QStringList{"{1}", "{2}", "{3}", "{n1}", "{n2}"}));
    EXPECT_EQ(column(byTitle), (QStringList{"Alpha", "Beta", "Gamma"}));
    byTitle.refresh();
    EXPECT_EQ(column(byTitle), (QStringList{"Alpha", "Beta", "Gamma", "Neu eins", "Neu zwei"}));
}
