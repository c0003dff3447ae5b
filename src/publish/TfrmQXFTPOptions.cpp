/*
 * Lets the user name a new picture folder and edit the FTP access data, then uploads every file
 * below the local folder into that folder on the server. The fields start from QXFtpObj. "Bilder
 * hochladen" checks the host and folder name, writes the fields back to QXFtpObj, runs a
 * PictureUpload and reports its result; it may be pressed several times. "Schließen" is the
 * confirm button: execute then writes the fields back once more and answers true, which
 * TQXFtp::DLGFTPOptions takes as the cue to save.
 */
#include "publish/TfrmQXFTPOptions.h"

#include "frame/DialogLook.h"
#include "frame/PanelDialog.h"
#include "platform/widgets/Ask.h"
#include "publish/PictureUpload.h"
#include "publish/TQXFtp.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Characters of a folder name that would change the path or the address on the server.
const QString Replaced = QStringLiteral(" \"#$%&*+,./:;<>?\\{}~§ÄÖÜßäöü");

// Every file below folder, sub-folders included, in a stable order.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden files are included; directories are not listed themselves, only the files inside
    // them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // The iterator's order depends on the file system; sorting the full paths fixes the upload
    // order.
    files.sort();
    return files;
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setMinimumWidth(240);
    return line;
}

} // namespace

TfrmQXFTPOptions::TfrmQXFTPOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXFTPOptions"));
    setWindowTitle(QStringLiteral("Bilder veröffentlichen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    DialogLook::setFill(this, Qt::white);

    auto* title = new QLabel(QStringLiteral("  Bilder auf Homepage hochladen"), this);
    title->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 16, true));
    title->setAutoFillBackground(true);
    DialogLook::setFill(title, QColor(255, 140, 0));
    DialogLook::setTextColour(title, Qt::white);
    title->setMinimumHeight(28);
    auto* text = new QLabel(
        QStringLiteral("Das Programm legt auf dem Server einen neuen Bilderordner mit dem angegebenen Namen an und "
                       "lädt alle verkleinerten Bilder dort hinein. Für jedes Fotoalbum sollte ein eigener Ordner "
                       "angelgt werden. Die FTP-Zugangsdaten erhalten Sie vom Administrator der Homepage."),
        this);
    text->setWordWrap(true);

    eUploadDir = edit("eUploadDir", this);
    eUploadDir->setToolTip(
        QStringLiteral("Name für Bilderordner eintragen\n\n(Keine Umlaute, Leer- und Sonderzeichen)"));
    // textEdited fires only for typing and pasting, not for setText, so uploadDirEdited cannot
    // trigger itself.
    connect(eUploadDir, &QLineEdit::textEdited, this, &TfrmQXFTPOptions::uploadDirEdited);
    eFTPHost = edit("eFTPHost", this);
    eFTPSubDir = edit("eFTPSubDir", this);
    eFTPUserID = edit("eFTPUserID", this);
    eFTPPassword = edit("eFTPPassword", this);
    eFTPPassword->setEchoMode(QLineEdit::Password);
    eFTPPassive = new QCheckBox(QStringLiteral(" Passiven FTP verwenden"), this);
    eFTPPassive->setObjectName(QStringLiteral("eFTPPassive"));

    btPublish = new QPushButton(QStringLiteral(" Bilder hochladen"), this);
    btPublish->setObjectName(QStringLiteral("btPublish"));
    btPublish->setToolTip(QStringLiteral("Datenübertragung starten"));
    btClose = new QPushButton(QStringLiteral(" Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setToolTip(QStringLiteral("Übertragung beenden"));
    connect(btPublish, &QPushButton::clicked, this, &TfrmQXFTPOptions::btPublishClick);
    // Closing with the window's close button rejects instead, so execute answers false and nothing
    // is saved.
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* nameRow = new QFormLayout;
    nameRow->addRow(new QLabel(QStringLiteral("Name für\nBilderordner"), this), eUploadDir);
    auto* group = new QGroupBox(QStringLiteral(" FTP-Zugangsdaten "), this);
    auto* access = new QFormLayout(group);
    access->addRow(QStringLiteral("FTP-Host"), eFTPHost);
    access->addRow(QStringLiteral("Verzeichnis"), eFTPSubDir);
    access->addRow(QStringLiteral("FTP-Benutzername"), eFTPUserID);
    access->addRow(QStringLiteral("FTP-Kennwort"), eFTPPassword);
    access->addRow(QString(), eFTPPassive);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btPublish);
    buttons->addWidget(btClose);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(text);
    body->addLayout(nameRow);
    body->addWidget(group);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(440);
}

bool TfrmQXFTPOptions::execute(const QString& aUploadDir)
{
    // FUploadDir is the local folder whose files are sent; eUploadDir names the new folder on the
    // server and keeps whatever text it already holds.
    FUploadDir = aUploadDir;
    eFTPHost->setText(QXFtpObj->FTPHost);
    eFTPSubDir->setText(QXFtpObj->FTPSubDir);
    eFTPUserID->setText(QXFtpObj->FTPUserID);
    eFTPPassword->setText(QXFtpObj->FTPPassword);
    eFTPPassive->setChecked(QXFtpObj->FTPPassive);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmQXFTPOptions");
    prompt.title = windowTitle();
    prompt.text = eFTPHost->text();
    // Trimmed because both captions begin with a space.
    prompt.buttons = {btPublish->text().trimmed(), btClose->text().trimmed()};
    prompt.cancelAnswer = false;
    if (!PanelDialog::confirm(this, prompt, btClose, [this](const QVariantMap& answer) { applyAnswer(answer); }))
        return false;
    takeAccessData();
    return true;
}

