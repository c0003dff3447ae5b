/*
 * Draws a prepared page onto any QPainter at a given scale and origin. Millimetre positions become
 * device pixels through pxPerMm; line objects are drawn with a pen, and text objects get their
 * fill, frame and pre-shaped glyph runs. paintPage() saves and restores the painter, so pen and
 * transform changes do not reach the caller.
 */
#include "platform/report/ReportPainter.h"

#include "platform/report/TextMeasure.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

constexpr double mmPerInch = 25.4;
// Glyph positions were produced at TextMeasure::dpi, so this many measuring-device pixels make one
// millimetre.
constexpr double measurePxPerMm = TextMeasure::dpi / mmPerInch;

class PagePainter {
public:
    PagePainter(QPainter& painter, double pxPerMm, const QPointF& origin)
        : p_(painter), scale_(pxPerMm), origin_(origin)
    {
    }

    void draw(const PreparedObject& object)
    {
        if (object.isText())
            drawText(object);
        else
            drawLine(toPx(object.rect.topLeft()), toPx(object.rect.bottomRight()), object.lineWidthMm, object.color);
    }

private:
    QPointF toPx(const QPointF& mm) const { return origin_ + mm * scale_; }
    QRectF toPx(const QRectF& mm) const { return QRectF(toPx(mm.topLeft()), mm.size() * scale_); }

    void drawLine(const QPointF& from, const QPointF& to, double widthMm, const QColor& color)
    {
        // Pens are at least one pixel wide so that thin lines still show at low resolutions; flat
        // caps stop lines from extending past their end points.
        p_.setPen(QPen(color, std::max(1.0, widthMm * scale_), Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(from, to);
    }

    void drawText(const PreparedObject& object)
    {
        const QRectF box = toPx(object.rect);
        if (object.fill.isValid())
            p_.fillRect(box, object.fill);
        // The frame is drawn after the fill, so the fill does not cover it, and before the text.
        drawFrame(object, object.rect);
        if (object.glyphs.isEmpty())
            return;
        p_.setPen(object.color);
        const QPointF topLeft = object.rect.topLeft() + QPointF(PreparedObject::paddingXMm, PreparedObject::paddingYMm);
        // Line spacing is in measuring pixels, like the glyph coordinates, so the scale below
        // converts both together.
        const double lineHeight = object.lineHeightMm * measurePxPerMm;
        // The glyphs are in pixels of the measuring device; a device of another resolution
        // scales them, at the cost of a transformation for each text.
        const double scale = scale_ / measurePxPerMm;
        // When the device resolution equals the measuring resolution, the save and transformation
        // are skipped.
        const bool scaled = std::abs(scale - 1.0) > 1e-9;
        QPointF origin = toPx(topLeft);
        if (scaled) {
            p_.save();
            p_.translate(origin);
            p_.scale(scale, scale);
            origin = {};
        }
        // Line i is drawn i line heights below the first; the glyph runs' own positions give the
        // horizontal placement within the line.
        for (qsizetype i = 0; i < object.glyphs.size(); ++i)
            for (const QGlyphRun& run : object.glyphs.at(i))
                p_.drawGlyphRun(origin + QPointF(0, i * lineHeight), run);
        if (scaled)
            p_.restore();
    }

    void drawFrame(const PreparedObject& object, const QRectF& r)
    {
        const FrameSides& f = object.frame;
        // Frames are always black, whatever the object's color.
        const QColor black(Qt::black);
        if (f.left)
            drawLine(toPx(r.topLeft()), toPx(r.bottomLeft()), f.widthMm, black);
        if (f.top)
            drawLine(toPx(r.topLeft()), toPx(r.topRight()), f.widthMm, black);
        if (f.right)
            drawLine(toPx(r.topRight()), toPx(r.bottomRight()), f.widthMm, black);
        if (f.bottom)
            drawLine(toPx(r.bottomLeft()), toPx(r.bottomRight()), f.widthMm, black);
    }

    QPainter& p_;
    double scale_;
    QPointF origin_;
};

} // namespace

void ReportPainter::paintPage(QPainter& painter, const PreparedPage& page, double pxPerMm, const QPointF& originPx)
{
    painter.save();
    PagePainter pagePainter(painter, pxPerMm, originPx);
    for (const PreparedObject& object : page.objects)
        pagePainter.draw(object);
    painter.restore();
}
