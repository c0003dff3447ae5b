/*
 * Extracts image size, component count, tile count, decomposition levels and the smallest
 * code-block area from a JPEG 2000 file without decoding it. read finds the code stream, either a
 * raw one or the jp2c box of a JP2 file, checks SOC, then walks marker segments through Bytes,
 * which bounds every read to the stream. SIZ, COD and COC segments go to readSegment; SOT segments
 * give where each tile-part ends, so SOD jumps over its data. A malformed segment stops the walk
 * with valid false; valid becomes true only once SIZ and at least one COD or COC were read.
 */
#include "platform/system/Jpeg2000Header.h"

#include <algorithm>
#include <optional>

namespace {

constexpr quint16 SOC = 0xff4f, SIZ = 0xff51, COD = 0xff52, COC = 0xff53, SOT = 0xff90, SOD = 0xff93,
                  EOC = 0xffd9;

// Big-endian reads that answer nothing past the end.
class Bytes {
  public:
    Bytes(const QByteArray& data, qint64 begin, qint64 end) : data_(&data), pos_(begin), end_(end) {}
    // A negative count never fits; after skip has passed the end, nothing more can be read.
    bool has(qint64 n) const { return n >= 0 && end_ - pos_ >= n; }
    qint64 pos() const { return pos_; }
    void skip(qint64 n) { pos_ += n; }
    std::optional<quint64> read(int n)
    {
        if (!has(n))
            return std::nullopt;
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | static_cast<quint8>((*data_)[pos_ + i]);
        pos_ += n;
        return v;
    }

  private:
    const QByteArray* data_;
    qint64 pos_;
    qint64 end_;
};

// The code stream inside a JP2 file: the content of its top-level "jp2c" box.
std::optional<std::pair<qint64, qint64>> codeStreamOf(const QByteArray& data)
{
    // A file starting with SOC is a raw code stream taken whole.
    if (data.startsWith("\xff\x4f"))
        return std::pair<qint64, qint64>(0, data.size());
    Bytes in(data, 0, data.size());
    while (in.has(8)) {
        const qint64 start = in.pos();
        quint64 length = *in.read(4);
        const quint64 type = *in.read(4);
        // Box length 1 means an 8-byte length follows the type; 0 means the box runs to the end of
        // the file.
        if (length == 1) {
            const auto large = in.read(8);
            if (!large)
                return std::nullopt;
            length = *large;
        } else if (length == 0) {
            length = static_cast<quint64>(data.size() - start);
        }
        const qint64 header = in.pos() - start;
        // The length must cover at least the box's own header and stay within the file, otherwise
        // there is no code stream.
        if (length < static_cast<quint64>(header) || length > static_cast<quint64>(data.size() - start))
            return std::nullopt;
        if (type == 0x6a703263) // "jp2c"
            return std::pair<qint64, qint64>(in.pos(), start + static_cast<qint64>(length));
        in.skip(static_cast<qint64>(length) - header);
    }
    return std::nullopt;
}

bool readSiz(Bytes in, qint64 length, Jpeg2000Header& h)
{
    in.skip(2); // capabilities
    const auto x1 = in.read(4), y1 = in.read(4), x0 = in.read(4), y0 = in.read(4), tw = in.read(4),
               th = in.read(4), tx0 = in.read(4), ty0 = in.read(4), count = in.read(2);
    // Only count is checked, since reads are sequential and a present count implies all earlier
    // fields are present. The segment length counts its 2 length bytes, 36 fixed bytes and 3 bytes
    // per component: 38 + 3 * count.
    if (!count || *count == 0 || length != 38 + 3 * static_cast<qint64>(*count))
        return false;
    // The image must be nonempty and the tile grid must start at or before the image origin, with
    // the first tile reaching into the image.
    if (*x1 <= *x0 || *y1 <= *y0 || *tw == 0 || *th == 0 || *tx0 > *x0 || *ty0 > *y0 || *tx0 + *tw <= *x0 ||
        *ty0 + *th <= *y0)
        return false;
    for (quint64 c = 0; c < *count; ++c) {
        in.skip(1);
        const auto dx = in.read(1), dy = in.read(1);
        if (!dx || !dy || *dx == 0 || *dy == 0)
            return false;
    }
    h.width = static_cast<quint32>(*x1 - *x0);
    h.height = static_cast<quint32>(*y1 - *y0);
    h.components = static_cast<quint32>(*count);
    // Tiles per axis are rounded up: with x1 = 1000, tx0 = 0 and tw = 512, (1000 + 511) / 512
    // gives 2 columns.
    h.tiles = ((*x1 - *tx0 + *tw - 1) / *tw) * ((*y1 - *ty0 + *th - 1) / *th);
    return true;
}

// The coding style of COD (after Scod) or COC (after Scoc): levels, code block and precincts.
bool readCodingStyle(Bytes in, bool precincts, Jpeg2000Header& h, bool& seen)
{
    const auto levels = in.read(1), xcb = in.read(1), ycb = in.read(1);
    // A present ycb implies levels and xcb are present too. Both code-block exponents, and their
    // sum, stay at most 8.
    if (!ycb || *levels > 32 || *xcb > 8 || *ycb > 8 || *xcb + *ycb > 8)
        return false;
    // width and height are log2 of the code-block size: an exponent value of 4 gives 6, i.e. 64.
    quint64 width = *xcb + 2, height = *ycb + 2;
    in.skip(2);
    // With user precincts, one byte per resolution, levels + 1 of them; the low nibble is the
    // width exponent, the high nibble the height exponent.
    for (quint64 r = 0; precincts && r <= *levels; ++r) {
        const auto pp = in.read(1);
        if (!pp)
            return false;
        // Above the lowest resolution a code block is at most half its precinct.
        const quint64 shrink = r == 0 ? 0 : 1;
        width = std::min(width, (*pp & 0x0f) >= shrink ? (*pp & 0x0f) - shrink : 0);
        height = std::min(height, (*pp >> 4) >= shrink ? (*pp >> 4) - shrink : 0);
    }
    const auto levelCount = static_cast<quint32>(*levels);
    // The sum of the two log2 sizes is the log2 of the code-block area.
    const auto area = static_cast<quint32>(width + height);
    // The first COD or COC sets the values; later ones widen the level range and lower the minimum
    // area.
    h.minLevels = seen ? std::min(h.minLevels, levelCount) : levelCount;
    h.maxLevels = seen ? std::max(h.maxLevels, levelCount) : levelCount;
    h.minCodeBlockLog2Area = seen ? std::min(h.minCodeBlockLog2Area, area) : area;
    seen = true;
    return true;
}

bool readSegment(quint64 marker, Bytes segment, qint64 length, Jpeg2000Header& h, bool& sizSeen,
                 bool& codSeen)
{
    if (marker == SIZ) {
        if (sizSeen)
            return false;
        sizSeen = true;
        return readSiz(segment, length, h);
    }
    // Every segment other than SIZ needs a SIZ before it.
    if (!sizSeen)
        return false;
    if (marker == COD) {
        const auto scod = segment.read(1);
        // Skips the four bytes between Scod and the coding style.
        segment.skip(4);
        return scod && readCodingStyle(segment, *scod & 1, h, codSeen);
    }
    if (marker == COC) {
        // The component index takes 1 byte when there are fewer than 257 components, else 2.
        segment.skip(h.components < 257 ? 1 : 2);
        const auto scoc = segment.read(1);
        return scoc && readCodingStyle(segment, *scoc & 1, h, codSeen);
    }
    // Other markers are accepted unread.
    return true;
}

} // namespace

