#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"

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
