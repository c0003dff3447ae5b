/*
 * Builds the parts that password dialogs share and runs the question through the user door.
 * addPanel creates a white boxed frame whose grid holds the banner and picture in row 0 and the
 * title in row 1. addRows adds the caller's widgets below them, so the panel must exist first.
 * addButtonsBelow then hands dialog and panel to PanelDialog for the final layout. prompt packs
 * the dialog's title and texts into a UserDoor::Prompt, and askPasswordOrCancel either takes a
 * scripted answer or runs the dialog modally, reading the result from the given edit.
 */
#include "frame/PasswordDialogFrame.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "frame/DialogLook.h"
#include "frame/PanelDialog.h"

namespace PasswordDialogFrame {

QLineEdit* passwordEdit(QWidget* parent, const QString& objectName)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 19, true));
    return edit;
}

Panel addPanel(QDialog* dialog, const QString& banner, const QString& title)
{
    Panel panel;
    panel.frame = new QFrame(dialog);
    panel.frame->setFrameShape(QFrame::Box);
    DialogLook::setFill(panel.frame, Qt::white);

    panel.banner = new QLabel(banner, panel.frame);
    panel.banner->setObjectName(QStringLiteral("lbSchuljahr"));
    panel.banner->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 16, true));
    DialogLook::setFill(panel.banner, Qt::gray);
    DialogLook::setTextColour(panel.banner, Qt::white);

    auto* picture = new QLabel(panel.frame);
    // The themed "dialog-password" icon is used where the icon theme has one; otherwise the
    // style's standard drive icon stands in, so the picture is never left blank.
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-password"),
                                        dialog->style()->standardIcon(QStyle::SP_DriveHDIcon))
                           .pixmap(32, 32));

    panel.title = new QLabel(title, panel.frame);
    panel.title->setObjectName(QStringLiteral("lbTitle"));
    panel.title->setFont(DialogLook::pixelFont(QStringLiteral("Segoe UI"), 19));
    DialogLook::setTextColour(panel.title, QColor(0, 0, 128));

    panel.grid = new QGridLayout(panel.frame);
    // Banner at top left and picture at top right share row 0; the title spans both columns of row
    // 1, which fixes the grid at two columns for every later row.
    panel.grid->addWidget(panel.banner, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    panel.grid->addWidget(picture, 0, 1, Qt::AlignRight | Qt::AlignTop);
    panel.grid->addWidget(panel.title, 1, 0, 1, 2);
    return panel;
}

void addRows(const Panel& panel, const QList<QWidget*>& rows)
{
    // Right after addPanel the grid has two rows, so the first added widget goes to row 2; with
    // three widgets they fill rows 2 to 4 and the stretch goes on row 5.
    const int first = panel.grid->rowCount();
    for (int i = 0; i < rows.size(); ++i)
        panel.grid->addWidget(rows.at(i), first + i, 0, 1, 2);
    // The empty stretched row below the last widget takes up any spare height, so the rows stay
    // packed under the title when the dialog grows.
    panel.grid->setRowStretch(first + static_cast<int>(rows.size()), 1);
}

Buttons addButtonsBelow(QDialog* dialog, QWidget* panel, const QString& okCaption)
{
    const PanelDialog::Buttons buttons = PanelDialog::layOut(dialog, panel, okCaption, PanelDialog::Size::Free);
    // Enter on the focused "Abbrechen" cancels a password prompt, as the system's own dialogs do.
    buttons.cancel->setAutoDefault(true);
    // Only the two buttons are passed on; whatever else PanelDialog::Buttons holds is dropped
    // here.
    return {buttons.ok, buttons.cancel};
}

UserDoor::Prompt prompt(const QDialog* dialog, const QString& text, const QString& detail,
                        const QStringList& buttons)
{
    UserDoor::Prompt result;
    result.kind = QStringLiteral("password");
    result.title = dialog->windowTitle();
    result.text = text;
    result.detail = detail;
    result.buttons = buttons;
    return result;
}

std::optional<QString> askPasswordOrCancel(QDialog* dialog, QLineEdit* edit, const UserDoor::Prompt& prompt)
{
    // The user door is asked in both modes; its answer is only used in a scripted run, and an
    // interactive run goes on to exec the dialog.
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted()) {
        // A scripted answer that is not a string counts as closing the dialog, just like a cancel.
        if (answer.typeId() != QMetaType::QString)
            return std::nullopt;
        // The scripted text goes through the edit, so after a scripted run the edit holds what an
        // interactive user would have typed, and the result is read back from it.
        edit->setText(answer.toString());
        return edit->text();
    }
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

QString askPassword(QDialog* dialog, QLineEdit* edit, const UserDoor::Prompt& prompt)
{
    // A cancel and a confirmed empty entry both come out as an empty string here; callers that
    // must tell them apart use askPasswordOrCancel.
    return askPasswordOrCancel(dialog, edit, prompt).value_or(QString());
}

} // namespace PasswordDialogFrame
