/*
 * Supplies the event list's icons. The mark and the period glyphs are painted on the 32-unit grid
 * and handed to StockIcons::drawn, while the homepage icon is a stock globe. Each period glyph is
 * a calendar leaf with a red top band, and a short label drawn below the band for most periods.
 */
#include "ui/EventListIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

#include "platform/widgets/StockIcons.h"

namespace EventListIcons {

namespace {

const QColor Outline(0x4a, 0x52, 0x5c);
const QColor Red(0xd2, 0x42, 0x36);
const QColor RedDark(0xa3, 0x2c, 0x22);
const QColor Paper(0xff, 0xff, 0xff);
const QColor Ink(0x33, 0x3a, 0x44);

QIcon drawn(std::function<void(QPainter&)> draw)
{
    return StockIcons::drawn(std::move(draw));
}

void calendarLeaf(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(Outline, 1.2));
    p.setBrush(Paper);
    p.drawRoundedRect(r, 2.5, 2.5);
    QPainterPath band;
    // The rounded rect rounds all four corners of the band; the added plain rect squares its lower
    // corners, and simplified merges both shapes into one outline, so only the top corners stay
    // round.
    band.addRoundedRect(QRectF(r.left(), r.top(), r.width(), 7), 2.5, 2.5);
    band.addRect(QRectF(r.left(), r.top() + 4, r.width(), 3));
    p.setPen(Qt::NoPen);
    p.setBrush(Red);
    p.drawPath(band.simplified());
    p.setPen(QPen(Outline, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The binding rings start 2 units above the leaf's top edge and reach 3 units into it.
    p.drawLine(QPointF(r.left() + 7, r.top() - 2), QPointF(r.left() + 7, r.top() + 3));
    p.drawLine(QPointF(r.right() - 7, r.top() - 2), QPointF(r.right() - 7, r.top() + 3));
}

void leafText(QPainter& p, const QRectF& r, const QString& text)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // One-character labels use 15 pixels, and longer ones such as "31" or "SJ" use 12 pixels, so
    // they fit the leaf.
    font.setPixelSize(text.size() > 1 ? 12 : 15);
    p.setFont(font);
    p.setPen(Ink);
    // The text area starts below the 7-unit band, so the label is centred on the white part of the
    // leaf.
    p.drawText(QRectF(r.left(), r.top() + 7, r.width(), r.height() - 7), Qt::AlignCenter, text);
}

// The text on the leaf; none for a year.
QString leafLabel(Period period)
{
    switch (period) {
    case Period::Heute:
        return QStringLiteral("1");
    case Period::Woche:
        return QStringLiteral("7");
    case Period::Monat:
        return QStringLiteral("31");
    case Period::Quartal:
        return QStringLiteral("Q");
    case Period::Halbjahr:
        return QStringLiteral("½");
    case Period::Schuljahr:
        return QStringLiteral("SJ");
    case Period::Alle:
    case Period::Jahr:
        break;
    }
    return QString();
}

void drawPeriod(QPainter& p, Period period)
{
    const QRectF leaf(5, 6, 22, 23);
    // For Alle, three leaves are stacked with offsets up and to the right; the rearmost is painted
    // first, so the front leaf covers the others.
    if (period == Period::Alle) {
        calendarLeaf(p, leaf.translated(4, -3));
        calendarLeaf(p, leaf.translated(2, -1.5));
        calendarLeaf(p, leaf);
        return;
    }
    calendarLeaf(p, leaf);
    const QString label = leafLabel(period);
    if (!label.isEmpty())
        leafText(p, leaf, label);
}

} // namespace

QIcon mark()
{
    return drawn([](QPainter& p) {
        p.setPen(QPen(Outline, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 4), QPointF(8, 29));
        QPainterPath flag;
        flag.moveTo(9, 5);
        flag.cubicTo(15, 2, 19, 9, 27, 5);
        flag.lineTo(27, 17);
        flag.cubicTo(19, 21, 15, 14, 9, 17);
        flag.closeSubpath();
        p.setPen(QPen(RedDark, 1.2));
        p.setBrush(Red);
        p.drawPath(flag);
    });
}

QIcon homepage()
{
    return StockIcons::icon(StockIcons::Globe);
}

QIcon period(Period period)
{
    return drawn([period](QPainter& p) { drawPeriod(p, period); });
}

} // namespace EventListIcons
