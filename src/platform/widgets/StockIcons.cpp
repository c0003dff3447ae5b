/*
 * Draws a fixed set of command icons as vector paths on a 32 by 32 grid and wraps each in a
 * QIconEngine. icon maps an Id to its drawing function through kPainters, and drawn wraps any
 * caller function the same way. The engine scales the drawing into the largest centred square of
 * the requested rect. Ordinary painting draws straight into the caller's painter, while pixmap
 * requests are rendered once per size and mode into a per-engine cache, with disabled pictures
 * greyed after drawing.
 */
#include "platform/widgets/StockIcons.h"

#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <array>

namespace {

// Every picture is drawn on a 32 x 32 grid; the engine scales it to the target.
using DrawFn = void (*)(QPainter&);

const QColor kOutline(0x4a, 0x52, 0x5c);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kPaperLine(0xa9, 0xb1, 0xbb);
const QColor kBlue(0x2b, 0x7c, 0xc7);
const QColor kBlueDark(0x1c, 0x5a, 0x96);
const QColor kBlueLight(0x8c, 0xc2, 0xf0);
const QColor kGreen(0x2f, 0x9e, 0x4f);
const QColor kRed(0xd2, 0x42, 0x36);
const QColor kYellow(0xf6, 0xc3, 0x4a);
const QColor kYellowDark(0xd1, 0x95, 0x24);
const QColor kGrey(0x6b, 0x74, 0x80);
const QColor kGreyLight(0xdd, 0xe1, 0xe6);

// Round joins and caps soften outline corners and line ends at every scale.
QPen outline(const QColor& color = kOutline, qreal width = 1.2)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// Gradient coordinates are in grid units, so y0 and y1 match the shape being filled, for example
// 13 to 26 for drawOpen's front shape.
QLinearGradient vertical(const QColor& top, const QColor& bottom, qreal y0, qreal y1)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

// A sheet of paper with a folded top-right corner and a few text lines.
void paper(QPainter& p, const QRectF& r, int lines)
{
    // The fold is 30% of the width, and the text lines are spaced evenly below it, every second
    // one 3 units shorter. For a 17 by 26 sheet with 5 lines, fold is 5.1 and step is (26 - 5.1 -
    // 4) / 5 = 3.38.
    const qreal fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.left(), r.top());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.right(), r.bottom());
    sheet.lineTo(r.left(), r.bottom());
    sheet.closeSubpath();
    p.setPen(outline(kGrey));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.setBrush(kGreyLight);
    p.drawPolygon(QPolygonF({{r.right() - fold, r.top()},
                             {r.right() - fold, r.top() + fold},
                             {r.right(), r.top() + fold}}));
    p.setPen(outline(kPaperLine, 1.4));
    // qMax keeps a zero line count from dividing by zero; the loop then draws nothing.
    const qreal step = (r.height() - fold - 4) / qMax(lines, 1);
    for (int i = 0; i < lines; ++i) {
        const qreal y = r.top() + fold + 2 + i * step;
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3 - (i % 2) * 3, y));
    }
}

// A thick arrow from a to b (horizontal only).
void arrow(QPainter& p, qreal x0, qreal x1, qreal y, const QColor& color)
{
    // dir flips the head for a leftward arrow. For drawExport, x0 13 and x1 30.5 put the head base
    // at 23.5; the shaft is 6 units tall and the head 14.
    const qreal dir = x1 > x0 ? 1 : -1;
    const qreal head = 7 * dir;
    QPolygonF shape({{x0, y - 3}, {x1 - head, y - 3}, {x1 - head, y - 7}, {x1, y},
                     {x1 - head, y + 7}, {x1 - head, y + 3}, {x0, y + 3}});
    p.setPen(outline(color.darker(130), 1.0));
    p.setBrush(color);
    p.drawPolygon(shape);
}

