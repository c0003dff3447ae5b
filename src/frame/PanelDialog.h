#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The layout of the program's small range and export dialogs: the white panel on top and,
// below it at the right, the confirming button (btnOK, default, accepts) and "Abbrechen"
// (btnCancel, rejects). The dialog keeps the size its contents need.
namespace PanelDialog {

struct Buttons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QHBoxLayout* row = nullptr; // starts with a stretch, so more widgets go in at the left
};

Buttons layOut(QDialog* dialog, QWidget* panel, const QString& okCaption);

} // namespace PanelDialog
