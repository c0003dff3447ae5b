#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Window placement kept below a user key ("Software/Brelom Software/JWD Zeitbuch/Ansicht"),
// one value per window named after its object name. A portable run keeps none.
void SaveFormPlacement(QWidget* Form, const QString& RegKey);
void LoadFormPlacement(QWidget* Form, const QString& RegKey);

// Where a restored window goes so that it stays reachable: a left or top edge outside the
// desktop moves to its edge; a window narrower or lower than 50 pixels, wider than the desktop
// or minimised covers the desktop maximised.
struct FormPlacementFix {
    QRect geometry;
    bool maximize = false;
};
FormPlacementFix CheckFormPlacement(const QRect& window, bool minimized, const QRect& desktop);
