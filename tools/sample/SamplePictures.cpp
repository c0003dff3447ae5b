/*
 * Draws the two sample pictures with QPainter on 400 x 300 RGB32 canvases filled with a background
 * colour, and writes them as JPEG. calendarSheet() draws a shadowed sheet with a header band and
 * two clips. It then hands the area below the header to drawDayGrid(), which lays out a month of
 * 30 days as seven columns by five rows. schoolBuilding() paints back to front, sky and ground
 * first, so each later shape covers the earlier ones.
 */
#include "SamplePictures.h"

#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

namespace SamplePictures {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// RGB32 has no alpha channel, so the fill gives every pixel an opaque background before any
// drawing.
QImage canvas(const QColor& background)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

void drawDayGrid(QPainter& p, const QRectF& area)
{
    const int columns = 7;
    const int rows = 5;
    const qreal w = area.width() / columns;
    const qreal h = area.height() / rows;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            // day is zero-based, and the -2 moves day 0 into the third column. Of the 35 cells,
            // the two before day 0 and the three from day 30 on are skipped: row 4, column 4 gives
            // 28 + 4 - 2 = 30, which is skipped.
            const int day = row * columns + col - 2; // the month starts on a Wednesday
            // Each cell is inset by 3 pixels on every side, which leaves 6 pixels between
            // neighbours.
            const QRectF cell(area.left() + col * w + 3, area.top() + row * h + 3, w - 6, h - 6);
            if (day < 0 || day >= 30)
                continue;
            // The last two columns are the weekend.
            const bool weekend = col >= 5;
            // NoPen is set again in every cell because the previous cell left the bar pen active.
            p.setPen(Qt::NoPen);
            p.setBrush(weekend ? QColor(0xF3, 0xD9, 0xD5) : QColor(0xEE, 0xF1, 0xF6));
            p.drawRoundedRect(cell, 4, 4);
            // A few marked days, as the chronicle marks its events.
            if (day == 3 || day == 11 || day == 19 || day == 26) {
                p.setPen(QPen(QColor(0xC0, 0x39, 0x2B), 3));
                p.setBrush(Qt::NoBrush);
                // The zero-based days 3, 11, 19 and 26 are the 4th, 12th, 20th and 27th. A radius
                // of 0.36 of the row height keeps the circle inside the cell: 0.36 × 32.2 ≈ 11.6,
                // against half a cell height of 13.1.
                p.drawEllipse(cell.center(), h * 0.36, h * 0.36);
            }
            // The day number as a short bar, longer for two digits.
            p.setPen(QPen(QColor(0x44, 0x4E, 0x5C), 3, Qt::SolidLine, Qt::RoundCap));
            // day + 1 is the shown number: day 8 shows 9 and gets half 3, while day 9 shows 10 and
            // gets half 6.
            const qreal half = day + 1 >= 10 ? 6 : 3;
            p.drawLine(QPointF(cell.center().x() - half, cell.center().y()),
                       QPointF(cell.center().x() + half, cell.center().y()));
        }
    }
}

} // namespace

QImage calendarSheet()
{
    QImage image = canvas(QColor(0xD8, 0xE6, 0xF0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(60, 30, 280, 245);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    // The shadow is drawn first and offset 6 pixels right and down, so the sheet drawn over it
    // leaves only a strip visible.
    p.drawRoundedRect(sheet.translated(6, 6), 10, 10);
    p.setBrush(Qt::white);
    p.drawRoundedRect(sheet, 10, 10);

    p.setBrush(QColor(0xC0, 0x39, 0x2B));
    p.drawRoundedRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 60), 10, 10);
    // The header is rounded on all corners. This plain rectangle, from 40 to 60 below the sheet
    // top, squares its lower corners, so only the top ones stay round.
    p.drawRect(QRectF(sheet.left(), sheet.top() + 40, sheet.width(), 20));
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawRoundedRect(QRectF(sheet.left() + 70, sheet.top() + 24, 140, 14), 7, 7);

    // sheet.right() is 340 for this QRectF, so the clips sit at x 120 and 280 and reach 16 pixels
    // above the sheet.
    for (const qreal x : {sheet.left() + 60, sheet.right() - 60}) {
        p.setBrush(QColor(0x7F, 0x8C, 0x8D));
        p.drawRoundedRect(QRectF(x - 6, sheet.top() - 16, 12, 32), 6, 6);
        p.setBrush(QColor(0x2C, 0x3E, 0x50));
        p.drawEllipse(QPointF(x, sheet.top() + 12), 4, 4);
    }
    // The grid starts 12 pixels below the 60-pixel header and is inset 12 pixels on each side.
    // That leaves 256 by 161 pixels, so cells are about 36.6 by 32.2.
    drawDayGrid(p, QRectF(sheet.left() + 12, sheet.top() + 72, sheet.width() - 24, sheet.height() - 84));
    return image;
}

