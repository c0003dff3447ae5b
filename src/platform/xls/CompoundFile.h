#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes a compound document (version 3, 512-byte sectors) that holds a single stream
// below the root: the container of binary Office files. A stream shorter than 4,096
// bytes is padded with zeros to that size, so it lives in regular sectors and the file
// needs no mini stream. A FAT of more than 109 sectors is listed in DIFAT sectors.
namespace CompoundFile {

// The largest stream the 32-bit size and sector numbers of version 3 can address.
constexpr qint64 MaxStreamSize = 0x7FFF0000;
constexpr int SectorSize = 512;
constexpr int MinStreamSize = 4096;

// False when the device refuses a write or the stream is larger than MaxStreamSize.
bool write(QIODevice& device, const QString& streamName, const QByteArray& stream);

} // namespace CompoundFile
