#include "EngineFixture.h"

#include "support/HeapInUse.h"

namespace {

constexpr int kRows = 4000;
constexpr qint64 kRowBytes = 4000; // the description, stored as UTF-8: about a page each

} // namespace

class TransactionCache : public EngineFixture {
  protected:
    void writeRows()
    {
        for (int i = 0; i < kRows; ++i) {
            table.append();
            table.fieldByName(QStringLiteral("ID")).setAsString(QString::number(i));
            table.fieldByName(QStringLiteral("Ereignis")).setAsString(QStringLiteral("Ereignis %1").arg(i));
            table.fieldByName(QStringLiteral("Bemerkung")).setAsString(QString(kRowBytes, QLatin1Char('a' + i % 26)));
            table.post();
        }
    }
};

// A transaction that writes many rows keeps more of the file in memory than a read does; that
// memory is given back when it ends, whichever way.
TEST_F(TransactionCache, IsGivenBackWhenTheTransactionEnds)
{
    for (const bool commit : {false, true}) { // rolled back first: the committed rows stay
        SCOPED_TRACE(commit ? "commit" : "rollback");
        table.open();
        const qint64 before = heapInUse();
        database.startTransaction();
        writeRows();
        const qint64 during = heapInUse() - before;
        if (commit)
            database.commit();
        else
            database.rollback();
        const qint64 after = heapInUse() - before; // the table still open, its file attached
        table.close();
        EXPECT_GT(during, kRows * kRowBytes / 2); // the written pages were held
        EXPECT_LT(after, 4 * 1024 * 1024) << during << " then " << after;
    }
}
