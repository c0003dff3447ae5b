#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <openjpeg.h>

#include "platform/system/Jpeg2000Reader.h"
#include "support/TempDir.h"

namespace {

// A small picture with distinct values in every component, so a swapped or shifted
// component shows.
QImage pattern(bool withAlpha)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(30 * x, 50 * y, 255 - 20 * x - 10 * y, withAlpha ? 40 * y + 10 : 255));
    return image;
}

// Encodes losslessly with OpenJPEG's own encoder; components: 1 grey, 3 RGB, 4 RGBA.
bool encode(const QImage& image, int components, OPJ_CODEC_FORMAT format, const QString& path)
{
    opj_image_cmptparm_t parms[4] = {};
    for (int i = 0; i < components; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = static_cast<OPJ_UINT32>(image.width());
        parms[i].h = static_cast<OPJ_UINT32>(image.height());
        parms[i].prec = 8;
    }
    opj_image_t* raw = opj_image_create(static_cast<OPJ_UINT32>(components), parms,
                                        components == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    raw->x1 = static_cast<OPJ_UINT32>(image.width());
    raw->y1 = static_cast<OPJ_UINT32>(image.height());
    if (components == 4)
        raw->comps[3].alpha = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int values[4] = {components == 1 ? qGray(p) : qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
            for (int c = 0; c < components; ++c)
                raw->comps[c].data[y * image.width() + x] = values[c];
        }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.numresolution = 2;
    opj_codec_t* codec = opj_create_compress(format);
    opj_stream_t* stream =
        opj_stream_create_default_file_stream(QFile::encodeName(path).constData(), OPJ_FALSE);
    const bool ok = opj_setup_encoder(codec, &parameters, raw) && opj_start_compress(codec, raw, stream) &&
                    opj_encode(codec, stream) && opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(raw);
    return ok;
}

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
        const QImage source = pattern(c.components == 4);
        ASSERT_TRUE(encode(source, c.components, c.format, dir.file(c.name)));
        const QImage read = Jpeg2000Reader::readFile(dir.file(c.name));
        ASSERT_FALSE(read.isNull());
        ASSERT_EQ(read.size(), source.size());
        EXPECT_EQ(read.hasAlphaChannel(), c.components == 4);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb want = source.pixel(x, y);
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
    ASSERT_TRUE(Jpeg2000Reader::isJpeg2000(whole));

    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::red);
    png.save(dir.file("bild.png"));

    EXPECT_TRUE(Jpeg2000Reader::read(whole.left(whole.size() / 2)).isNull());
    EXPECT_TRUE(Jpeg2000Reader::read(whole.left(12)).isNull());
    EXPECT_TRUE(Jpeg2000Reader::read(QByteArray()).isNull());
    EXPECT_TRUE(Jpeg2000Reader::readFile(dir.file("bild.png")).isNull());
    EXPECT_TRUE(Jpeg2000Reader::readFile(dir.file("fehlt.jp2")).isNull());
}
