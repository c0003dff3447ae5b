/*
 * Appends BIFF records to one byte array. begin() writes a zero length that end() overwrites, and
 * only one begun record is tracked at a time.
 */
#include "platform/xls/BiffStream.h"

#include "platform/xls/LittleEndian.h"

using namespace LittleEndian;

void BiffStream::record(quint16 type, const QByteArray& data)
{
    Q_ASSERT(data.size() <= MaxRecordData);
    appendU16(bytes_, type);
    appendU16(bytes_, quint16(data.size()));
    bytes_ += data;
}

void BiffStream::begin(quint16 type)
{
    recordStart_ = bytes_.size();
    appendU16(bytes_, type);
    appendU16(bytes_, 0);
}

void BiffStream::end()
{
    // The length leaves out the 4 bytes of type and length.
    const qsizetype length = bytes_.size() - recordStart_ - 4;
    Q_ASSERT(length <= MaxRecordData);
    putU16(bytes_, recordStart_ + 2, quint16(length));
}

void BiffStream::patchU32(qsizetype at, quint32 value)
{
    putU32(bytes_, at, value);
}
