/*
 * Exercises conflicts between the fixture's table and a second Database opened on the same folder.
 * The cases are duplicate keys, a table held by the other's open transaction, exclusive opening,
 * records changed or deleted by the other, and a table file replaced on disk. SetUp adds three
 * events with IDs {1} to {3} and puts the cursor on {1}; theyRun sends SQL through the second
 * connection. Error handlers record each code in codes and may set Retry or Abort. errorCode
 * reports which engine error a call threw.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SilentAbort.h"

#include <QFile>

#include <cstdio>

// A second user works on the same folder through a connection of its own.
class TableLocks : public EngineFixture {
  protected:
    void SetUp() override
    {
        addThreeEvents();
        other = secondDatabase();
        // Every test starts on {1}, the record the change and delete tests work on.
        table.first();
    }

    void theyRun(const QString& sql)
    {
        Query query(other.get());
        query.addSql(sql);
        query.execSql();
    }

    std::unique_ptr<Database> other;
    QList<int> codes; // what the error handlers saw
};

TEST_F(TableLocks, ASecondRecordWithTheSameKeyIsAKeyViolation)
{
    // The handler only records the code and leaves the action as it is. The post still throws, and
    // the record stays in Insert with its fields, so only the ID needs correcting before the
    // second post.
    table.onPostError = [this](Dataset&, const EngineError& error, ErrorAction&) { codes << error.code(); };
    table.append();
    table.fieldByName("ID").setAsString("{2}");
    table.fieldByName("Ereignis").setAsString("Doppelt");
    EXPECT_EQ(errorCode([&] { table.post(); }), EngineError::KeyViolation);
    EXPECT_EQ(codes, QList<int>{EngineError::KeyViolation});
    EXPECT_EQ(table.state(), DatasetState::Insert);
    table.fieldByName("ID").setAsString("{4}");
    table.post();
    EXPECT_EQ(table.recordCount(), 4);
}

TEST_F(TableLocks, ATableLockedByAnotherUserFailsAfterTheTimeoutAndCanBeRetried)
{
    // The other user's open transaction holds the changed table until its rollback, so posts from
    // this connection fail once their wait runs out.
    other->startTransaction();
    theyRun("UPDATE events SET Ort='Halle' WHERE ID='{3}'");
    // On the first failure the handler only records, so the first post throws. The second failure
    // comes during the second post: the handler ends the other's transaction and asks for a retry,
    // which then succeeds.
    table.onPostError = [this](Dataset&, const EngineError& error, ErrorAction& action) {
        codes << error.code();
        if (codes.size() == 2) {
            other->rollback(); // the other user is done
            action = ErrorAction::Retry;
        }
    };
    table.edit();
    table.fieldByName("Ort").setAsString("Aula");
    EXPECT_EQ(errorCode([&] { table.post(); }), EngineError::TableLocked);
    // A refused post keeps the edit and its unsaved value for the second attempt.
    EXPECT_EQ(table.state(), DatasetState::Edit);
    table.post();
    EXPECT_EQ(codes, (QList<int>{EngineError::TableLocked, EngineError::TableLocked}));
    EXPECT_EQ(table.fieldByName("Ort").asString(), "Aula");
}

TEST_F(TableLocks, AnExclusiveTableKeepsOthersOut)
{
    table.close();
    Table mine(other.get());
    mine.setTableName("events.dat");
    mine.setExclusive(true);
    mine.open();
    // With the file opened exclusively through the other connection, this connection's open is
    // refused with TableLocked.
    EXPECT_EQ(errorCode([&] { table.open(); }), EngineError::TableLocked);
    mine.close();
    table.open();
    EXPECT_EQ(table.recordCount(), 3);

    // A table that another connection holds open cannot be opened exclusively.
    Table again(other.get());
    again.setTableName("events.dat");
    again.setExclusive(true);
    // The roles are now swapped: this connection holds the file open, so the exclusive open is
    // refused with InUse instead.
    EXPECT_EQ(errorCode([&] { again.open(); }), EngineError::InUse);
    table.close();
    again.open();
    again.edit();
    again.fieldByName("Ort").setAsString("Aula");
    again.post(); // the holder itself works as usual
    // With again now holding the file exclusively, this connection is shut out as in the first
    // half.
    EXPECT_EQ(errorCode([&] { table.open(); }), EngineError::TableLocked);
}

TEST_F(TableLocks, ARecordChangedByAnotherUserIsNotOverwritten)
{
    struct Case {
        const char* name;
        const char* theirChange;
        // A null action means: edit here, let them change the record, then try the post.
        std::function<void(Table&)> ours;
    };
    const Case cases[] = {
        {"edit of a changed record", "UPDATE events SET Ort='Halle' WHERE ID='{1}'",
         [](Table& t) { t.edit(); }},
        {"post over a change", "UPDATE events SET Ort='Halle' WHERE ID='{1}'", nullptr},
        {"delete of a changed record", "UPDATE events SET Ort='Halle' WHERE ID='{1}'",
         [](Table& t) { t.deleteRecord(); }},
        {"edit of a deleted record", "DELETE FROM events WHERE ID='{1}'", [](Table& t) { t.edit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.first();
        EXPECT_EQ(table.fieldByName("Ort").asString(), ""); // what the user sees
        // In the post case the edit starts before their change, so the stale record is only caught
        // at the post.
        if (!c.ours) {
            table.edit();
            table.fieldByName("Ort").setAsString("Aula");
        }
        theyRun(QString::fromLatin1(c.theirChange));
        if (c.ours)
            EXPECT_EQ(errorCode([&] { c.ours(table); }), EngineError::RecordChanged);
        else
            EXPECT_EQ(errorCode([&] { table.post(); }), EngineError::RecordChanged);
        // Cancel drops the refused edit before the reread, which then shows that their value, not
        // ours, is stored.
        table.cancel();
        table.refresh();
        table.first();
        if (QString::fromLatin1(c.theirChange).startsWith("UPDATE")) {
            EXPECT_EQ(table.fieldByName("Ort").asString(), "Halle");
        }
        // Clears Ort for the next case. The delete case comes last, so {1} stays gone and the
        // table ends with {2} and {3}.
        theyRun("UPDATE events SET Ort=NULL");
        table.refresh();
    }
    EXPECT_EQ(column(table, "ID"), (QStringList{"{2}", "{3}"}));
}

TEST_F(TableLocks, TheEditHandlerRefreshesAndRetries)
{
    // The handler reads the record again, so the retried edit works on the other user's version. A
    // single recorded code shows the first retry succeeded.
    table.onEditError = [this](Dataset& d, const EngineError& error, ErrorAction& action) {
        codes << error.code();
        d.refresh();
        action = ErrorAction::Retry;
    };
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Alpha");
    theyRun("UPDATE events SET Ereignis='Alpha neu' WHERE ID='{1}'");
    table.edit();
    EXPECT_EQ(table.state(), DatasetState::Edit);
    EXPECT_EQ(table.fieldByName("Ereignis").asString(), "Alpha neu");
    table.fieldByName("Ort").setAsString("Aula");
    table.post();
    EXPECT_EQ(codes, QList<int>{EngineError::RecordChanged});
}

TEST_F(TableLocks, ARetriedDeleteNeverHitsTheNeighbour)
{
    table.onDeleteError = [this](Dataset& d, const EngineError& error, ErrorAction& action) {
        codes << error.code();
        d.refresh(); // the record is gone: the cursor is now on {2}
        action = ErrorAction::Retry;
    };
    EXPECT_EQ(table.fieldByName("ID").asString(), "{1}");
    theyRun("DELETE FROM events WHERE ID='{1}'");
    // Only one code is recorded and {2} survives, so the retry after the refresh deleted nothing
    // further.
    table.deleteRecord();
    EXPECT_EQ(codes, QList<int>{EngineError::RecordChanged});
    EXPECT_EQ(column(table, "ID"), (QStringList{"{2}", "{3}"}));
}

// A table file replaced under a writer (by another program that took no lock): a save is refused,
// in a transaction at the latest by its commit, which is then rolled back; the transaction wrote
// its first row before the file was replaced. Either way nothing is reported saved, and nothing
// lands in the file nobody sees any more.
TEST_F(TableLocks, SavesIntoAReplacedFileAreRefusedAlsoAtTheCommitOfATransaction)
{
    const QString path = dir.path() + QStringLiteral("/events.dat");
    // Copies the file and renames the copy over the original. The name then points at a new file
    // while the open table still has the old one.
    const auto replaceFile = [&path] {
        const QString copy = path + QStringLiteral(".neu");
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(path, copy));
        ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    };
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "transaction" : "single save");
        codes.clear();
        table.onPostError = [this](Dataset&, const EngineError& error, ErrorAction& action) {
            codes << error.code();
            action = ErrorAction::Abort;
        };
        // Reopening puts the table on the file now at the path, since the previous pass replaced
        // it.
        table.close(); // on the file in place now
        table.open();
        if (transaction) {
            database.startTransaction();
            // In the transaction pass {W} is written before the replacement, so the refusal must
            // cover rows from both sides of it.
            addEvent(QStringLiteral("{W}"), QStringLiteral("Vorher"), QStringLiteral("2024-04-30"));
        }
        replaceFile();
        const int code = errorCode([&] {
            addEvent(QStringLiteral("{X}"), QStringLiteral("Verloren?"), QStringLiteral("2024-05-01"));
            if (transaction)
                database.commit();
        });
        // Refused by the post (its handler saw why) or by the commit.
        EXPECT_EQ(code == -1 ? codes.value(0) : code, EngineError::Replaced);
        // A commit that threw may leave the transaction open; it is rolled back here so the next
        // pass starts outside one.
        if (database.inTransaction())
            database.rollback();
        table.cancel();
        // Counting through the other connection reads the file now at the path, where neither row
        // may appear.
        Query count(other.get());
        count.addSql(QStringLiteral("SELECT count(*) AS n FROM events WHERE ID='{W}' OR ID='{X}'"));
        count.open();
        EXPECT_EQ(count.fieldByName(QStringLiteral("n")).asInteger(), 0);
    }
}
