/*
 * Sets fonts and palette colours on widgets. Each colour setter copies the widget's palette,
 * changes one role and sets it back, so the other colours stay.
 */
#include "frame/DialogLook.h"

#include <QPalette>
#include <QWidget>

namespace DialogLook {

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void setFill(QWidget* widget, const QColor& colour)
{
    // Without auto-fill the widget does not paint its Window role, so the colour would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace DialogLook
