/*
 * Checks that Jpeg2000Header reads size, component count, tile count, resolution levels and the
 * smallest code-block area from the main header of a raw code stream or a JP2 file. Encoded
 * pictures show it matches the encoder's settings. Hand-built streams show that huge declared
 * values are reported as given without decoding. Damaged or foreign data gives a header whose
 * valid flag is false.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/system/Jpeg2000Header.h"
#include "support/Jpeg2000Streams.h"
#include "support/TempDir.h"

using namespace Jpeg2000Streams;

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(Jpeg2000Header, ReadsWhatTheEncoderDeclared)
{
    // tune adjusts the encoder's settings; tiles, levels and codeBlockLog2 are what the header
    // must report back.
    struct Case {
        const char* name;
        OPJ_CODEC_FORMAT format;
        int components;
        std::function<void(opj_cparameters_t&)> tune;
        quint64 tiles;
        quint32 levels;
        quint32 codeBlockLog2;
    };
    // The picture is 7 × 5. 4 × 4 tiles cut it into 2 × 2 = 4 tiles. Blocks of 8 × 4 have an area
    // of 32 = 2^5. Three resolutions give two levels. The untuned 12 is a 64 × 64 block.
    const Case cases[] = {
        {"rgb.j2k", OPJ_CODEC_J2K, 3, {}, 1, 1, 12},
        {"kacheln.jp2", OPJ_CODEC_JP2, 1,
         [](opj_cparameters_t& p) {
             p.tile_size_on = OPJ_TRUE;
             p.cp_tdx = p.cp_tdy = 4;
         },
         4, 1, 12},
        {"codeblock.j2k", OPJ_CODEC_J2K, 4,
         [](opj_cparameters_t& p) {
             p.cblockw_init = 8;
             p.cblockh_init = 4;
             p.numresolution = 3;
         },
         1, 2, 5},
        {"bezirke.jp2", OPJ_CODEC_JP2, 3,
         [](opj_cparameters_t& p) {
             // Sets the flag for user-defined precincts; 4 × 4 precincts bound the code blocks, so
             // the smallest log2 area drops to 2.
             p.csty |= 0x01;
             p.res_spec = 1;
             p.prcw_init[0] = p.prch_init[0] = 4;
         },
         1, 1, 2},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(encode(pattern(false), c.components, c.format, dir.file(c.name), c.tune));
        const Jpeg2000Header h = Jpeg2000Header::read(readBytes(dir.file(c.name)));
        ASSERT_TRUE(h.valid);
        EXPECT_EQ(h.width, 7u);
        EXPECT_EQ(h.height, 5u);
        EXPECT_EQ(h.components, quint32(c.components));
        EXPECT_EQ(h.tiles, c.tiles);
        EXPECT_EQ(h.minLevels, c.levels);
        EXPECT_EQ(h.maxLevels, c.levels);
        EXPECT_EQ(h.minCodeBlockLog2Area, c.codeBlockLog2);
    }
}

TEST(Jpeg2000Header, DeclaredSizesAreReadWithoutDecoding)
{
    const Declared hostile{2048, 16384, 2048, 0, 0};
    // The same declaration as a raw stream and wrapped in a JP2 box structure must read the same.
    for (const QByteArray& data : {codeStream(hostile), jp2Of(codeStream(hostile))}) {
        const Jpeg2000Header h = Jpeg2000Header::read(data);
        ASSERT_TRUE(h.valid);
        EXPECT_EQ(h.width, 2048u);
        // 16384 components are reported as declared; nothing is allocated for them.
        EXPECT_EQ(h.components, 16384u);
        EXPECT_EQ(h.tiles, 1u);
        EXPECT_EQ(h.minCodeBlockLog2Area, 4u);
    }
    // This declaration gives 2048 × 2048 tiles, so the tile count needs 64 bits.
    EXPECT_EQ(Jpeg2000Header::read(codeStream({2048, 1, 1, 0, 4})).tiles, quint64(2048) * 2048);
}

TEST(Jpeg2000Header, BrokenHeadersAreInvalid)
{
    const QByteArray good = codeStream({});
    ASSERT_TRUE(Jpeg2000Header::read(good).valid);
    struct Case {
        const char* name;
        QByteArray data;
    };
    QByteArray wrongLength = good;
    wrongLength[5] = char(wrongLength[5] + 3);
    QByteArray noCod = good;
    // Removes the 14-byte segment starting at those marker bytes, leaving a stream without it.
    noCod.remove(good.indexOf(QByteArray("\xff\x52", 2)), 14);
    QByteArray boxTooLong = jp2Of(good);
    // Raises a box length byte so the box claims more bytes than the data has.
    boxTooLong[32] = char(0x7f);
    const Case cases[] = {
        {"abgeschnitten", good.left(20)},
        {"falsche SIZ-Länge", wrongLength},
        {"Kachelgröße 0", codeStream({64, 1, 0, 1, 4})},
        {"zu große Codeblöcke", codeStream({64, 1, 64, 1, 7})},
        {"ohne COD", noCod},
        {"Box länger als die Datei", boxTooLong},
        {"kein JPEG 2000", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"leer", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Jpeg2000Header::read(c.data).valid);
    }
}
