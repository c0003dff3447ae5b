/*
 * Tests CompoundFile::write by writing into a QBuffer and parsing the bytes back independently.
 * readBack walks the header, the FAT sector list (from the header and then the DIFAT chain), the
 * FAT itself and the first two directory entries. It reassembles the one stream while checking
 * that FAT and DIFAT sectors are marked as such and that no sector repeats in the chain. stream()
 * makes a deterministic pattern, so a lost or swapped sector changes the content.
 */
#include "platform/xls/CompoundFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include <set>

namespace {

// These are special FAT entry values. EndOfChain ends a chain; FatSector and DifatSector mark
// sectors that hold the FAT or DIFAT itself.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;

quint32 u32(const QByteArray& file, qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); }
quint16 u16(const QByteArray& file, qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); }
// Sectors follow the 512-byte header. For example, sector 0 starts at byte 512 and sector 3 at
// byte 2048.
qsizetype sectorOffset(quint32 sector) { return 512 + qsizetype(sector) * 512; }

// Reads the file the way a reader does (header, DIFAT chain, FAT, directory) and
// checks on the way that every sector is accounted for exactly once.
struct ReadBack {
    QByteArray stream;
    QString streamName;
    quint32 difatSectors = 0;
};

ReadBack readBack(const QByteArray& file)
{
    ReadBack result;
    const quint32 fatCount = u32(file, 44);
    result.difatSectors = u32(file, 72);
    std::vector<quint32> fatSectors;
    // The header holds up to 109 FAT sector numbers from byte 76. Stopping at fatCount (header
    // byte 44) skips the unused slots.
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(file, 76 + i * 4));
    std::vector<quint32> difatSectors;
    // The DIFAT chain starts at the sector named in header byte 68. Each DIFAT sector lists up to
    // 127 FAT sectors and links to the next at offset 508, ending at EndOfChain.
    for (quint32 d = u32(file, 68); d != EndOfChain; d = u32(file, sectorOffset(d) + 508)) {
        difatSectors.push_back(d);
        for (int i = 0; i < 127 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(file, sectorOffset(d) + i * 4));
    }
    EXPECT_EQ(difatSectors.size(), result.difatSectors);
    EXPECT_EQ(fatSectors.size(), fatCount);
    QByteArray fat;
    // The FAT is its sectors joined in order, so the entry for sector s lies at byte 4*s.
    for (quint32 s : fatSectors)
        fat += file.mid(sectorOffset(s), 512);
    const auto next = [&](quint32 s) { return u32(fat, qsizetype(s) * 4); };
    for (quint32 s : fatSectors)
        EXPECT_EQ(next(s), FatSector) << "FAT sector " << s;
    for (quint32 s : difatSectors)
        EXPECT_EQ(next(s), DifatSector) << "DIFAT sector " << s;

    const qsizetype dir = sectorOffset(u32(file, 48));
    // The directory sector is named at header byte 48, and its FAT entry must end the chain, so
    // the directory fits in one sector.
    EXPECT_EQ(next(u32(file, 48)), EndOfChain);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + dir), 10), u"Root Entry");
    EXPECT_EQ(u32(file, dir + 76), 1u); // the stream is the root's child
    const qsizetype entry = dir + 128;
    // This is the second directory entry, 128 bytes after the root. The length at byte 64 counts
    // bytes including a terminating null, so /2 - 1 gives characters: 18 for Workbook becomes 8.
    result.streamName = QString::fromUtf16(reinterpret_cast<const char16_t*>(file.constData() + entry), u16(file, entry + 64) / 2 - 1);
    const quint32 size = u32(file, entry + 120);
    std::set<quint32> seen;
    // The chain starts at entry byte 116 and stops at EndOfChain or once size bytes are collected.
    // The seen set reports a loop that would otherwise repeat sectors until the size is reached.
    for (quint32 s = u32(file, entry + 116); s != EndOfChain && result.stream.size() < size; s = next(s)) {
        EXPECT_TRUE(seen.insert(s).second) << "sector " << s << " twice in the chain";
        result.stream += file.mid(sectorOffset(s), 512);
    }
    result.stream.truncate(size);
    const qsizetype sectors = (file.size() - 512) / 512;
    EXPECT_EQ(file.size() % 512, 0);
    EXPECT_LE(sectors, fat.size() / 4);
    // FAT entries for sectors past the end of the file must hold 0xFFFFFFFF.
    for (qsizetype s = sectors; s < fat.size() / 4; ++s)
        EXPECT_EQ(next(quint32(s)), 0xFFFFFFFFu) << "sector " << s << " lies beyond the file";
    return result;
}

QByteArray stream(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 512) & 0xFF);
    return bytes;
}

} // namespace

TEST(CompoundFileTest, HeaderOfASmallStream)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(CompoundFile::write(buffer, QStringLiteral("Workbook"), stream(100)));
    const QByteArray file = buffer.data();
    EXPECT_EQ(file.left(8), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    EXPECT_EQ(u16(file, 24), 0x003E);
    EXPECT_EQ(u16(file, 26), 3);      // version 3
    EXPECT_EQ(u16(file, 28), 0xFFFE); // little-endian
    EXPECT_EQ(u16(file, 30), 9);      // 512-byte sectors
    EXPECT_EQ(u32(file, 56), 0x1000u);
    EXPECT_EQ(u32(file, 60), EndOfChain); // no mini FAT
    EXPECT_EQ(u32(file, 44), 1u);
    // Header, 8 stream sectors (padded to 4,096 bytes), directory, FAT.
    EXPECT_EQ(file.size(), 512 * 11);
    const ReadBack back = readBack(file);
    EXPECT_EQ(back.streamName, u"Workbook");
    EXPECT_EQ(back.stream.size(), 4096) << "the stream is padded so it needs no mini stream";
    EXPECT_EQ(back.stream.left(100), stream(100));
    // The padding after the 100 written bytes must be zeros.
    EXPECT_EQ(back.stream.mid(100), QByteArray(4096 - 100, '\0'));
}

// Around the sizes where one more sector is needed, where the FAT outgrows the header's
// 109 entries, and where a second DIFAT sector is needed.
TEST(CompoundFileTest, StreamsReadBackWholeAtEverySize)
{
    struct Case {
        qsizetype size;
        quint32 difatSectors;
    };
    // 109*128 FAT entries cover the stream sectors plus 110 others (109 FAT sectors and the
    // directory), so one more byte needs a 110th FAT sector and a DIFAT sector. Likewise 236 FAT
    // sectors (109+127) plus directory and DIFAT make 238, the limit for one DIFAT sector.
    const Case cases[] = {
        {4096, 0}, {4097, 0}, {65024, 0}, {65025, 0},
        {(109 * 128 - 110) * 512, 0}, {(109 * 128 - 110) * 512 + 1, 1},
        {(236 * 128 - 238) * 512, 1}, {(236 * 128 - 238) * 512 + 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray content = stream(c.size);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(CompoundFile::write(buffer, QStringLiteral("Workbook"), content));
        const ReadBack back = readBack(buffer.data());
        EXPECT_EQ(back.difatSectors, c.difatSectors);
        // Using EXPECT_TRUE with == keeps a failure from printing both streams in full.
        EXPECT_TRUE(back.stream == content);
    }
}

TEST(CompoundFileTest, AFailingDeviceIsReported)
{
    QBuffer buffer; // not open
    // A QBuffer that was never opened cannot be written, so write must return false.
    EXPECT_FALSE(CompoundFile::write(buffer, QStringLiteral("Workbook"), stream(10)));
}