void TfrmQXFTPOptions::applyAnswer(const QVariantMap& answer)
{
    for (QLineEdit* line : {eUploadDir, eFTPHost, eFTPSubDir, eFTPUserID, eFTPPassword}) {
        if (answer.contains(line->objectName()))
            line->setText(answer.value(line->objectName()).toString());
    }
    if (answer.contains(eFTPPassive->objectName()))
        eFTPPassive->setChecked(answer.value(eFTPPassive->objectName()).toBool());
    // Pressed last, so the upload uses the field values from the same answer.
    if (answer.value(btPublish->objectName()).toBool())
        btPublishClick();
}

void TfrmQXFTPOptions::takeAccessData()
{
    QXFtpObj->FTPHost = eFTPHost->text().trimmed();
    // Normalised with BaseFolder so that a folder name can be appended directly: "bilder" becomes
    // "/bilder/".
    QXFtpObj->FTPSubDir = TQXFtp::BaseFolder(eFTPSubDir->text().trimmed());
    // The user name and password are taken as typed, without trimming.
    QXFtpObj->FTPUserID = eFTPUserID->text();
    QXFtpObj->FTPPassword = eFTPPassword->text();
    QXFtpObj->FTPPassive = eFTPPassive->isChecked();
}

void TfrmQXFTPOptions::btPublishClick()
{
    if (eFTPHost->text().trimmed().isEmpty()) {
        Ask::information(this, QString(), QStringLiteral("Bitte kontrollieren Sie die Zugangsdaten."));
        eFTPHost->setFocus();
        return;
    }
    // Text set without typing or pasting has not gone through the key rule; it applies here.
    QString folderName = eUploadDir->text().trimmed();
    // Each character is mapped on its own, so the length stays the same: " Klasse 5a " trimmed and
    // mapped gives "Klasse_5a".
    for (QChar& c : folderName)
        c = eUploadDirKeyPress(c);
    // A name of only spaces is empty after trimming; a name of only replaced characters is not,
    // for example "ä" gives "_".
    if (folderName.isEmpty()) {
        Ask::information(this, QString(),
                         QStringLiteral("Bitte geben Sie zunächst einen Namen für den neuen Bilderordner ein."));
        eUploadDir->setFocus();
        return;
    }
    // The fields go into QXFtpObj before the upload, so the values used stay in memory even if the
    // dialog is later closed without confirming; they are saved only by a confirmed close.
    takeAccessData();

    FtpClient::Settings access;
    access.host = QXFtpObj->FTPHost;
    access.port = FTPPort;
    access.user = QXFtpObj->FTPUserID;
    access.password = QXFtpObj->FTPPassword;
    access.passive = QXFtpObj->FTPPassive;
    // A connect limit of 60000 ms and a stall limit of 60 s for this upload.
    access.connectTimeoutMs = 60000;
    access.stallTimeoutS = 60;
    // With base "/bilder/" and the name "Klasse_5a", the target is "/bilder/Klasse_5a", an
    // absolute path; a base "web/bilder/" gives a folder below the login folder.
    PictureUpload upload(access, QXFtpObj->FTPSubDir + folderName, filesBelow(FUploadDir));
    const PictureUpload::Result result = upload.run(this);
    // When the FTP client gave a reason, it follows the message after a blank line.
    const QString detail = upload.errorText().isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + upload.errorText();
    switch (result) {
    case PictureUpload::Result::Done:
        Ask::information(this, QString(), QStringLiteral("Datenübertragung abgeschlossen."));
        break;
    case PictureUpload::Result::ConnectFailed:
        Ask::error(this, QString(),
                   QStringLiteral("Fehler beim Verbindungsaufbau. Bitte kontrollieren Sie die Zugangsdaten.") + detail);
        break;
    case PictureUpload::Result::TransferFailed:
        Ask::error(this, QString(), QStringLiteral("Fehler bei der Datenübertragung") + detail);
        break;
    // A cancelled upload gets no message box.
    case PictureUpload::Result::Cancelled:
        break;
    }
}

QChar TfrmQXFTPOptions::eUploadDirKeyPress(QChar key)
{
    // Every character listed in Replaced becomes "_"; all others pass unchanged.
    return Replaced.contains(key) ? QLatin1Char('_') : key;
}

void TfrmQXFTPOptions::uploadDirEdited(const QString& text)
{
    QString kept = text;
    for (QChar& c : kept)
        c = eUploadDirKeyPress(c);
    // When there was nothing to replace, the edit is left exactly as the user typed it.
    if (kept == text)
        return;
    // setText moves the cursor to the end. Because each character is replaced one for one, the
    // saved position still points at the same place and is restored: typing a space in the middle
    // of "KlasseA" leaves the cursor right after the new "_".
    const int cursor = eUploadDir->cursorPosition();
    eUploadDir->setText(kept);
    eUploadDir->setCursorPosition(cursor);
}
