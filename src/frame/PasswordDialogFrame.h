#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "platform/widgets/UserDoor.h"

class QDialog;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The parts the program's password dialogs share: the large password entry, the white
// panel headed by a grey banner, the key picture and a navy title, the button row below
// it, and the question through the user door.
namespace PasswordDialogFrame {

QLineEdit* passwordEdit(QWidget* parent, const QString& objectName);

struct Panel {
    QFrame* frame = nullptr;
    QLabel* banner = nullptr; // "lbSchuljahr"
    QLabel* title = nullptr;  // "lbTitle"
    QGridLayout* grid = nullptr;
};

// Creates the panel in dialog; banner and title are the captions of those two labels.
Panel addPanel(QDialog* dialog, const QString& banner, const QString& title);

// Puts each widget in a full-width row below the title, in order, and the spare height below them.
void addRows(const Panel& panel, const QList<QWidget*>& rows);

struct Buttons {
    QPushButton* ok = nullptr;     // "btnOK", the default button, accepts
    QPushButton* cancel = nullptr; // "btnCancel", "Abbrechen", rejects
};

// Creates the buttons and lays out dialog: the panel, and the buttons to the right below it.
Buttons addButtonsBelow(QDialog* dialog, QWidget* panel, const QString& okCaption);

// The prompt a password dialog records at the user door, titled as the dialog.
UserDoor::Prompt prompt(const QDialog* dialog, const QString& text, const QString& detail,
                        const QStringList& buttons);

// Asks through the user door and answers what edit holds when the dialog is confirmed,
// else an empty text. A queued text is typed into edit and confirmed; any other
// scripted answer is the close box.
QString askPassword(QDialog* dialog, QLineEdit* edit, const UserDoor::Prompt& prompt);
// The same, but a cancelled dialog answers nothing, so an empty confirmed entry stays apart.
std::optional<QString> askPasswordOrCancel(QDialog* dialog, QLineEdit* edit, const UserDoor::Prompt& prompt);

} // namespace PasswordDialogFrame
