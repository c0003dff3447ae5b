#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// Fonts and colours of the program's own windows, which are laid out in pixel sizes.
namespace DialogLook {

QFont pixelFont(const QString& family, int pixels, bool bold = false);

void setTextColour(QWidget* widget, const QColor& colour);

// Paints the widget's background in colour.
void setFill(QWidget* widget, const QColor& colour);

} // namespace DialogLook
