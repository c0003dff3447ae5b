/*
 * Builds the bytes of a .tbs file value by value in one growing buffer. Each write appends a tag
 * byte and then the value's data in little-endian order. Strings and integers take the smallest
 * form that holds them. takeBytes hands the whole buffer over and leaves the writer empty for
 * reuse.
 */
#include "library/TbsValueWriter.h"

#include "library/TbsValueTag.h"

#include <QtEndian>

#include <algorithm>

namespace {

bool isAscii(const QByteArray& bytes)
{
    // Each byte is cast to unsigned char first, so bytes from 0x80 up do not count as negative and
    // pass as ASCII.
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

void TbsValueWriter::appendLength(quint32 length)
{
    char little[4];
    qToLittleEndian(length, little);
    bytes_.append(little, 4);
}

void TbsValueWriter::writeString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const qsizetype units = text.size();
    // UTF-8 is chosen only when it is strictly shorter than two bytes per UTF-16 unit: "abc" needs
    // 3 bytes against 6, while "é" needs 2 against 2 and goes to UTF-16, as does the empty text (0
    // against 0).
    if (utf8.size() < 2 * units) {
        // Text that is shorter in UTF-8 but has non-ASCII bytes, such as "äbc" (4 bytes against
        // 6), takes the UTF-8 tag.
        if (!isAscii(utf8)) {
            bytes_.append(char(TbsValueTag::Utf8String));
            appendLength(quint32(utf8.size()));
        } else if (utf8.size() <= 255) {
            bytes_.append(char(TbsValueTag::String));
            bytes_.append(char(utf8.size()));
        } else {
            bytes_.append(char(TbsValueTag::LongString));
            appendLength(quint32(utf8.size()));
        }
        bytes_.append(utf8);
        return;
    }
    bytes_.append(char(TbsValueTag::WideString));
    // The length counts UTF-16 units, not bytes.
    appendLength(quint32(units));
    const qsizetype start = bytes_.size();
    // The buffer is grown first so the units can be converted straight into it.
    bytes_.resize(start + 2 * units);
    qToLittleEndian<quint16>(text.utf16(), units, bytes_.data() + start);
}

void TbsValueWriter::writeInteger(qint32 value)
{
    char little[4];
    // The smallest range that holds the value wins: 100 takes one byte, 200 takes the 16-bit form,
    // 40000 takes the 32-bit form.
    if (value >= -128 && value <= 127) {
        bytes_.append(char(TbsValueTag::Int8));
        bytes_.append(char(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        bytes_.append(char(TbsValueTag::Int16));
        qToLittleEndian(qint16(value), little);
        bytes_.append(little, 2);
    } else {
        bytes_.append(char(TbsValueTag::Int32));
        qToLittleEndian(value, little);
        bytes_.append(little, 4);
    }
}

void TbsValueWriter::writeListStart()
{
    bytes_.append(char(TbsValueTag::List));
}

void TbsValueWriter::writeListEnd()
{
    bytes_.append(char(TbsValueTag::Null));
}

QByteArray TbsValueWriter::takeBytes()
{
    QByteArray taken;
    // Swapping leaves bytes_ empty, so the writer starts over without copying.
    taken.swap(bytes_);
    return taken;
}
