/*
 * Writes memo texts into a block file beside a table and returns each memo's first block number
 * for the table to store. open() writes a provisional header. Each write() appends one memo padded
 * to whole blocks and moves nextBlock_ forward. commit() then rewrites the header with the final
 * next free block and commits the atomic file. Calls must go open(), any number of write(), then
 * commit(). Each failure leaves its text for errorString().
 */
#include "platform/dbase/DbtWriter.h"

#include <QtEndian>

#include "platform/dbase/DbfCodePage.h"
#include "platform/dbase/DbfFormat.h"

namespace {

// Behind the text, outside its stated length: some readers take the stated length as
// the text's own and cut at this mark.
const QByteArray TextEnd("\x1F\x1F", 2);

// Four bytes of value, least significant first, as the memo prefix stores its fields.
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

DbtWriter::DbtWriter(const QString& target) : file_(target) {}

bool DbtWriter::open(const QString& tableBaseName)
{
    // The header has room for at most 8 characters of the name, converted to the table's code
    // page.
    tableName_ = DbfCodePage::toIbm850(tableBaseName.left(8));
    // Block 0 is the header, so the first memo starts at block 1.
    nextBlock_ = 1;
    if (!file_.open())
        return fail(file_.errorString());
    // This header still says block 1; commit() writes it again with the final count.
    return file_.write(header()) || fail(file_.errorString());
}

QByteArray DbtWriter::header() const
{
    QByteArray block(DbfFormat::MemoBlockSize, '\0');
    qToLittleEndian(nextBlock_, block.data());
    // The name goes at byte 8 and the block size as 16 bits at byte 20.
    block.replace(8, tableName_.size(), tableName_);
    qToLittleEndian(quint16(DbfFormat::MemoBlockSize), block.data() + 20);
    return block;
}

quint32 DbtWriter::write(const QByteArray& bytes)
{
    // Example with 512-byte blocks and the 8-byte prefix built below: a 502-byte text gives 510 +
    // 2 for the mark = 512, so 1 block, while 503 bytes needs 2.
    const qint64 stored = DbfFormat::Dbase4MemoBlockHeader + bytes.size();
    const qint64 blocks = (stored + TextEnd.size() + DbfFormat::MemoBlockSize - 1) / DbfFormat::MemoBlockSize;
    // The block check stops nextBlock_ from wrapping past 32 bits, since 0 is the failure return.
    if (bytes.size() > DbfFormat::MaxMemoLength || nextBlock_ + blocks > 0xFFFFFFFFLL) {
        fail(QStringLiteral("Der Text ist für die Memodatei zu lang."));
        return 0;
    }
    QByteArray memo =
        littleEndian32(DbfFormat::Dbase4MemoSignature) + littleEndian32(quint32(stored)) + bytes + TextEnd;
    // Padding makes the next memo start on a block boundary.
    memo.append(QByteArray(blocks * DbfFormat::MemoBlockSize - memo.size(), '\0'));
    if (!file_.write(memo)) {
        fail(QStringLiteral("Die Memodatei kann nicht geschrieben werden."));
        return 0;
    }
    const quint32 first = nextBlock_;
    // nextBlock_ moves only after a successful write, so a failed memo leaves the count as it was.
    nextBlock_ += quint32(blocks);
    return first;
}

bool DbtWriter::commit()
{
    QIODevice* device = file_.device();
    if (!device->seek(0) || !file_.write(header()))
        return fail(QStringLiteral("Die Memodatei kann nicht geschrieben werden."));
    return file_.commit() || fail(file_.errorString());
}

bool DbtWriter::fail(const QString& message)
{
    error_ = message;
    return false;
}