void drawOpen(QPainter& p)
{
    QPainterPath back;
    back.moveTo(3, 7);
    back.lineTo(12, 7);
    back.lineTo(14.5, 9.5);
    back.lineTo(27, 9.5);
    back.lineTo(27, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.setPen(outline(kYellowDark));
    p.setBrush(kYellowDark.lighter(115));
    p.drawPath(back);
    p.setBrush(vertical(kYellow.lighter(115), kYellow, 13, 26));
    // The front shape is drawn over the back one and shares its bottom edge at y 26.
    p.drawPolygon(QPolygonF({{7, 13.5}, {30.5, 13.5}, {27, 26}, {3, 26}}));
}

void drawSettings(QPainter& p)
{
    QPainterPath gear;
    const QPointF c(16, 16);
    const int teeth = 8;
    // Sixteen segments of 22.5 degrees alternate between radius 13.5 for a tooth and 10.5 for a
    // gap. Each segment is a chord at one radius, and the line to the next segment's start adds
    // the radial flank between them.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a = qDegreesToRadians(i * 180.0 / teeth - 11.25 / 2);
        const qreal a2 = qDegreesToRadians((i + 1) * 180.0 / teeth - 11.25 / 2);
        const qreal r = (i % 2 == 0) ? 13.5 : 10.5;
        const QPointF p1 = c + QPointF(qCos(a), qSin(a)) * r;
        const QPointF p2 = c + QPointF(qCos(a2), qSin(a2)) * r;
        if (i == 0)
            gear.moveTo(p1);
        else
            gear.lineTo(p1);
        gear.lineTo(p2);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 4.5, 4.5);
    p.setPen(outline(kOutline));
    p.setBrush(vertical(QColor(0x9a, 0xa6, 0xb4), QColor(0x5f, 0x6b, 0x79), 3, 29));
    // Subtracting the hole leaves it transparent instead of painting over it.
    p.drawPath(gear.subtracted(hole));
}

void drawEditRecord(QPainter& p)
{
    paper(p, QRectF(4.5, 2.5, 18, 26), 5);
    // The pencil is drawn along its own axis and then turned 45 degrees about (21, 19); save and
    // restore undo that transform afterwards.
    p.save();
    p.translate(21, 19);
    p.rotate(45);
    p.setPen(outline(QColor(0x8a, 0x5a, 0x10), 1.0));
    p.setBrush(kYellow);
    p.drawRect(QRectF(-2.6, -12, 5.2, 16));
    p.setBrush(kRed);
    p.drawRect(QRectF(-2.6, -14.5, 5.2, 2.5));
    p.setBrush(QColor(0xf1, 0xd9, 0xb0));
    p.drawPolygon(QPolygonF({{-2.6, 4}, {2.6, 4}, {0, 9}}));
    p.restore();
}

void drawFilter(QPainter& p)
{
    QPolygonF funnel({{3.5, 5}, {28.5, 5}, {18.5, 16.5}, {18.5, 26}, {13.5, 29}, {13.5, 16.5}});
    p.setPen(outline(kBlueDark));
    p.setBrush(vertical(kBlueLight, kBlue, 5, 29));
    p.drawPolygon(funnel);
    p.setPen(outline(kPaper, 1.2));
    p.drawLine(QPointF(7, 7.5), QPointF(25, 7.5));
}

void drawPrint(QPainter& p)
{
    p.setPen(outline(kGrey));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8.5, 3.5, 15, 10));
    p.setBrush(vertical(QColor(0xb4, 0xbc, 0xc6), QColor(0x6f, 0x79, 0x85), 11, 24));
    p.drawRoundedRect(QRectF(3, 11, 26, 13), 2.5, 2.5);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8.5, 19.5, 15, 9.5));
    p.setPen(outline(kPaperLine, 1.3));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(18, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 15), 1.3, 1.3);
}

void drawCalendar(QPainter& p)
{
    p.setPen(outline(kGrey));
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(3.5, 5.5, 25, 23), 2, 2);
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(3.5, 5.5, 25, 6.5), 2, 2);
    p.setPen(outline(kOutline, 2.0));
    p.drawLine(QPointF(10, 3), QPointF(10, 8));
    p.drawLine(QPointF(22, 3), QPointF(22, 8));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Twelve cells in 3 rows of 4, with only the cell at row 1, column 2 in blue.
            const bool marked = row == 1 && col == 2;
            p.setBrush(marked ? kBlue : kPaperLine);
            p.drawRect(QRectF(6.5 + col * 5.2, 14.5 + row * 4.5, 3.6, 3));
        }
    }
}

void drawExport(QPainter& p)
{
    paper(p, QRectF(3.5, 2.5, 17, 26), 5);
    arrow(p, 13, 30.5, 19, kGreen);
}

void drawImport(QPainter& p)
{
    paper(p, QRectF(11.5, 2.5, 17, 26), 5);
    arrow(p, 1.5, 20, 19, kBlue);
}