QImage schoolBuilding()
{
    QImage image = canvas(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x7E, 0xC8, 0xF2));
    sky.setColorAt(1, QColor(0xE3, 0xF4, 0xFC));
    // The vertical gradient runs over the full image height, from the first colour at the top to
    // the second at the bottom.
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF9, 0xD3, 0x4A));
    p.drawEllipse(QPointF(340, 55), 28, 28);
    p.setBrush(QColor(0x6A, 0xB0, 0x4C));
    // The ground band runs from y 235 to the bottom edge, and the wall, door and flagpole end near
    // it.
    p.drawRect(QRectF(0, 235, kWidth, 65));

    // The building: a wide body, a gable over the entrance, a red roof.
    p.setBrush(QColor(0xF2, 0xE3, 0xC6));
    p.drawRect(QRectF(70, 130, 260, 110));
    p.setBrush(QColor(0xB0, 0x3A, 0x2E));
    // The roof's base at y 135 lies below the wall top at 130, and the roof overhangs the wall by
    // 15 pixels on each side. It is drawn after the wall so that it covers the wall's top edge.
    p.drawPolygon(QPolygonF({QPointF(55, 135), QPointF(200, 70), QPointF(345, 135)}));
    p.setBrush(QColor(0xF7, 0xEC, 0xD6));
    // The clock face sits in the gable, and the two lines below it are its hands from the centre.
    p.drawEllipse(QPointF(200, 110), 16, 16);
    p.setPen(QPen(QColor(0x2C, 0x3E, 0x50), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(200, 110), QPointF(200, 99));
    p.drawLine(QPointF(200, 110), QPointF(208, 114));

    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(0x5D, 0x9C, 0xD6));
    for (int row = 0; row < 2; ++row) {
        for (const int x : {88, 128, 250, 290}) {
            // Two rows, 45 pixels apart at y 148 and 193, with four windows each, two on each side
            // of the door. The current pen outlines each window in white.
            p.drawRect(QRectF(x, 148 + row * 45, 26, 30));
        }
    }
    // NoPen again, so the door, step, tree and flag get no white outline.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8E, 0x5B, 0x34));
    p.drawRoundedRect(QRectF(180, 180, 40, 60), 4, 4);
    p.setBrush(QColor(0x9A, 0x9A, 0x9A));
    p.drawRect(QRectF(170, 238, 60, 6));

    // A tree and a flag.
    p.setBrush(QColor(0x7A, 0x52, 0x30));
    p.drawRect(QRectF(28, 190, 10, 50));
    p.setBrush(QColor(0x3E, 0x8E, 0x3A));
    p.drawEllipse(QPointF(33, 180), 24, 30);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
    // The pole runs from the ground up to y 150, and the flag triangle starts just right of it at
    // the top.
    p.drawLine(QPointF(365, 240), QPointF(365, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF3, 0x9C, 0x12));
    p.drawPolygon(QPolygonF({QPointF(366, 152), QPointF(392, 162), QPointF(366, 172)}));
    return image;
}

bool saveJpeg(const QImage& image, const QString& fileName)
{
    // The format is given as "jpg", so writing does not depend on the file name suffix; 85 is the
    // quality on Qt's 0–100 scale.
    QImageWriter writer(fileName, "jpg");
    writer.setQuality(85);
    return writer.write(image);
}

} // namespace SamplePictures