Jpeg2000Header Jpeg2000Header::read(const QByteArray& data)
{
    Jpeg2000Header h;
    const auto stream = codeStreamOf(data);
    if (!stream)
        return h;
    Bytes in(data, stream->first, stream->second);
    if (in.read(2) != SOC)
        return h;
    bool sizSeen = false, codSeen = false;
    // -1 means no end is known, so the next SOD stops the walk.
    qint64 nextTilePart = -1; // where the current tile-part ends
    while (in.has(2)) {
        const qint64 start = in.pos();
        const quint64 marker = *in.read(2);
        if (marker == EOC)
            break;
        if (marker == SOD) {
            // Tile-part data: go on with the next tile-part, or stop at the last one.
            if (nextTilePart <= start)
                break;
            in = Bytes(data, nextTilePart, stream->second);
            continue;
        }
        const auto length = in.read(2);
        // Every marker must begin with 0xFF and its whole segment must lie inside the stream.
        if ((marker & 0xff00) != 0xff00 || !length || *length < 2 ||
            !in.has(static_cast<qint64>(*length) - 2))
            return h;
        const Bytes segment(data, in.pos(), in.pos() + static_cast<qint64>(*length) - 2);
        if (marker == SOT) {
            Bytes sot = segment;
            sot.skip(2);
            const auto partLength = sot.read(4);
            if (!partLength)
                return h;
            // The tile-part length counts from the start of the SOT marker; 0 means the part runs
            // to the stream end.
            nextTilePart = *partLength == 0 ? -1 : start + static_cast<qint64>(*partLength);
        } else if (!readSegment(marker, segment, static_cast<qint64>(*length), h, sizSeen, codSeen)) {
            return h;
        }
        // Moves past the segment body; segment read through its own copy of the position.
        in.skip(static_cast<qint64>(*length) - 2);
    }
    h.valid = sizSeen && codSeen;
    return h;
}