void drawGlobe(QPainter& p)
{
    const QPointF c(16, 16);
    QRadialGradient g(QPointF(12, 11), 16);
    g.setColorAt(0, kBlueLight);
    g.setColorAt(1, kBlue);
    p.setPen(outline(kBlueDark));
    p.setBrush(g);
    p.drawEllipse(c, 13, 13);
    p.setBrush(Qt::NoBrush);
    p.setPen(outline(QColor(255, 255, 255, 200), 1.1));
    p.drawEllipse(c, 5.5, 13);
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(5.2, 9.5), QPointF(26.8, 9.5));
    p.drawLine(QPointF(5.2, 22.5), QPointF(26.8, 22.5));
}

// A head at the end of an arc around the centre, pointing on along the turn.
void arcArrowHead(QPainter& p, const QPointF& c, qreal r, qreal angle)
{
    auto at = [&c](qreal degrees, qreal radius) {
        const qreal a = qDegreesToRadians(degrees);
        // y is negated because screen y grows downward, so angles run counter-clockwise in
        // degrees, as they do for drawArc.
        return c + QPointF(qCos(a), -qSin(a)) * radius;
    };
    // The base spans 5 units either side of the ring at angle, and the tip sits on the ring 28
    // degrees further on, so the head points counter-clockwise.
    p.drawPolygon(QPolygonF({at(angle, r + 5), at(angle + 28, r), at(angle, r - 5)}));
}

void drawUpdate(QPainter& p)
{
    const QPointF c(16, 16);
    const qreal r = 10.5;
    QPen pen(kGreen, 4.0);
    pen.setCapStyle(Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    // drawArc angles are in sixteenths of a degree: the arcs run from 110 to 230 and from 290 to
    // 410 degrees, and the heads sit at their ends, 230 and 50.
    p.drawArc(ring, 110 * 16, 120 * 16);
    p.drawArc(ring, 290 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    arcArrowHead(p, c, r, 230);
    arcArrowHead(p, c, r, 50);
}

void drawDesktop(QPainter& p)
{
    p.setPen(outline(kOutline));
    p.setBrush(QColor(0x3b, 0x42, 0x4b));
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 19), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(kBlueLight, kBlue, 6, 22));
    p.drawRect(QRectF(4.5, 6.5, 23, 15));
    p.setPen(outline(kOutline));
    p.setBrush(kGrey);
    p.drawPolygon(QPolygonF({{13, 23.5}, {19, 23.5}, {20, 27.5}, {12, 27.5}}));
    p.drawRoundedRect(QRectF(8.5, 27, 15, 2.5), 1, 1);
}

void roundBadge(QPainter& p, const QColor& color)
{
    QRadialGradient g(QPointF(12, 10), 18);
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color);
    p.setPen(outline(color.darker(140)));
    p.setBrush(g);
    p.drawEllipse(QPointF(16, 16), 13, 13);
}

void drawHelp(QPainter& p)
{
    roundBadge(p, kBlue);
    p.setPen(outline(kPaper, 3.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath q;
    q.moveTo(11.5, 12.5);
    q.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
    q.cubicTo(20.5, 15.5, 16, 15.5, 16, 19);
    p.drawPath(q);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 24), 2, 2);
}

void drawInfo(QPainter& p)
{
    roundBadge(p, kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11.5), 1.2, 1.2);
}

void drawBackup(QPainter& p)
{
    const QColor body(0x7d, 0x8b, 0x9b);
    p.setPen(outline(kOutline));
    // Discs are drawn bottom first so each higher disc covers the top face of the one below; y
    // steps through 21, 14 and 7.
    for (int i = 2; i >= 0; --i) {
        const qreal y = 7 + i * 7;
        p.setBrush(vertical(body.lighter(130), body, y, y + 9));
        QPainterPath disc;
        disc.moveTo(3, y);
        disc.lineTo(3, y + 6);
        // The side wall runs down, along the lower half of an ellipse and back up, and the top
        // ellipse is drawn over it.
        disc.arcTo(QRectF(3, y + 2, 20, 8), 180, 180);
        disc.lineTo(23, y);
        p.drawPath(disc);
        p.setBrush(body.lighter(150));
        p.drawEllipse(QRectF(3, y - 4, 20, 8));
    }
    p.setPen(outline(kGreen.darker(130), 1.0));
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({{23, 12}, {28, 12}, {28, 20}, {31, 20}, {25.5, 27}, {20, 20}, {23, 20}}));
}

