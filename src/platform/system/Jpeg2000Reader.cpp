/*
 * Decodes JPEG 2000 data held in memory into a QImage by way of OpenJPEG, after Jpeg2000Header has
 * bounded what decoding would cost. read() checks the signature and the budget, reads the header,
 * picks how often to halve the picture, and refuses it when the limits fail. It then feeds the
 * bytes to the decoder through the MemorySource callbacks, which also end the stream once the
 * budget runs out. The decoded components are finally scaled to 8 bits and combined into grey,
 * RGB, YCbCr or CMYK pixels, with an optional alpha component.
 */
#include "platform/system/Jpeg2000Reader.h"

#include <QFile>

#include "platform/system/Jpeg2000Header.h"

#include <openjpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Both signatures hold zero bytes, so they are compared through QByteArray with an explicit
// length, sizeof minus the terminating NUL.
const char jp2Signature[] = "\x00\x00\x00\x0cjP  \x0d\x0a\x87\x0a";
const char codeStreamSignature[] = "\xff\x4f\xff\x51";

// Small reads, so that the budget is looked at often.
constexpr OPJ_SIZE_T kChunkSize = 64 * 1024;

// The stream's user data: the bytes being decoded, the budget checked on every read, and the next
// position to read.
struct MemorySource {
    const QByteArray* data = nullptr;
    const Jpeg2000Reader::Budget* budget = nullptr;
    OPJ_OFF_T pos = 0;
    OPJ_OFF_T size() const { return static_cast<OPJ_OFF_T>(data->size()); }
};

bool overBudget(const Jpeg2000Reader::Budget& budget)
{
    // Checked before decoding, on each read by the decoder, and once more after it.
    return budget.deadline.hasExpired() || (budget.stop && budget.stop());
}

// The decoder reads tile by tile, so a picture over its time stops at the next read.
OPJ_SIZE_T readSource(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* source = static_cast<MemorySource*>(user);
    // Answering (OPJ_SIZE_T)-1 tells OpenJPEG the stream has ended, so a stop or an expired
    // deadline makes the decoder run out of data instead of going on.
    if (source->pos >= source->size() || overBudget(*source->budget))
        return static_cast<OPJ_SIZE_T>(-1);
    // The last read may be short: it copies only what is left after pos.
    const auto n = std::min<OPJ_SIZE_T>(count, static_cast<OPJ_SIZE_T>(source->size() - source->pos));
    std::memcpy(buffer, source->data->constData() + source->pos, n);
    source->pos += static_cast<OPJ_OFF_T>(n);
    return n;
}

OPJ_OFF_T skipSource(OPJ_OFF_T count, void* user)
{
    auto* source = static_cast<MemorySource*>(user);
    // The position is clamped to 0..size, so a skip past either end leaves pos at that end.
    source->pos = std::clamp<OPJ_OFF_T>(source->pos + count, 0, source->size());
    return count;
}

OPJ_BOOL seekSource(OPJ_OFF_T pos, void* user)
{
    auto* source = static_cast<MemorySource*>(user);
    // Seeking exactly to size is allowed; the next read then reports the end.
    if (pos < 0 || pos > source->size())
        return OPJ_FALSE;
    source->pos = pos;
    return OPJ_TRUE;
}

// Installed for errors, warnings and infos so the library prints nothing; failures still show as
// false results.
void quiet(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// A header may declare any size; large pictures are decoded at a reduced resolution (the
// preview needs no more), and what the header declares is bounded before decoding.
constexpr quint32 kMaxSide = 2048;
constexpr quint32 kMaxComponents = 4;
constexpr quint64 kMaxTiles = 4096;
// 2^18 = 262144 code blocks, compared with the estimate of codeBlocksOf.
constexpr double kMaxCodeBlocks = 1 << 18;

// How often the picture must be halved to fit kMaxSide.
quint32 reductionOf(const Jpeg2000Header& header)
{
    // Widened to 64 bits so that the rounding-up (width + 1) cannot overflow for a side near 2^32.
    // Example: 5000 x 3000 becomes 2500 x 1500 (factor 1), then 1250 x 750 (factor 2), and 2 is
    // returned.
    quint64 width = header.width;
    quint64 height = header.height;
    quint32 factor = 0;
    while (width > kMaxSide || height > kMaxSide) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        ++factor;
    }
    return factor;
}

