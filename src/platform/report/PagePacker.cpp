/*
 * Serialises a PreparedPage into a byte stream that Writer writes and Reader reads back in the
 * same order, then compresses it. Each object is stored as an index into styles_, its shared
 * attributes, plus its rectangle. Text objects add their text, their lines and their glyph runs,
 * with each raw font stored as an index into fonts_. Because these indexes point into this
 * packer's lists, a page can be unpacked only by the packer that packed it.
 */
#include "platform/report/PagePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Appends values as their bytes; the bytes never leave the process.
class Writer {
public:
    explicit Writer(QByteArray& bytes) : bytes_(bytes) {}

    template <typename T>
    void put(const T& value)
    {
        // Writes the raw in-memory bytes of T, in the host's byte order and layout, so the stream
        // is only readable within the process.
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    template <typename T>
    void putArray(const T* values, qsizetype count)
    {
        // Each array is prefixed by a 32-bit count, which getArray reads to size the list.
        put(qint32(count));
        bytes_.append(reinterpret_cast<const char*>(values), count * qsizetype(sizeof(T)));
    }
    // A text of Latin-1 letters only takes a byte a letter.
    void put(const QString& text)
    {
        // A text such as "Straße" fits one byte a letter, while "€" (U+20AC) forces the two-byte
        // QChar form.
        const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
        put(latin1);
        if (!latin1) {
            putArray(text.constData(), text.size());
            return;
        }
        // The size is the letter count, which for Latin-1 is also the byte count.
        put(qint32(text.size()));
        const qsizetype at = bytes_.size();
        bytes_.resize(at + text.size());
        char* letters = bytes_.data() + at;
        for (QChar c : text)
            *letters++ = char(c.unicode());
    }

private:
    QByteArray& bytes_;
};

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : at_(bytes.constData()) {}

    template <typename T>
    T get()
    {
        T value;
        // memcpy reads values that follow one another without alignment, which a plain cast could
        // not do.
        std::memcpy(&value, at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    template <typename T>
    QList<T> getArray()
    {
        // The count read first sizes the list before the elements are copied into it.
        QList<T> values(get<qint32>());
        std::memcpy(values.data(), at_, values.size() * sizeof(T));
        at_ += values.size() * sizeof(T);
        return values;
    }
    QString getString()
    {
        const bool latin1 = get<bool>();
        const qint32 size = get<qint32>();
        if (latin1) {
            // at_ is moved first, so at_ - size is where the letters began.
            at_ += size;
            return QString::fromLatin1(at_ - size, size);
        }
        QString text(reinterpret_cast<const QChar*>(at_), size);
        // A text that is not Latin-1 takes two bytes a letter.
        at_ += size * qsizetype(sizeof(QChar));
        return text;
    }

private:
    const char* at_;
};

// A run on one baseline whose glyphs step by whole 64ths of a pixel (as laid out text does)
// is kept in four bytes a glyph: index and step; any other with full indexes and positions.
bool isCompact(const QList<quint32>& glyphs, const QList<QPointF>& positions)
{
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // The step is the x distance to the previous glyph in 64ths, and the first glyph's step is
        // 0. Positions 10.0 and 10.5 give steps 0 and 32; positions 10.0 and 10.01 give 0.64,
        // which is not whole, so that run is stored in full.
        const double step = (positions.at(i).x() - (i > 0 ? positions.at(i - 1).x() : positions.at(0).x())) * 64;
        // Compact storage also needs indexes that fit in 16 bits, a single baseline y, and steps
        // within the qint16 range.
        if (glyphs.at(i) > 0xFFFF || positions.at(i).y() != positions.at(0).y() || step != std::round(step) ||
            std::abs(step) > 0x7FFF)
            return false;
    }
    // An empty run is stored in full, because putCompact reads positions.at(0).
    return !glyphs.isEmpty();
}

void putCompact(Writer& out, const QList<quint32>& glyphs, const QList<QPointF>& positions)
{
    QList<quint16> indexes(glyphs.size());
    QList<qint16> steps(glyphs.size());
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        indexes[i] = quint16(glyphs.at(i));
        // lround gives back the exact whole number that isCompact has already checked.
        steps[i] = qint16(std::lround((positions.at(i).x() - positions.at(i > 0 ? i - 1 : 0).x()) * 64));
    }
    // The first position carries the baseline y and the start x; each glyph then adds its step.
    out.put(positions.at(0));
    out.putArray(indexes.constData(), indexes.size());
    out.putArray(steps.constData(), steps.size());
}

