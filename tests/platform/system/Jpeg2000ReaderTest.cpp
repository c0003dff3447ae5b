/*
 * Checks that Jpeg2000Reader decodes lossless JP2 and raw code streams exactly, returns a null
 * image for foreign, cut or missing data, and refuses hostile headers before decoding. It also
 * checks that a Budget (deadline, stop callback, byte limit) stops a read that would exceed it.
 * Pictures are encoded into a TempDir with the shared Jpeg2000Streams helpers; hostile inputs are
 * built as headers only.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <openjpeg.h>

#include "platform/system/Jpeg2000Reader.h"
#include "support/Jpeg2000Streams.h"
#include "support/TempDir.h"

namespace {

using namespace Jpeg2000Streams;

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

struct Case {
    const char* name;
    OPJ_CODEC_FORMAT format;
    int components;
};

} // namespace

TEST(Jpeg2000Reader, DecodesLosslessPicturesPixelForPixel)
{
    const Case cases[] = {
        {"rgb.jp2", OPJ_CODEC_JP2, 3},
        {"rgba.jp2", OPJ_CODEC_JP2, 4},
        {"grau.j2k", OPJ_CODEC_J2K, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pattern has alpha only for the four-component case, matching the hasAlphaChannel
        // check.
        const QImage source = pattern(c.components == 4);
        ASSERT_TRUE(encode(source, c.components, c.format, dir.file(c.name)));
        const QImage read = Jpeg2000Reader::readFile(dir.file(c.name));
        ASSERT_FALSE(read.isNull());
        ASSERT_EQ(read.size(), source.size());
        EXPECT_EQ(read.hasAlphaChannel(), c.components == 4);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb want = source.pixel(x, y);
                // A one-component picture holds only grey, so each source pixel is compared
                // against its grey value repeated in all three channels.
                const QRgb expected = c.components == 1 ? qRgb(qGray(want), qGray(want), qGray(want)) : want;
                ASSERT_EQ(read.pixel(x, y), expected) << "at " << x << "," << y;
            }
    }
}

TEST(Jpeg2000Reader, OtherOrBrokenDataGivesANullImage)
{
    TempDir dir;
    ASSERT_TRUE(encode(pattern(false), 3, OPJ_CODEC_JP2, dir.file("bild.jp2")));
    const QByteArray whole = readBytes(dir.file("bild.jp2"));
    // The whole file passes the format check, so the cut copies below fail in decoding, not
    // detection.
    ASSERT_TRUE(Jpeg2000Reader::isJpeg2000(whole));

    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    png.save(dir.file("bild.png"));

    EXPECT_TRUE(Jpeg2000Reader::read(whole.left(whole.size() / 2)).isNull());
    // The first 12 bytes alone must give null.
    EXPECT_TRUE(Jpeg2000Reader::read(whole.left(12)).isNull());
    EXPECT_TRUE(Jpeg2000Reader::read(QByteArray()).isNull());
    // A PNG file read through readFile: the content, not the call, decides, so it gives null.
    EXPECT_TRUE(Jpeg2000Reader::readFile(dir.file("bild.png")).isNull());
    EXPECT_TRUE(Jpeg2000Reader::readFile(dir.file("fehlt.jp2")).isNull());
}

TEST(Jpeg2000Reader, HostileHeadersAreRefusedBeforeDecoding)
{
    struct Case {
        const char* name;
        Declared declared;
    };
    // Each declaration would cost far too much memory or time to decode, so it must be refused
    // from the header alone.
    const Case cases[] = {
        {"16384 Komponenten", {2048, 16384, 2048, 0, 0}},
        {"winzige Codeblöcke", {2048, 4, 2048, 5, 0}},
        {"vier Millionen Kacheln", {2048, 1, 1, 0, 4}},
        {"zu wenige Stufen zum Verkleinern", {1u << 20, 3, 1u << 20, 5, 4}},
        {"Riesenbild", {60000, 3, 60000, 12, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Jpeg2000Reader::read(codeStream(c.declared)).isNull());
        EXPECT_TRUE(Jpeg2000Reader::read(jp2Of(codeStream(c.declared))).isNull());
    }
}

TEST(Jpeg2000Reader, APictureOverItsBudgetGivesANullImage)
{
    TempDir dir;
    ASSERT_TRUE(encode(pattern(false), 3, OPJ_CODEC_JP2, dir.file("bild.jp2")));
    const QByteArray data = readBytes(dir.file("bild.jp2"));
    // A default Budget lets this small picture through, so the nulls below come only from the
    // limits.
    ASSERT_FALSE(Jpeg2000Reader::read(data, {}).isNull());

    Jpeg2000Reader::Budget expired;
    // A deadline of zero has already passed when decoding starts.
    expired.deadline = QDeadlineTimer(0);
    Jpeg2000Reader::Budget stopped;
    stopped.stop = [] { return true; };
    Jpeg2000Reader::Budget small;
    small.maxBytes = 1000;
    Jpeg2000Reader::Budget smallerThanTheFile;
    // One byte under the file's size: readFile must give up, so the file's own bytes count against
    // maxBytes.
    smallerThanTheFile.maxBytes = data.size() - 1;
    for (const Jpeg2000Reader::Budget* budget : {&expired, &stopped, &small})
        EXPECT_TRUE(Jpeg2000Reader::read(data, *budget).isNull());
    EXPECT_TRUE(Jpeg2000Reader::readFile(dir.file("bild.jp2"), smallerThanTheFile).isNull());
}