// Every band of every tile has at least one code block; beyond that the smallest code
// block divides the samples of all resolutions (twice, for partial blocks at the edges).
double codeBlocksOf(const Jpeg2000Header& h)
{
    // Example: 1000 x 1000, 3 components, 64 x 64 blocks (log2 area 12), 1 tile, 5 levels: 2 * 3e6
    // / 4096 is about 1465, plus 1 * 3 * 16 = 48, about 1513 blocks.
    const double samples = double(h.width) * double(h.height) * h.components;
    return 2 * std::ldexp(samples, -int(h.minCodeBlockLog2Area)) +
           double(h.tiles) * h.components * (3.0 * h.maxLevels + 1);
}

// The decoder's output and tile buffers, the QImage, the code-block and tile structures.
double bytesOf(const Jpeg2000Header& h, quint32 reduction)
{
    // Each reduction halves both sides, so scale is 2^-reduction. Example: 4000 x 3000 x 3 at
    // reduction 1 gives 2000 * 1500 * 3 = 9e6 samples, or 108e6 bytes at 12 bytes each, before the
    // code-block and tile terms.
    const double scale = std::ldexp(1.0, -int(reduction));
    const double samples = std::ceil(h.width * scale) * std::ceil(h.height * scale) * h.components;
    return samples * 12 + codeBlocksOf(h) * 512 + double(h.tiles) * (8192 + 1024.0 * h.components);
}

bool withinLimits(const Jpeg2000Header& h, quint32 reduction, const Jpeg2000Reader::Budget& budget)
{
    // reduction must not exceed the fewest decomposition levels of any component, since a
    // component cannot be reduced further than it has levels.
    return h.valid && h.components <= kMaxComponents && h.tiles <= kMaxTiles && reduction <= h.minLevels &&
           codeBlocksOf(h) <= kMaxCodeBlocks && bytesOf(h, reduction) <= double(budget.maxBytes);
}

bool usable(const opj_image_t& image)
{
    if (image.numcomps == 0 || !image.comps)
        return false;
    for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
        const opj_image_comp_t& comp = image.comps[i];
        // A precision above 31 would overflow the shifts in sample(), and zero would divide by
        // zero there.
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec == 0 || comp.prec > 31)
            return false;
    }
    return true;
}

// One sample scaled to 0..255; components with fewer samples are stretched to the first's size.
int sample(const opj_image_comp_t& comp, qint64 x, qint64 y, qint64 width, qint64 height)
{
    // Maps the first component's grid onto this one's. Example: comp.w 500, width 1000, x 999
    // gives 499.
    const qint64 cx = std::min<qint64>(x * comp.w / width, comp.w - 1);
    const qint64 cy = std::min<qint64>(y * comp.h / height, comp.h - 1);
    qint64 v = comp.data[cy * comp.w + cx];
    // Signed samples are moved up by half their range, so -128 at 8 bits becomes 0.
    if (comp.sgnd)
        v += qint64(1) << (comp.prec - 1);
    // Wider samples keep their top 8 bits (12 bits: shift by 4); narrower ones are stretched, so a
    // 1-bit 1 becomes 255.
    if (comp.prec > 8)
        v >>= comp.prec - 8;
    else if (comp.prec < 8)
        v = v * 255 / ((qint64(1) << comp.prec) - 1);
    return static_cast<int>(std::clamp<qint64>(v, 0, 255));
}

