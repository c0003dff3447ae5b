/*
 * Draws the table's star and copy pictures by hand, each once, and keeps them for every later
 * call.
 */
#include "library/TBTabelleIcons.h"

#include "platform/widgets/StockIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace TBTabelleIcons {

QIcon star()
{
    // A static, built on the first call only.
    static const QIcon icon = StockIcons::drawn([](QPainter& p) {
        QPainterPath path;
        // Ten points 36 degrees apart, starting straight up and alternating between radius 15 and
        // 6.5 around (16, 17), give a five-pointed star.
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0) ? 15.0 : 6.5;
            const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF point(16 + radius * qCos(angle), 17 + radius * qSin(angle));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        path.closeSubpath();
        // A dark gold outline around a gold fill.
        p.setPen(QPen(QColor(176, 128, 0), 1.5));
        p.setBrush(QColor(255, 215, 0));
        p.drawPath(path);
    });
    return icon;
}

QIcon copy()
{
    static const QIcon icon = StockIcons::drawn([](QPainter& p) {
        p.setPen(QPen(QColor(70, 80, 100), 1.5));
        // Two 15 by 18 sheets, the second 8 pixels right and down from the first.
        for (const QPointF& corner : {QPointF(4, 3), QPointF(12, 11)}) {
            // The white fill of the second sheet covers the part of the first that lies beneath
            // it.
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(corner, QSizeF(15, 18)), 1.5, 1.5);
            // Three text lines per sheet, 4 pixels apart, starting 5 pixels below its top.
            for (int line = 0; line < 3; ++line)
                p.drawLine(QPointF(corner.x() + 3, corner.y() + 5 + 4 * line),
                           QPointF(corner.x() + 12, corner.y() + 5 + 4 * line));
        }
    });
    return icon;
}

} // namespace TBTabelleIcons
