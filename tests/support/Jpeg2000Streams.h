#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <openjpeg.h>

#include <functional>

// JPEG 2000 data for tests: real pictures from OpenJPEG's encoder, and bare code streams
// whose header declares whatever a test needs (their tile data is a few empty bytes).
namespace Jpeg2000Streams {

struct Declared {
    quint32 side = 64; // width and height
    quint16 components = 1;
    quint32 tileSide = 64;
    quint8 levels = 1;       // decomposition levels
    quint8 codeBlockExp = 4; // code blocks of 2^(exp + 2) samples a side
};

inline void put16(QByteArray& out, quint32 v)
{
    out.append(char(v >> 8)).append(char(v));
}

inline void put32(QByteArray& out, quint32 v)
{
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

inline QByteArray codeStream(const Declared& d)
{
    QByteArray out("\xff\x4f", 2);
    put16(out, 0xff51); // SIZ
    put16(out, 38 + 3u * d.components);
    put16(out, 0);
    for (quint32 v : {d.side, d.side, 0u, 0u, d.tileSide, d.tileSide, 0u, 0u})
        put32(out, v);
    put16(out, d.components);
    for (int c = 0; c < d.components; ++c)
        out.append("\x07\x01\x01", 3);
    put16(out, 0xff52); // COD: LRCP, one layer, no colour transform, 5-3 wavelet
    put16(out, 12);
    out.append("\x00\x00\x00\x01\x00", 5);
    out.append(char(d.levels)).append(char(d.codeBlockExp)).append(char(d.codeBlockExp));
    out.append("\x00\x01", 2);
    put16(out, 0xff5c); // QCD: no quantisation
    put16(out, 3 + 3u * d.levels + 1);
    out.append(char(0x40));
    for (int band = 0; band < 3 * d.levels + 1; ++band)
        out.append(char(0x48));
    put16(out, 0xff90); // SOT: tile 0, its only part, running to the end
    put16(out, 10);
    put16(out, 0);
    put32(out, 0);
    out.append("\x00\x01", 2);
    put16(out, 0xff93); // SOD
    out.append(QByteArray(16, '\0'));
    put16(out, 0xffd9); // EOC
    return out;
}

// The code stream in a JP2 file's boxes (signature, file type, code stream).
inline QByteArray jp2Of(const QByteArray& stream)
{
    QByteArray out("\x00\x00\x00\x0cjP  \x0d\x0a\x87\x0a", 12);
    out.append("\x00\x00\x00\x14"
               "ftypjp2 \x00\x00\x00\x00jp2 ",
               20);
    put32(out, 8 + quint32(stream.size()));
    out.append("jp2c");
    return out + stream;
}

// A picture with distinct values in every component, so a swapped or shifted one shows.
inline QImage pattern(bool withAlpha)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(30 * x, 50 * y, 255 - 20 * x - 10 * y, withAlpha ? 40 * y + 10 : 255));
    return image;
}

// Encodes losslessly with OpenJPEG's own encoder; components: 1 grey, 3 RGB, 4 RGBA.
// `tune` may change the encoder's parameters (tiles, levels, code blocks, precincts).
inline bool encode(const QImage& image, int components, OPJ_CODEC_FORMAT format, const QString& path,
                   const std::function<void(opj_cparameters_t&)>& tune = {})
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
    if (tune)
        tune(parameters);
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

} // namespace Jpeg2000Streams
