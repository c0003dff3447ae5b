/*
 * Lays out report text against a small off-screen image whose resolution is set to
 * TextMeasure::dpi, so every measurement is independent of the screen. layOut cuts the text into
 * paragraphs and runs each non-empty one through QTextLayout, collecting for every line its text
 * and the glyph runs it is drawn with. Empty paragraphs add a blank line so both lists stay
 * index-aligned. Fonts and their line heights are made on first use per family, size and boldness,
 * and kept in a static hash. breakLines is layOut with left alignment, keeping only the texts.
 */
#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

#include <utility>

namespace {

constexpr double mmPerInch = 25.4;

QPaintDevice* measureDevice()
{
    // Built once, on the first call; nothing is drawn on it, only its resolution is read by the
    // layouts and metrics below.
    static QImage device = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        // 1200 / 25.4 * 1000 = 47244.09, rounded to 47244 dots per meter, as QImage keeps an
        // integer.
        const int dotsPerMeter = int(TextMeasure::dpi / mmPerInch * 1000.0 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

// At 1200 dpi, 1200 px are 25.4 mm, and 10 mm are about 472.44 px.
double pxToMm(double px) { return px * mmPerInch / TextMeasure::dpi; }
double mmToPx(double mm) { return mm * TextMeasure::dpi / mmPerInch; }

Qt::Alignment alignment(TextAlign align)
{
    switch (align) {
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Center:
        return Qt::AlignHCenter;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The text split at CR LF, CR and LF.
QStringList paragraphs(const QString& text)
{
    QStringList parts;
    qsizetype start = 0;
    // "a\r\nb\n" gives "a", "b" and a final ""; an empty text gives one empty paragraph.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        parts.append(text.mid(start, i - start));
        // CR LF is taken as one break; without the skip it would yield an extra empty paragraph.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    parts.append(text.mid(start));
    return parts;
}

qsizetype withoutTrailingSpaces(const QString& text, qsizetype start, qsizetype length)
{
    // Only U+0020 is trimmed; tabs and other blanks stay.
    while (length > 0 && text.at(start + length - 1) == QLatin1Char(' '))
        --length;
    return length;
}

// A wrapped line loses its trailing spaces; an unwrapped paragraph is kept as it is, and
// only its glyphs stop before trailing spaces, which draw nothing.
void layOutParagraph(const QString& paragraph, const QFont& font, double widthPx, bool wordWrap, TextAlign align,
                     TextMeasure::Lines& lines)
{
    QTextLayout layout(paragraph, font, measureDevice());
    QTextOption option(alignment(align));
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    // setLineWidth makes the layout decide how much of the paragraph this line takes; with NoWrap
    // the whole paragraph becomes one line.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        const qsizetype length = withoutTrailingSpaces(paragraph, line.textStart(), line.textLength());
        lines.texts.append(wordWrap ? paragraph.mid(line.textStart(), length) : paragraph);
        // A line of nothing but spaces gets an empty run list, yet still keeps its slot in texts.
        lines.glyphs.append(length > 0 ? line.glyphRuns(line.textStart(), int(length)) : QList<QGlyphRun>());
    }
    layout.endLayout();
}

// A font and its line height, made once for each style a report uses.
struct Measured {
    QFont font;
    double lineHeightMm = 0.0;
};

const Measured& measured(const ReportFont& style)
{
    // Keyed by family, point size and boldness; entries are never removed.
    static QHash<std::pair<QString, std::pair<double, bool>>, Measured> known;
    const auto key = std::make_pair(style.family, std::make_pair(style.sizePt, style.bold));
    auto found = known.find(key);
    if (found == known.end()) {
        QFont f(style.family);
        f.setPointSizeF(style.sizePt);
        f.setBold(style.bold);
        // No hinting, so advances are not snapped to the device's pixel grid and scale alike for
        // any output.
        f.setHintingPreference(QFont::PreferNoHinting);
        // lineSpacing comes in pixels of the 1200 dpi device and is kept in millimetres.
        found = known.insert(key, {f, pxToMm(QFontMetricsF(f, measureDevice()).lineSpacing())});
    }
    return *found;
}

} // namespace

QFont TextMeasure::font(const ReportFont& style)
{
    return measured(style).font;
}

double TextMeasure::lineHeightMm(const ReportFont& style)
{
    return measured(style).lineHeightMm;
}

TextMeasure::Lines TextMeasure::layOut(const QString& text, const ReportFont& style, double widthMm, bool wordWrap,
                                       TextAlign align)
{
    Lines lines;
    const QFont f = font(style);
    // Zero or negative widths are raised to 0.1 mm (about 4.72 px), so the layout always gets a
    // positive width.
    const double widthPx = mmToPx(std::max(widthMm, 0.1));
    for (const QString& paragraph : paragraphs(text)) {
        // Empty paragraphs skip QTextLayout and add one blank entry to both lists.
        if (paragraph.isEmpty()) {
            lines.texts.append(paragraph);
            lines.glyphs.append(QList<QGlyphRun>());
        } else {
            layOutParagraph(paragraph, f, widthPx, wordWrap, align, lines);
        }
    }
    return lines;
}

QStringList TextMeasure::breakLines(const QString& text, const ReportFont& style, double widthMm, bool wordWrap)
{
    return layOut(text, style, widthMm, wordWrap, TextAlign::Left).texts;
}
