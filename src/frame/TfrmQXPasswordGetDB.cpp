/*
 * Builds and runs the dialog that asks for the password of an encrypted database. The constructor
 * lays out the banner, title, password field, the database line, the hint text and a hidden "wrong
 * password" line in a panel, with "Weiter" and cancel buttons below. Before execute is called, the
 * caller sets ProgramName, DatabaseName, BackupFile and Refused. Execute writes these into the
 * labels, then passes the title, a detail text and the button texts to the shared password prompt
 * and returns the answer.
 */
#include "frame/TfrmQXPasswordGetDB.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frame/DialogLook.h"
#include "frame/PasswordDialogFrame.h"

TfrmQXPasswordGetDB::TfrmQXPasswordGetDB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXPasswordGetDB"));
    setWindowTitle(QStringLiteral("Bitte Kennwort eingeben"));
    // Stays on top so the question is not hidden behind the window that waits for the database.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    resize(318, 291);

    // The panel supplies the banner and title labels that are stored as lbSchuljahr and lbTitle;
    // the texts are the banner caption and the title.
    const PasswordDialogFrame::Panel panel = PasswordDialogFrame::addPanel(
        this, QStringLiteral(" Datenbank öffnen "), QStringLiteral("Datenbankkennwort"));
    lbSchuljahr = panel.banner;
    lbTitle = panel.title;
    lbTitle->setWordWrap(true); // a long backup file name

    edPassword = PasswordDialogFrame::passwordEdit(panel.frame, QStringLiteral("edPassword"));

    lbDataBase = new QLabel(panel.frame);
    lbDataBase->setObjectName(QStringLiteral("lbDataBase"));
    lbDataBase->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 13, true));
    DialogLook::setTextColour(lbDataBase, Qt::blue);

    Label1 = new QLabel(QStringLiteral("Bitte geben Sie zum Öffnen der Datenbank das \"Datenbankkennwort\" ein, "
                                       "das zum Schutz der Daten vergeben wurde."),
                        panel.frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12));
    Label1->setWordWrap(true);
    DialogLook::setTextColour(Label1, Qt::gray);

    // Created hidden; execute shows it only when Refused is set.
    lbRefused = new QLabel(QStringLiteral("Das Kennwort ist falsch."), panel.frame);
    lbRefused->setObjectName(QStringLiteral("lbRefused"));
    lbRefused->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 13, true));
    DialogLook::setTextColour(lbRefused, Qt::red);
    lbRefused->hide();

    // Row order as shown: field, refusal line, database line, hint.
    PasswordDialogFrame::addRows(panel, {edPassword, lbRefused, lbDataBase, Label1});

    const PasswordDialogFrame::Buttons buttons =
        PasswordDialogFrame::addButtonsBelow(this, panel.frame, QStringLiteral("Weiter"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

QString TfrmQXPasswordGetDB::execute()
{
    // The caption given in the constructor is replaced by the program name on every call.
    setWindowTitle(ProgramName);
    lbDataBase->setText(QStringLiteral("Datenbank: ") + DatabaseName);
    // With a backup file only its file-name part goes into the title, e.g.
    // "D:/Sicherung/schule.bak" gives „schule.bak“.
    if (!BackupFile.isEmpty()) {
        // The backup may hold the database with an older password than the one in use.
        lbTitle->setText(QStringLiteral("Datenbankkennwort der Sicherungsdatei „%1“")
                             .arg(QFileInfo(BackupFile).fileName()));
        Label1->setText(QStringLiteral("Bitte geben Sie das \"Datenbankkennwort\" ein, das die Datenbank beim "
                                       "Anlegen der Sicherung hatte."));
    }
    // Set on every call, so a dialog reused after a refusal hides the line again once Refused is
    // false.
    lbRefused->setVisible(Refused);
    // Cleared so a password typed in an earlier call is never offered again.
    edPassword->clear();
    edPassword->setFocus();
    // The prompt's detail repeats what the labels show, e.g. with Refused and DatabaseName
    // "Schule": "Das Kennwort ist falsch.", a line break, then "Datenbank: Schule".
    const QString detail = Refused ? lbRefused->text() + QLatin1Char('\n') + lbDataBase->text() : lbDataBase->text();
    const UserDoor::Prompt prompt =
        PasswordDialogFrame::prompt(this, lbTitle->text(), detail, {btnOK->text(), btnCancel->text()});
    // The shared frame asks through the prompt and reads the answer from edPassword.
    return PasswordDialogFrame::askPassword(this, edPassword, prompt);
}
