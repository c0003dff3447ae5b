/*
 * Draws the document list's icons at run time with QPainter on 32-pixel canvases. The shapes are a
 * page with a folded corner, the same page with a coloured band carrying a short label, a small
 * landscape picture, and a page with grey text lines. Only the folder icon comes from the
 * application style.
 */
#include "ui/DocumentIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "ui/DrawnPixmap.h"

namespace {

constexpr int Size = 32;

void drawPage(QPainter& p)
{
    QPainterPath page;
    page.addPolygon(QPolygonF({{6, 2}, {20, 2}, {27, 9}, {27, 30}, {6, 30}}));
    page.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 110), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(20, 2), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(27, 9));
}

void drawLabelledPage(QPainter& p, const QColor& colour, const QString& label)
{
    drawPage(p);
    const QRectF band(2, 14, 22, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(band, 2, 2);
    QFont font = p.font();
    font.setBold(true);
    // A label longer than two characters, such as "PDF", gets the smaller 8-pixel font so that it
    // fits the 22-pixel band.
    font.setPixelSize(label.size() > 2 ? 8 : 10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, label);
}

QIcon labelledPage(const QColor& colour, const QString& label)
{
    return QIcon(DrawnPixmap(Size, [&](QPainter& p) { drawLabelledPage(p, colour, label); }));
}

void drawPicture(QPainter& p)
{
    const QRectF frame(2, 6, 28, 21);
    p.setPen(QPen(QColor(90, 90, 90), 1.2));
    p.setBrush(QColor(135, 190, 235));
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(23, 12), 3, 3);
    QPainterPath hill;
    // The hill's corners sit just inside the frame's pen, so the green shape does not cover the
    // grey border.
    hill.addPolygon(QPolygonF({{2.6, 26.4}, {11, 15}, {18, 22}, {22, 18}, {29.4, 26.4}}));
    hill.closeSubpath();
    p.setBrush(QColor(70, 150, 70));
    p.drawPath(hill);
}

void drawTextPage(QPainter& p)
{
    drawPage(p);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    // Draws four lines, at y 14, 18, 22 and 26.
    for (int y = 14; y <= 26; y += 4)
        p.drawLine(10, y, 23, y);
}

} // namespace

QIcon DocumentIcon(int index)
{
    switch (index) {
    case 0:
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    case 2:
        return labelledPage(QColor(40, 90, 170), QStringLiteral("W"));
    case 3:
        return labelledPage(QColor(30, 120, 60), QStringLiteral("X"));
    case 4:
        return labelledPage(QColor(220, 110, 30), QStringLiteral("<>"));
    case 5:
        return labelledPage(QColor(190, 30, 30), QStringLiteral("PDF"));
    case 6:
        return QIcon(DrawnPixmap(Size, drawPicture));
    default:
        // Index 1 and any index not listed above get the text page.
        return QIcon(DrawnPixmap(Size, drawTextPage));
    }
}
