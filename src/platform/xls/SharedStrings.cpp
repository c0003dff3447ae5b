/*
 * Collects cell texts into a table without duplicates and writes it as an SST record followed by
 * an EXTSST index. add() gives each cell the index of its text and reuses the index of a text seen
 * before. write() then emits the strings in index order through BiffStream and opens a CONTINUE
 * record whenever the current record runs out of room. For every bucketSize-th string it also
 * records where that string starts, and these entries become the EXTSST record. byteSizeEstimate()
 * bounds the output from the counts that add() keeps.
 */
#include "platform/xls/SharedStrings.h"

#include "platform/xls/BiffStream.h"
#include "platform/xls/LittleEndian.h"

#include <QSysInfo>

using namespace LittleEndian;

namespace {

constexpr quint16 SstRecord = 0x00FC;
constexpr quint16 ExtSstRecord = 0x00FF;
constexpr quint8 Utf16Flag = 0x01;
constexpr int StringHeaderSize = 3; // character count and option flags

// A text may use one byte per character only when every UTF-16 unit is at most 0xFF; an empty text
// qualifies.
bool fitsCompressed(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// In compressed form each unit is narrowed to its low byte, which fitsCompressed guarantees loses
// nothing. Otherwise the units go out as two bytes each, copied in bulk on a little-endian host
// and one at a time elsewhere.
void appendUnits(QByteArray& out, const QString& text, qsizetype from, qsizetype count, bool compressed)
{
    if (compressed) {
        const qsizetype at = out.size();
        out.resize(at + count);
        const ushort* source = text.utf16() + from;
        char* target = out.data() + at;
        for (qsizetype i = 0; i < count; ++i)
            target[i] = char(source[i]);
    } else if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.append(reinterpret_cast<const char*>(text.constData() + from), count * 2);
    } else {
        for (qsizetype i = from; i < from + count; ++i)
            appendU16(out, text.at(i).unicode());
    }
}

// Starts a CONTINUE record; inside a string it begins with the string's option flags again.
void continueRecord(BiffStream& stream)
{
    stream.end();
    stream.begin(BiffStream::Continue);
}

void writeString(BiffStream& stream, const QString& text, bool compressed)
{
    const int unitSize = compressed ? 1 : 2;
    const quint8 flags = compressed ? 0 : Utf16Flag;
    appendU16(stream.data(), quint16(text.size()));
    appendU8(stream.data(), flags);
    for (qsizetype done = 0; done < text.size();) {
        // room() counts the bytes left in the record, so with 2-byte units and 5 bytes left, count
        // is 2 and one byte stays unused.
        qsizetype count = qMin<qsizetype>(text.size() - done, stream.room() / unitSize);
        // A surrogate pair stays in one record, so no reader sees half a character.
        if (count > 0 && done + count < text.size() && text.at(done + count - 1).isHighSurrogate())
            --count;
        // count is 0 when the record is full or when the only unit that fits is a high surrogate;
        // the loop then retries in a fresh record.
        if (count == 0) {
            continueRecord(stream);
            appendU8(stream.data(), flags);
            continue;
        }
        appendUnits(stream.data(), text, done, count, compressed);
        done += count;
    }
}

} // namespace

quint32 SharedStrings::add(const QString& text)
{
    ++cells_;
    const auto found = indexes_.constFind(text);
    if (found != indexes_.constEnd())
        return found.value();
    // Indexes run 0, 1, 2 in the order texts first appear, which is the order write() emits
    // strings_.
    const quint32 index = quint32(strings_.size());
    strings_.append(text);
    indexes_.insert(text, index);
    // units_ counts the UTF-16 units of distinct texts only, and is the input to byteSizeEstimate.
    units_ += text.size();
    return index;
}

qsizetype SharedStrings::byteSizeEstimate() const
{
    const qsizetype bytes = 2 * units_ + 3 * strings_.size();
    // The estimate assumes two bytes per unit and 3 header bytes per string, then adds 6 bytes per
    // record the data can span, 8 bytes for each of up to 128 EXTSST entries, and 16 more. For
    // example, 10 strings of 1,000 units in total give 2,030 bytes in one record: 2,030 + 6 +
    // 1,024 + 16 = 3,076.
    return bytes + (bytes / BiffStream::MaxRecordData + 1) * 6 + 8 * 128 + 16;
}

void SharedStrings::write(BiffStream& stream) const
{
    // EXTSST points at every bucketSize-th string, in at most 128 buckets.
    const int bucketSize = qMax(8, int(strings_.size() / 128) + 1);
    QByteArray index;
    appendU16(index, quint16(bucketSize));

    stream.begin(SstRecord);
    // The total number of cell references comes first, then the distinct count; cells_ includes
    // repeats.
    appendU32(stream.data(), cells_);
    appendU32(stream.data(), quint32(strings_.size()));
    for (qsizetype i = 0; i < strings_.size(); ++i) {
        const QString& text = strings_.at(i);
        // The character count and flags never part from the first character.
        const bool compressed = fitsCompressed(text);
        const int unitSize = compressed ? 1 : 2;
        // An empty string needs only its 3 header bytes, any other needs room for its first unit
        // too; otherwise a CONTINUE record begins before the header.
        if (stream.room() < StringHeaderSize + (text.isEmpty() ? 0 : unitSize))
            continueRecord(stream);
        if (i % bucketSize == 0) {
            // Each entry holds the string's absolute stream offset, its offset within the current
            // record and a reserved zero. They are taken after any CONTINUE record, so both point
            // at the header.
            appendU32(index, quint32(stream.size()));
            appendU16(index, quint16(stream.size() - stream.recordStart()));
            appendU16(index, 0);
        }
        writeString(stream, text, compressed);
    }
    // end() closes the last SST or CONTINUE record before EXTSST is written as a record of its
    // own.
    stream.end();
    stream.record(ExtSstRecord, index);
}
