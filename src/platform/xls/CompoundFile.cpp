#include "platform/xls/CompoundFile.h"

#include "platform/xls/LittleEndian.h"

#include <QIODevice>

using namespace LittleEndian;

namespace CompoundFile {
namespace {

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr int EntriesPerSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr int DirectoryEntrySize = 128;

// Where each part lies: the stream from sector 0, then the directory, the FAT, the DIFAT.
struct Layout {
    quint32 streamSectors = 0;
    quint32 directorySector = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    quint32 firstFat() const { return directorySector + 1; }
    quint32 firstDifat() const { return firstFat() + fatSectors; }
    quint32 total() const { return firstDifat() + difatSectors; }
};

quint32 ceilDiv(quint64 value, quint64 divisor) { return quint32((value + divisor - 1) / divisor); }

// The FAT has to describe its own sectors and the DIFAT's, so grow both until they fit.
Layout layoutFor(qint64 streamSize)
{
    Layout layout;
    layout.streamSectors = ceilDiv(quint64(streamSize), SectorSize);
    layout.directorySector = layout.streamSectors;
    for (;;) {
        const quint32 fat = ceilDiv(layout.total(), EntriesPerSector);
        const quint32 difat = fat > HeaderDifatEntries ? ceilDiv(fat - HeaderDifatEntries, EntriesPerSector - 1) : 0;
        if (fat == layout.fatSectors && difat == layout.difatSectors)
            return layout;
        layout.fatSectors = fat;
        layout.difatSectors = difat;
    }
}

QByteArray header(const Layout& layout)
{
    QByteArray out;
    out.reserve(SectorSize);
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');   // class id
    appendU16(out, 0x003E); // minor version
    appendU16(out, 0x0003); // major version
    appendU16(out, 0xFFFE); // byte order: little-endian
    appendU16(out, 9);      // sector shift: 512 bytes
    appendU16(out, 6);      // mini sector shift: 64 bytes
    out.append(6, '\0');
    appendU32(out, 0); // directory sectors (always 0 in version 3)
    appendU32(out, layout.fatSectors);
    appendU32(out, layout.directorySector);
    appendU32(out, 0);      // transaction signature
    appendU32(out, 0x1000); // mini stream cutoff
    appendU32(out, EndOfChain);
    appendU32(out, 0); // mini FAT sectors
    appendU32(out, layout.difatSectors > 0 ? layout.firstDifat() : EndOfChain);
    appendU32(out, layout.difatSectors);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        appendU32(out, i < layout.fatSectors ? layout.firstFat() + i : FreeSector);
    return out;
}

QByteArray directoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    QByteArray out;
    out.reserve(DirectoryEntrySize);
    for (const QChar c : name)
        appendU16(out, c.unicode());
    out.append(64 - out.size(), '\0');
    appendU16(out, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
    appendU8(out, type);
    appendU8(out, 1); // black in the red-black tree
    appendU32(out, NoStream);
    appendU32(out, NoStream);
    appendU32(out, child);
    out.append(16 + 4 + 8 + 8, '\0'); // class id, state bits, creation and change times
    appendU32(out, start);
    appendU32(out, size);
    appendU32(out, 0); // high half of the size
    return out;
}

QByteArray directory(const QString& streamName, quint32 streamSize)
{
    QByteArray out = directoryEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    out += directoryEntry(streamName, 2, NoStream, 0, streamSize);
    while (out.size() < SectorSize)
        out += directoryEntry(QString(), 0, NoStream, 0, 0);
    return out;
}

QByteArray fat(const Layout& layout)
{
    QByteArray out;
    out.reserve(qsizetype(layout.fatSectors) * SectorSize);
    for (quint32 i = 0; i + 1 < layout.streamSectors; ++i)
        appendU32(out, i + 1);
    appendU32(out, EndOfChain); // the stream's last sector
    appendU32(out, EndOfChain); // the directory's only sector
    for (quint32 i = 0; i < layout.fatSectors; ++i)
        appendU32(out, FatSector);
    for (quint32 i = 0; i < layout.difatSectors; ++i)
        appendU32(out, DifatSector);
    while (out.size() < qsizetype(layout.fatSectors) * SectorSize)
        appendU32(out, FreeSector);
    return out;
}

// The FAT sectors beyond the header's 109, 127 to a sector, each sector ending with the next one's number.
QByteArray difat(const Layout& layout)
{
    QByteArray out;
    quint32 fatIndex = HeaderDifatEntries;
    for (quint32 sector = 0; sector < layout.difatSectors; ++sector) {
        for (int i = 0; i < EntriesPerSector - 1; ++i, ++fatIndex)
            appendU32(out, fatIndex < layout.fatSectors ? layout.firstFat() + fatIndex : FreeSector);
        appendU32(out, sector + 1 < layout.difatSectors ? layout.firstDifat() + sector + 1 : EndOfChain);
    }
    return out;
}

} // namespace

bool write(QIODevice& device, const QString& streamName, const QByteArray& stream)
{
    Q_ASSERT(streamName.size() <= 31);
    const qint64 streamSize = qMax<qint64>(stream.size(), MinStreamSize);
    if (streamSize > MaxStreamSize)
        return false;
    const Layout layout = layoutFor(streamSize);
    const QByteArray padding(qsizetype(layout.streamSectors) * SectorSize - stream.size(), '\0');
    return device.write(header(layout)) == SectorSize && device.write(stream) == stream.size()
        && device.write(padding) == padding.size()
        && device.write(directory(streamName, quint32(streamSize))) == SectorSize
        && device.write(fat(layout)) == qint64(layout.fatSectors) * SectorSize
        && device.write(difat(layout)) == qint64(layout.difatSectors) * SectorSize;
}

} // namespace CompoundFile
