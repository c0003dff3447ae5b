/*
 * Builds and runs the dialog that asks for the password of an SQLite file. The constructor lays
 * out the banner, title, password field, the file-name line and a hint in a panel, with "Weiter"
 * and cancel buttons below. Execute takes the program name and file path, fills the caption and
 * file line, and asks through the shared password prompt. A cancel answer is returned as the fixed
 * text cancelText().
 */
#include "frame/TfrmQXPasswordGetSQLite.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frame/DialogLook.h"
#include "frame/PasswordDialogFrame.h"

TfrmQXPasswordGetSQLite::TfrmQXPasswordGetSQLite(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXPasswordGetSQLite"));
    setWindowTitle(QStringLiteral("Bitte Kennwort eingeben"));
    // Unlike the database dialog, the fixed-size hint keeps Windows from offering a resizable
    // frame.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(318, 291);

    const PasswordDialogFrame::Panel panel = PasswordDialogFrame::addPanel(
        this, QStringLiteral(" Datei öffnen "), QStringLiteral("Dateikennwort"));
    lbSchuljahr = panel.banner;
    lbTitle = panel.title;

    edPassword = PasswordDialogFrame::passwordEdit(panel.frame, QStringLiteral("edPassword"));

    lbFileName = new QLabel(panel.frame);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    lbFileName->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 13, true));
    // Shown in red, so the file name stands out from the grey hint.
    DialogLook::setTextColour(lbFileName, Qt::red);

    Label1 = new QLabel(QStringLiteral("Bitte geben Sie zum Öffnen der Datei das \"Dateikennwort\" ein, das beim "
                                       "Speichern der Datei vergeben wurde."),
                        panel.frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12));
    Label1->setWordWrap(true);
    DialogLook::setTextColour(Label1, Qt::gray);

    PasswordDialogFrame::addRows(panel, {edPassword, lbFileName, Label1});

    const PasswordDialogFrame::Buttons buttons =
        PasswordDialogFrame::addButtonsBelow(this, panel.frame, QStringLiteral("Weiter"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

QString TfrmQXPasswordGetSQLite::execute(const QString& AProgramm, const QString& AFile)
{
    // Kept in the members as well as shown in the caption and file line.
    FProgramName = AProgramm;
    FFileName = AFile;
    setWindowTitle(AProgramm);
    // Only the file-name part is shown, e.g. "C:/Daten/noten.db" gives "noten.db".
    lbFileName->setText(QFileInfo(AFile).fileName());
    // Cleared so a password typed in an earlier call is never offered again.
    edPassword->clear();
    edPassword->setFocus();
    UserDoor::Prompt prompt = PasswordDialogFrame::prompt(this, lbTitle->text(), lbFileName->text(),
                                                          {btnOK->text(), btnCancel->text()});
    prompt.cancelAnswer = false; // the close box

    // Without an answer, the text "***Cancel***" is returned, so callers compare the result with
    // cancelText() rather than with an empty text.
    return PasswordDialogFrame::askPasswordOrCancel(this, edPassword, prompt).value_or(cancelText());
}
