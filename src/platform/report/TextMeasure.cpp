#include "platform/report/TextMeasure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTextLayout>

namespace {

constexpr double mmPerInch = 25.4;

QPaintDevice* measureDevice()
{
    static QImage device = [] {
        QImage image(4, 4, QImage::Format_RGB32);
        const int dotsPerMeter = int(TextMeasure::dpi / mmPerInch * 1000.0 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

double pxToMm(double px) { return px * mmPerInch / TextMeasure::dpi; }
double mmToPx(double mm) { return mm * TextMeasure::dpi / mmPerInch; }

void wrapParagraph(const QString& paragraph, const QFont& font, double widthPx, QStringList& lines)
{
    QTextLayout layout(paragraph, font, measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthPx);
        QString text = paragraph.mid(line.textStart(), line.textLength());
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        lines.append(text);
    }
    layout.endLayout();
}

} // namespace

QFont TextMeasure::font(const ReportFont& style)
{
    QFont f(style.family);
    f.setPointSizeF(style.sizePt);
    f.setBold(style.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double TextMeasure::lineHeightMm(const ReportFont& style)
{
    return pxToMm(QFontMetricsF(font(style), measureDevice()).lineSpacing());
}

QStringList TextMeasure::breakLines(const QString& text, const ReportFont& style, double widthMm, bool wordWrap)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList paragraphs = text.split(lineBreak);
    QStringList lines;
    const QFont f = font(style);
    for (const QString& paragraph : paragraphs) {
        if (!wordWrap || paragraph.isEmpty())
            lines.append(paragraph);
        else
            wrapParagraph(paragraph, f, mmToPx(std::max(widthMm, 0.1)), lines);
    }
    return lines;
}
