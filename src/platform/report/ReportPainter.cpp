#include "platform/report/ReportPainter.h"

#include "platform/report/TextMeasure.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double mmPerInch = 25.4;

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
        p_.setPen(QPen(color, std::max(1.0, widthMm * scale_), Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(from, to);
    }

    void drawText(const PreparedObject& object)
    {
        const QRectF box = toPx(object.rect);
        if (object.fill.isValid())
            p_.fillRect(box, object.fill);
        drawFrame(object, object.rect);
        if (object.lines.isEmpty())
            return;
        QFont font = TextMeasure::font(object.font);
        // Points are device pixels of the paint device's dpi: scale them to the zoom.
        font.setPointSizeF(object.font.sizePt * scale_ * mmPerInch / p_.device()->logicalDpiY());
        p_.setFont(font);
        p_.setPen(object.color);
        const double lineHeight = object.lineHeightMm * scale_;
        const double padX = PreparedObject::paddingXMm * scale_;
        QRectF line(box.left() + padX, box.top() + PreparedObject::paddingYMm * scale_, box.width() - 2 * padX, lineHeight);
        const int flags = alignment(object.align) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        for (const QString& text : object.lines) {
            p_.drawText(line, flags, text);
            line.translate(0, lineHeight);
        }
    }

    void drawFrame(const PreparedObject& object, const QRectF& r)
    {
        const FrameSides& f = object.frame;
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

    static int alignment(TextAlign align)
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
