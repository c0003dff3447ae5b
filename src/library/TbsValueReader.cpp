/*
 * Decodes the tagged values of a .tbs file out of a byte view, moving a single position forward.
 * Every read goes through peekByte or take, which compare against the bytes left and throw a
 * truncation error, so nothing is sliced or decoded past the end. A tag that matches none of the
 * expected ones throws a non-truncation error after the tag byte has already been consumed. The
 * caller decides whether to go on from position() or give up.
 */
#include "library/TbsValueReader.h"

#include "library/TbsReadError.h"
#include "library/TbsValueTag.h"

#include <QStringDecoder>
#include <QtEndian>

namespace {

// Thrown with truncated set to false, so a caller may go on after the consumed bytes.
const char* const BadValueMessage = "Ungültiger Eigenschaftswert";
// Thrown with truncated set to true, which ends reading for good.
const char* const TruncatedMessage = "Die Textbausteindatei ist unvollständig: Sie endet mitten in ihren Daten.";

// Tags 0x06 and 0x0C carry the bytes of the Windows programs' ANSI code page.
QString fromWindows1252(QByteArrayView bytes)
{
    // The decoder is made anew for each call, so no partial character is carried from one string
    // into the next.
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

QString fromUtf16LE(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return decoder.decode(bytes);
}

} // namespace

void TbsValueReader::throwBadValue()
{
    throw TbsReadError(QString::fromUtf8(BadValueMessage), false);
}

quint8 TbsValueReader::peekByte()
{
    // Reaching the end is reported as truncation, because a value was expected here.
    if (pos_ >= bytes_.size())
        throw TbsReadError(QString::fromUtf8(TruncatedMessage), true);
    return quint8(bytes_[pos_]);
}

quint8 TbsValueReader::readByte()
{
    const quint8 byte = peekByte();
    ++pos_;
    return byte;
}

// The count is 64-bit and is checked against the bytes left before slicing, so a huge length from
// the file throws instead of reading out of range.
QByteArrayView TbsValueReader::take(qint64 count)
{
    if (count > bytes_.size() - pos_)
        throw TbsReadError(QString::fromUtf8(TruncatedMessage), true);
    const QByteArrayView part = bytes_.sliced(pos_, qsizetype(count));
    pos_ += qsizetype(count);
    return part;
}

quint32 TbsValueReader::readLength()
{
    // take(4) makes sure all four length bytes exist before they are read.
    return qFromLittleEndian<quint32>(take(4).data());
}

QString TbsValueReader::readString()
{
    // The tag byte is consumed before the switch, so a wrong tag still moves the position on by
    // one.
    switch (readByte()) {
    case TbsValueTag::String:
        return fromWindows1252(take(readByte()));
    case TbsValueTag::LongString:
        return fromWindows1252(take(readLength()));
    case TbsValueTag::WideString:
        // The unit count is doubled in 64 bits: a count of 0x80000000 asks for 4 GiB, which
        // exceeds any remainder and throws rather than wrapping to a small size.
        return fromUtf16LE(take(2 * qint64(readLength())));
    case TbsValueTag::Utf8String:
        return QString::fromUtf8(take(readLength()));
    default:
        throwBadValue();
    }
}

qint32 TbsValueReader::readInteger()
{
    switch (readByte()) {
    case TbsValueTag::Int8:
        // The cast to qint8 sign-extends, so the byte 0xFF reads as -1.
        return qint8(readByte());
    case TbsValueTag::Int16:
        return qFromLittleEndian<qint16>(take(2).data());
    case TbsValueTag::Int32:
        return qFromLittleEndian<qint32>(take(4).data());
    default:
        throwBadValue();
    }
}

void TbsValueReader::readListStart()
{
    if (readByte() != TbsValueTag::List)
        throwBadValue();
}

bool TbsValueReader::endOfList()
{
    // Only peeks, so the list end stays unread for readListEnd.
    return peekByte() == TbsValueTag::Null;
}

void TbsValueReader::readListEnd()
{
    if (readByte() != TbsValueTag::Null)
        throwBadValue();
}