void getCompact(Reader& in, QGlyphRun& run)
{
    QPointF at = in.get<QPointF>();
    const QList<quint16> indexes = in.getArray<quint16>();
    const QList<qint16> steps = in.getArray<qint16>();
    QList<quint32> glyphs(indexes.size());
    QList<QPointF> positions(indexes.size());
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        glyphs[i] = indexes.at(i);
        // The first step is 0, so the first glyph sits at the stored start.
        at.rx() += steps.value(i) / 64.0;
        positions[i] = at;
    }
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
}

void putRun(Writer& out, const QGlyphRun& run, int font)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const bool compact = isCompact(glyphs, positions);
    // The order is font, flags, the compact flag, then the data, and getRun reads them back in the
    // same order.
    out.put(qint32(font));
    out.put(qint32(run.flags()));
    out.put(compact);
    if (compact) {
        putCompact(out, glyphs, positions);
        return;
    }
    out.putArray(glyphs.constData(), glyphs.size());
    out.putArray(positions.constData(), positions.size());
}

QGlyphRun getRun(Reader& in, const QList<QRawFont>& fonts)
{
    QGlyphRun run;
    // value() gives a default QRawFont for an index outside fonts_.
    run.setRawFont(fonts.value(in.get<qint32>()));
    run.setFlags(QGlyphRun::GlyphRunFlags(in.get<qint32>()));
    if (in.get<bool>()) {
        getCompact(in, run);
    } else {
        run.setGlyphIndexes(in.getArray<quint32>());
        run.setPositions(in.getArray<QPointF>());
    }
    return run;
}

// The lines of a text are pieces of it in order: each is kept as where it starts and how long
// it is, or, should one not be found, as text.
void putLines(Writer& out, const PreparedObject& o)
{
    out.put(qint32(o.lines.size()));
    qsizetype from = 0;
    for (const QString& line : o.lines) {
        // Each search starts at the end of the previous line, so repeated lines match in order;
        // the text "ab ab" with lines "ab" and "ab" gives starts 0 and 3.
        const qsizetype at = o.text.indexOf(line, from);
        out.put(qint32(at));
        out.put(qint32(line.size()));
        // A line that is not found in the text is stored with the start -1 and its own letters.
        if (at < 0)
            out.put(line);
        else
            from = at + line.size();
    }
}

void getLines(Reader& in, PreparedObject& o)
{
    const qint32 count = in.get<qint32>();
    o.lines.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 at = in.get<qint32>();
        const qint32 length = in.get<qint32>();
        // A line that was found is cut back out of the text that getText read just before.
        o.lines.append(at < 0 ? in.getString() : o.text.mid(at, length));
    }
}

void putParts(Writer& out, const QList<PlaceholderText::Part>& parts)
{
    out.put(qint32(parts.size()));
    for (const PlaceholderText::Part& part : parts) {
        out.put(part.text);
        out.put(part.variable);
    }
}

QList<PlaceholderText::Part> getParts(Reader& in)
{
    QList<PlaceholderText::Part> parts(in.get<qint32>());
    for (PlaceholderText::Part& part : parts) {
        part.text = in.getString();
        part.variable = in.get<bool>();
    }
    return parts;
}

void putText(Writer& out, const PreparedObject& o, const std::function<int(const QRawFont&)>& fontIndex)
{
    out.put(o.text);
    putLines(out, o);
    for (qsizetype l = 0; l < o.lines.size(); ++l) {
        // value() gives an empty list when glyphs has fewer entries than lines, so every line
        // still gets a count.
        const QList<QGlyphRun> line = o.glyphs.value(l);
        out.put(qint32(line.size()));
        for (const QGlyphRun& run : line)
            putRun(out, run, fontIndex(run.rawFont()));
    }
}