void drawExit(QPainter& p)
{
    p.setPen(outline(kOutline));
    p.setBrush(QColor(0xe9, 0xec, 0xef));
    p.drawRect(QRectF(4.5, 3.5, 15, 25));
    p.setBrush(vertical(QColor(0xb8, 0x7a, 0x45), QColor(0x8a, 0x54, 0x28), 3, 29));
    p.drawPolygon(QPolygonF({{4.5, 3.5}, {14, 6}, {14, 31}, {4.5, 28.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(11.8, 18), 1.2, 1.2);
    arrow(p, 15, 31, 16, kRed);
}

// Indexed by Id, so the order must follow the enum.
constexpr std::array<DrawFn, StockIcons::Count> kPainters = {
    drawOpen, drawSettings, drawEditRecord, drawFilter, drawPrint,
    drawCalendar, drawExport, drawImport, drawGlobe, drawUpdate,
    drawDesktop, drawHelp, drawInfo, drawBackup, drawExit,
};

// Works on unpremultiplied pixels. The grey level is 128 plus a third of the pixel's gray, so
// black becomes 128 and white 213, and alpha drops to 65%, so 255 becomes 165.
QImage greyed(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int g = 128 + qGray(line[x]) / 3;
            line[x] = qRgba(g, g, g, qAlpha(line[x]) * 65 / 100);
        }
    }
    return image;
}

// The largest square centred in rect.
QRect centredSquare(const QRect& rect)
{
    // For a 40 by 24 rect at the origin, the side is 24 and the square starts at x 8.
    const int side = qMin(rect.width(), rect.height());
    return {rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side};
}

// Draws the picture at the size asked for, when it is asked for; each size and mode once.
class StockIconEngine : public QIconEngine {
public:
    explicit StockIconEngine(std::function<void(QPainter&)> draw) : draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const QRect square = centredSquare(rect);
        if (mode == QIcon::Disabled) {
            // Disabled goes through the cached, greyed pixmap at the painter device's pixel ratio,
            // or 1.0 when there is no device; other modes are drawn straight into the caller's
            // painter.
            const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            painter->drawPixmap(square.topLeft(), scaledPixmap(square.size(), mode, QIcon::Off, dpr));
            return;
        }
        drawInto(*painter, square);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override { return render(size, mode); }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The pixmap is rendered in device pixels and tagged with the ratio, so 48 by 48 at scale
        // 1.5 renders 72 by 72.
        QPixmap px = render(size * scale, mode);
        px.setDevicePixelRatio(scale);
        return px;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // These are only the sizes reported to QIcon; render draws any non-empty size.
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }

    // A clone shares the drawing function but starts with an empty cache.
    QIconEngine* clone() const override { return new StockIconEngine(draw_); }

private:
    void drawInto(QPainter& painter, const QRect& square) const
    {
        // Scales the 32-unit grid to the square; save and restore leave the caller's painter
        // unchanged.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(square.topLeft());
        painter.scale(square.width() / 32.0, square.height() / 32.0);
        draw_(painter);
        painter.restore();
    }

    QPixmap render(const QSize& size, QIcon::Mode mode)
    {
        // An empty size gives a null pixmap and is not cached.
        if (size.isEmpty())
            return {};
        // There is one cache entry per size and mode, for example "32x32:" followed by the mode
        // number. State is not part of the key, so On and Off share an entry.
        const QString key = QStringLiteral("%1x%2:%3").arg(size.width()).arg(size.height()).arg(int(mode));
        if (const auto cached = rendered_.constFind(key); cached != rendered_.constEnd())
            return *cached;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            drawInto(painter, centredSquare(image.rect()));
        }
        const QPixmap pixmap = QPixmap::fromImage(mode == QIcon::Disabled ? greyed(image) : image);
        rendered_.insert(key, pixmap);
        return pixmap;
    }

    std::function<void(QPainter&)> draw_;
    QHash<QString, QPixmap> rendered_;
};

} // namespace

QIcon StockIcons::icon(Id id)
{
    // An out-of-range Id gives a null icon.
    if (id < 0 || id >= Count)
        return {};
    return QIcon(new StockIconEngine(kPainters[static_cast<size_t>(id)]));
}

QIcon StockIcons::drawn(std::function<void(QPainter&)> draw)
{
    // Each call makes a new engine, so icons from separate calls keep separate caches.
    return QIcon(new StockIconEngine(std::move(draw)));
}
