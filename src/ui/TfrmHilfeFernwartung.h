#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// " Hilfe": help by remote maintenance. Names the program and its version, starts the
// remote-support program installed with the program or opens the maker's download page for
// it, and keeps the school's support contact in the settings store (category "HILFE").
// The contact edits and the print button follow the program object's DBOpen gate.
class TfrmHilfeFernwartung : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHilfeFernwartung(QWidget* parent = nullptr);

    // Shows the dialog modally; "Schließen" writes the contact back. Scripted answer
    // (form:TfrmHilfeFernwartung): true closes with "Schließen", a QVariantMap types its texts
    // into the enabled edits named by its keys and closes with "Schließen", anything else
    // closes with the close box.
    void execute();

    void btStartClick();
    void btDownloadClick();
    void btPrintEinstellungenClick();

    // The remote-support program beside the installation: "Fernwartung/TeamviewerQS.exe" in
    // the folder above the program folder, else "TeamviewerQS.exe" in the program folder.
    // Empty when neither file exists.
    static QString RemoteSupportProgram();
    // The maker's page from which the remote-support program can be downloaded.
    static QString DownloadPage();

    QLabel* lbProg = nullptr;
    QLabel* lbVersion = nullptr;
    QPushButton* btDownload = nullptr;
    QPushButton* btStart = nullptr;
    QLineEdit* eName = nullptr;
    QLineEdit* eTelefon = nullptr;
    QLineEdit* eMail = nullptr;
    QLineEdit* eKundenNr = nullptr;
    QPushButton* btPrintEinstellungen = nullptr;
    QPushButton* btClose = nullptr;

private:
    QWidget* createPanel();
    QLineEdit* newEdit(const QString& objectName);
};