void getText(Reader& in, PreparedObject& o, const QList<QRawFont>& fonts)
{
    o.text = in.getString();
    getLines(in, o);
    // There is one run list for each line, matching the counts written in putText.
    o.glyphs.resize(o.lines.size());
    for (QList<QGlyphRun>& line : o.glyphs) {
        line.resize(in.get<qint32>());
        for (QGlyphRun& run : line)
            run = getRun(in, fonts);
    }
}

} // namespace

size_t qHash(const PagePacker::Style& s, size_t seed)
{
    // The hash uses only some of the fields that operator== compares; each of them is compared
    // there, so equal styles still hash alike.
    return qHashMulti(seed, s.name, s.font.family, s.font.sizePt, s.fill.rgba(), s.color.rgba());
}

bool PagePacker::Style::operator==(const Style& o) const
{
    const FrameSides& f = frame;
    const FrameSides& g = o.frame;
    return kind == o.kind && name == o.name && font.family == o.font.family && font.sizePt == o.font.sizePt &&
           font.bold == o.font.bold && align == o.align && wordWrap == o.wordWrap && f.left == g.left &&
           f.top == g.top && f.right == g.right && f.bottom == g.bottom && f.widthMm == g.widthMm && fill == o.fill &&
           color == o.color && lineWidthMm == o.lineWidthMm && lineHeightMm == o.lineHeightMm;
}

// Where value is in values, appended when it is new.
template <typename T>
int indexIn(QList<T>& values, QHash<T, int>& index, const T& value)
{
    // An equal value returns its existing index, so identical styles or fonts are stored once. New
    // values get the next index, so the first three distinct values get 0, 1 and 2.
    const auto found = index.constFind(value);
    if (found != index.cend())
        return *found;
    values.append(value);
    index.insert(value, int(values.size() - 1));
    return int(values.size() - 1);
}

int PagePacker::styleIndex(const PreparedObject& object)
{
    // Place, text, lines and glyphs are cleared so that objects differing only in these share one
    // style; unpack copies the style and then restores them.
    Style style = object;
    style.rect = {};
    style.text.clear();
    style.lines.clear();
    style.glyphs.clear();
    return indexIn(styles_, styleIndex_, style);
}

int PagePacker::fontIndex(const QRawFont& font)
{
    return indexIn(fonts_, fontIndex_, font);
}

QByteArray PagePacker::pack(const PreparedPage& page)
{
    QByteArray bytes;
    bytes.reserve(64 * 1024);
    Writer out(bytes);
    // The page header is the size, the number and the object count, and unpack reads them in that
    // order.
    out.put(page.sizeMm);
    out.put(qint32(page.number));
    out.put(qint32(page.objects.size()));
    for (const PreparedObject& o : page.objects) {
        out.put(qint32(styleIndex(o)));
        out.put(o.rect);
        // Only text objects carry text and glyphs; any other object is just its style and
        // rectangle.
        if (o.isText())
            putText(out, o, [this](const QRawFont& font) { return fontIndex(font); });
    }
    out.put(qint32(page.pending.size()));
    for (const PreparedPage::Pending& p : page.pending) {
        out.put(qint32(p.object));
        putParts(out, p.parts);
    }
    // Glyph steps and letters repeat: the fastest compression takes three quarters off. The
    // page is kept for long, so without the room qCompress reserved.
    QByteArray packed = qCompress(bytes, 1);
    packed.squeeze();
    return packed;
}

PreparedPage PagePacker::unpack(const QByteArray& packed) const
{
    const QByteArray bytes = qUncompress(packed);
    Reader in(bytes);
    PreparedPage page;
    page.sizeMm = in.get<QSizeF>();
    page.number = in.get<qint32>();
    page.objects.resize(in.get<qint32>());
    for (PreparedObject& o : page.objects) {
        // The index read here must be one that this packer's pack wrote.
        o = styles_.at(in.get<qint32>());
        o.rect = in.get<QRectF>();
        if (o.isText())
            getText(in, o, fonts_);
    }
    // Each pending entry holds the object index and the parts still waiting for a value.
    page.pending.resize(in.get<qint32>());
    for (PreparedPage::Pending& p : page.pending) {
        p.object = in.get<qint32>();
        p.parts = getParts(in);
    }
    return page;
}
