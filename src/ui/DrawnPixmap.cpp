/*
 * Draws a caller's picture into a transparent square pixmap, scaling a 32-unit grid to the
 * requested size.
 */
#include "ui/DrawnPixmap.h"

#include <QPainter>

QPixmap DrawnPixmap(int size, const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    painter.end();
    return pixmap;
}
