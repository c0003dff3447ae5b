#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>

#include "platform/widgets/UserDoor.h"

class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The layout of the program's small dialogs: the white panel on top and, below it at the
// right, the confirming button (btnOK, default, accepts) and "Abbrechen" (btnCancel, rejects).
namespace PanelDialog {

enum class Size {
    Fixed, // the size the contents need
    Free,  // resizable; the panel takes the extra room
};

// The white, framed panel "pnTop" and its navy heading in bold Arial.
QFrame* whitePanel(QWidget* parent);
QLabel* heading(const QString& objectName, const QString& text, QWidget* panel);

struct Buttons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr; // starts with a stretch, so more widgets go in at the left
};

Buttons layOut(QDialog* dialog, QWidget* panel, const QString& okCaption, Size size = Size::Fixed);

// Asks at the user door and shows dialog modally; whether it was confirmed. Scripted: true
// confirms as shown, a QVariantMap goes to apply (keys are control names) and confirms; either
// only while ok is enabled. Anything else cancels.
bool confirm(QDialog* dialog, const UserDoor::Prompt& prompt, const QPushButton* ok,
             const std::function<void(const QVariantMap&)>& apply);

} // namespace PanelDialog
