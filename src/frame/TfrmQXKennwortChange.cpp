/*
 * Asks for a new password twice and answers it. The panel, edits and buttons come from
 * PasswordDialogFrame. Each text change in either edit re-runs edPasswordChange, which decides
 * whether saving is enabled. execute either fills both edits from a scripted answer and checks
 * that button, or runs the dialog modally.
 */
#include "frame/TfrmQXKennwortChange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frame/DialogLook.h"
#include "frame/PasswordDialogFrame.h"

TfrmQXKennwortChange::TfrmQXKennwortChange(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXKennwortChange"));
    setWindowTitle(QStringLiteral("Kennwort ändern"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    resize(318, 350);

    const PasswordDialogFrame::Panel panel = PasswordDialogFrame::addPanel(
        this, QStringLiteral(" Kennwort ändern "), QStringLiteral("Kennwort ändern"));
    lbSchuljahr = panel.banner;
    lbTitle = panel.title;

    Label5 = new QLabel(QStringLiteral("Neues Kennwort"), panel.frame);
    Label5->setObjectName(QStringLiteral("Label5"));
    edPassword = PasswordDialogFrame::passwordEdit(panel.frame, QStringLiteral("edPassword"));
    Label1 = new QLabel(QStringLiteral("Neues Kennwort   (Wiederholung)"), panel.frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    edPasswordWDH = PasswordDialogFrame::passwordEdit(panel.frame, QStringLiteral("edPasswordWDH"));
    lbDataBase = new QLabel(panel.frame);
    lbDataBase->setObjectName(QStringLiteral("lbDataBase"));
    lbDataBase->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 13, true));

    PasswordDialogFrame::addRows(panel, {Label5, edPassword, Label1, edPasswordWDH, lbDataBase});

    const PasswordDialogFrame::Buttons buttons =
        PasswordDialogFrame::addButtonsBelow(this, panel.frame, QStringLiteral("Speichern"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    // Both edits start empty, so saving starts disabled.
    btnOK->setEnabled(false);
    connect(edPassword, &QLineEdit::textChanged, this, &TfrmQXKennwortChange::edPasswordChange);
    connect(edPasswordWDH, &QLineEdit::textChanged, this, &TfrmQXKennwortChange::edPasswordChange);
}

void TfrmQXKennwortChange::edPasswordChange()
{
    // Enabled only for a non-empty, matching pair: "abc" and "abc" enable it, while "abc" and
    // "ab", or two empty entries, do not.
    btnOK->setEnabled(!edPassword->text().isEmpty() && edPassword->text() == edPasswordWDH->text());
}

QString TfrmQXKennwortChange::execute()
{
    // ProgramName must be set before execute to appear in the title.
    setWindowTitle(QStringLiteral(" ") + ProgramName);
    edPassword->clear();
    edPassword->setFocus();

    const QVariant answer = UserDoor::ask(PasswordDialogFrame::prompt(
        this, lbTitle->text(), lbDataBase->text(), {btnOK->text(), btnCancel->text()}));
    if (UserDoor::scripted()) {
        QStringList entries;
        // A list supplies the first and the repeated entry, and a single text is used for both.
        // Any other answer leaves both edits empty, so the result is empty.
        if (answer.typeId() == QMetaType::QStringList)
            entries = answer.toStringList();
        else if (answer.typeId() == QMetaType::QString)
            entries = {answer.toString(), answer.toString()};
        // setText emits textChanged, so edPasswordChange has updated the button before it is
        // checked below.
        edPassword->setText(entries.value(0));
        edPasswordWDH->setText(entries.value(1));
        // "Speichern" cannot be pressed while disabled; the user can only cancel then.
        return btnOK->isEnabled() ? edPassword->text() : QString();
    }
    // The password is answered only when the dialog was accepted.
    return exec() == QDialog::Accepted ? edPassword->text() : QString();
}