QRgb yccToRgb(int y, int cb, int cr)
{
    // Cb and Cr are centred on 128; the coefficients are in thousandths. Example: y, cb, cr all
    // 128 give grey 128.
    cb -= 128;
    cr -= 128;
    const int r = y + (1402 * cr) / 1000;
    const int g = y - (344 * cb + 714 * cr) / 1000;
    const int b = y + (1772 * cb) / 1000;
    return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

QRgb cmykToRgb(int c, int m, int y, int k)
{
    return qRgb((255 - c) * (255 - k) / 255, (255 - m) * (255 - k) / 255, (255 - y) * (255 - k) / 255);
}

QImage toQImage(const opj_image_t& image)
{
    const opj_image_comp_t* comps = image.comps;
    const qint64 width = comps[0].w;
    const qint64 height = comps[0].h;
    // Colour needs at least three components and a colour space other than grey; a component after
    // the colour or grey ones is taken as alpha, except for CMYK, whose fourth component is K.
    const bool colour = image.numcomps >= 3 && image.color_space != OPJ_CLRSPC_GRAY;
    const bool cmyk = colour && image.numcomps >= 4 && image.color_space == OPJ_CLRSPC_CMYK;
    const OPJ_UINT32 alphaIndex = colour ? 3 : 1;
    const bool alpha = !cmyk && image.numcomps > alphaIndex;

    QImage result(static_cast<int>(width), static_cast<int>(height),
                  alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A failed allocation of the QImage gives a null image rather than writes into it.
    if (result.isNull())
        return {};
    for (qint64 y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(static_cast<int>(y)));
        for (qint64 x = 0; x < width; ++x) {
            const int c0 = sample(comps[0], x, y, width, height);
            QRgb rgb;
            if (cmyk)
                rgb = cmykToRgb(c0, sample(comps[1], x, y, width, height),
                                sample(comps[2], x, y, width, height), sample(comps[3], x, y, width, height));
            else if (!colour)
                rgb = qRgb(c0, c0, c0);
            else if (image.color_space == OPJ_CLRSPC_SYCC)
                rgb = yccToRgb(c0, sample(comps[1], x, y, width, height),
                               sample(comps[2], x, y, width, height));
            else
                rgb = qRgb(c0, sample(comps[1], x, y, width, height), sample(comps[2], x, y, width, height));
            const int a = alpha ? sample(comps[alphaIndex], x, y, width, height) : 255;
            line[x] = qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), a);
        }
    }
    return result;
}

} // namespace

namespace Jpeg2000Reader {

bool isJpeg2000(const QByteArray& head)
{
    return head.startsWith(QByteArray(jp2Signature, sizeof jp2Signature - 1)) ||
           head.startsWith(QByteArray(codeStreamSignature, sizeof codeStreamSignature - 1));
}

QImage read(const QByteArray& data, const Budget& budget)
{
    // The signature test comes first, so data that is not JPEG 2000 costs no header parsing.
    if (!isJpeg2000(data) || overBudget(budget))
        return {};
    const Jpeg2000Header header = Jpeg2000Header::read(data);
    const quint32 reduction = reductionOf(header);
    if (!withinLimits(header, reduction, budget))
        return {};
    // The signature picks the codec: JP2 boxes or a bare code stream.
    const bool jp2 = data.startsWith(QByteArray(jp2Signature, sizeof jp2Signature - 1));
    std::unique_ptr<opj_codec_t, CodecDeleter> codec(
        opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
    if (!codec)
        return {};
    opj_set_error_handler(codec.get(), quiet, nullptr);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters))
        return {};

    MemorySource source{&data, &budget, 0};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(kChunkSize, OPJ_TRUE));
    if (!stream)
        return {};
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    // The full length is given, so the decoder knows where the data ends.
    opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(data.size()));
    opj_stream_set_read_function(stream.get(), readSource);
    opj_stream_set_skip_function(stream.get(), skipSource);
    opj_stream_set_seek_function(stream.get(), seekSource);

    opj_image_t* raw = nullptr;
    // A failed header read may still have produced an image, which is released here.
    if (!opj_read_header(stream.get(), codec.get(), &raw)) {
        opj_image_destroy(raw);
        return {};
    }
    std::unique_ptr<opj_image_t, ImageDeleter> image(raw);
    // A reduction of 0 needs no call; the limits already ensured the code stream has enough levels
    // for a larger one.
    if (reduction > 0 && !opj_set_decoded_resolution_factor(codec.get(), reduction))
        return {};
    if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
        return {};
    // A stop or deadline may come after the last read, so the budget is checked again before the
    // costly conversion.
    if (!usable(*image) || overBudget(budget))
        return {};
    return toQImage(*image);
}

QImage readFile(const QString& fileName, const Budget& budget)
{
    QFile file(fileName);
    // The file size is checked before readAll, so a file over the budget is never loaded into
    // memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > budget.maxBytes)
        return {};
    return read(file.readAll(), budget);
}

} // namespace Jpeg2000Reader
