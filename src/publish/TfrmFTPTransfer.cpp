/*
 * Uploads the calendar's HTML, PHP and database files over FTP with the access data of
 * QXZeitbuchObj. btUploadClick drives one try: FTPConnect logs in, enters the configured folder
 * and lists it. UploadFiles then checks that all three files exist, sends them and lists the
 * folder again. Every step runs through the FtpTask owned by the dialog, whose status and
 * connection signals feed the status list and the status bar. closeWhenStopped_ links reject to
 * btUploadClick, so "Abbrechen" during a transfer first cancels it, and the dialog closes only
 * once the running call has returned.
 */
#include "publish/TfrmFTPTransfer.h"

#include "database/TQXZeitbuch.h"
#include "platform/net/FtpTask.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString NoAccessData = QStringLiteral("<keine Zugangsdaten angegeben>");

// Enters folder (the login folder when empty) and reads its detailed listing.
bool ChangeDirAndList(FtpClient& ftp, const QString& folder, QStringList& listing)
{
    return ftp.changeFolder(folder) && ftp.list(listing);
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// ftp_ takes the dialog as parent, so it is deleted together with the dialog.
TfrmFTPTransfer::TfrmFTPTransfer(QWidget* parent) : QDialog(parent), ftp_(new FtpTask(this))
{
    setObjectName(QStringLiteral("frmFTPTransfer"));
    setWindowTitle(QStringLiteral("FTP-Datenübertragung"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(StockIcons::icon(StockIcons::Globe).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);
    lbHost = plainLabel(QString(), this);
    lbHost->setObjectName(QStringLiteral("lbHost"));
    lbHost->setToolTip(QStringLiteral("FTP-Host"));
    QFont bold = lbHost->font();
    bold.setBold(true);
    lbHost->setFont(bold);
    lbID = plainLabel(QString(), this);
    lbID->setObjectName(QStringLiteral("lbID"));
    lbID->setToolTip(QStringLiteral("FTP-Benutzername"));

    DebugListBox = new QListWidget(this);
    DebugListBox->setObjectName(QStringLiteral("DebugListBox"));
    DebugListBox->setFocusPolicy(Qt::NoFocus);
    DebugListBox->setMinimumSize(440, 160);
    // The folder listing and the progress bar stay hidden; showListing still fills the list.
    DirectoryListBox = new QListWidget(this);
    DirectoryListBox->setObjectName(QStringLiteral("DirectoryListBox"));
    DirectoryListBox->hide();
    ProgressBar = new QProgressBar(this);
    ProgressBar->hide();

    btUpload = new QPushButton(QStringLiteral("&Übertragen"), this);
    btUpload->setObjectName(QStringLiteral("btUpload"));
    btUpload->setToolTip(QStringLiteral("Dateien zum Server übertragen"));
    btUpload->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Datenübertragung abbrechen"));
    btnCancel->setAutoDefault(false);

    StatusBar = new StatusPanels(this);
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 has a width of 100 and holds the program name; panel 1 is the one that every status
    // and connection message overwrites.
    StatusBar->addPanel(100, Qt::AlignCenter, QStringLiteral("JWD Zeitbuch"));
    StatusBar->addPanel(0, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Verbindung getrennt."));

    connect(btUpload, &QPushButton::clicked, this, &TfrmFTPTransfer::btUploadClick);
    // Routed through the overridden reject, so a press during a transfer cancels it instead of
    // closing.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmFTPTransfer::reject);
    connect(ftp_, &FtpTask::status, this, &TfrmFTPTransfer::IdFTPStatus);
    connect(ftp_, &FtpTask::connectionChanged, this, [this](bool on) {
        if (on)
            IdFTPConnected();
        else
            IdFTPDisconnected();
    });

    auto* access = new QVBoxLayout;
    access->addWidget(lbHost);
    access->addWidget(lbID);
    access->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(access, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btUpload);
    buttons->addWidget(btnCancel);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 8);
    body->addWidget(plainLabel(QStringLiteral("Klicken Sie auf \"Übertragen\", um die Daten auf den Server zu übertragen."),
                               this));
    body->addWidget(plainLabel(
        QStringLiteral("Die Zugangsdaten müssen unter \"Programmeinstellungen>Hompage\" eingetragen sein."), this));
    body->addSpacing(8);
    body->addLayout(top);
    body->addWidget(DebugListBox, 1);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body);
    layout->addWidget(StatusBar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmFTPTransfer::~TfrmFTPTransfer() = default;

void TfrmFTPTransfer::showAccessData()
{
    const TQXZeitbuch* settings = QXZeitbuchObj;
    const QString host = settings ? settings->FTPHost : QString();
    const QString id = settings ? settings->FTPID : QString();
    lbHost->setText(host);
    lbID->setText(id);
    // Either value missing disables the upload and replaces the host with the placeholder; nothing
    // in this method enables the button again.
    if (host.isEmpty() || id.isEmpty()) {
        btUpload->setEnabled(false);
        lbHost->setText(NoAccessData);
    }
}

void TfrmFTPTransfer::execute()
{
    showAccessData();
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmFTPTransfer");
    prompt.title = windowTitle();
    prompt.text = lbHost->text();
    prompt.detail = lbID->text();
    prompt.buttons = {QStringLiteral("Übertragen"), btnCancel->text()};
    prompt.cancelAnswer = btnCancel->text();
    const QVariant answer = UserDoor::ask(prompt);
    // Interactive runs block in exec until the dialog closes. Scripted runs show the window, press
    // "Übertragen" once when the answer asks for it and the button is enabled, and then close the
    // window if the upload left it open.
    if (!UserDoor::scripted()) {
        exec();
    } else {
        show();
        if (answer.toString() == QStringLiteral("Übertragen") && btUpload->isEnabled())
            btUploadClick();
        if (isVisible())
            reject();
    }
    // Runs after both paths, so a connection still open when the dialog closes is ended.
    quitConnection();
}

void TfrmFTPTransfer::btUploadClick()
{
    // A click while a transfer runs, or while the button is disabled, does nothing.
    if (ftp_->busy() || !btUpload->isEnabled())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    btUpload->setEnabled(false);
    closeWhenStopped_ = false;
    // The guard re-enables the button and removes the wait cursor on every return below.
    const auto restore = qScopeGuard([this] {
        btUpload->setEnabled(true);
        QApplication::restoreOverrideCursor();
    });

    // Cleared so that a local reason from an earlier try cannot hide this try's error.
    failure_.clear();
    // UploadFiles runs only after FTPConnect succeeded.
    const bool sent = FTPConnect() && UploadFiles();
    if (closeWhenStopped_) {
        // "Abbrechen" during the transfer: it has stopped, now the dialog closes.
        quitConnection();
        QDialog::reject();
        return;
    }
    if (sent) {
        // The wait cursor is lifted around the message box and set again afterwards, so the
        // guard's single restore still balances the one set above.
        QApplication::restoreOverrideCursor();
        Ask::information(this, QString(), QStringLiteral("Die Daten wurden übertragen."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The base reject closes at once; the override would only hold the dialog open while the
        // task is busy.
        QDialog::reject();
        return;
    }
    // A local reason, such as a missing file, is shown instead of the FTP client's text.
    const QString reason = failure_.isEmpty() ? ftp_->errorText() : failure_;
    quitConnection();
    showError(reason);
}

bool TfrmFTPTransfer::FTPConnect()
{
    const TQXZeitbuch* settings = QXZeitbuchObj;
    // Without settings the try fails with no local reason, so the error message shows the task's
    // text.
    if (!settings)
        return false;
    // A connection left from an earlier try starts afresh with the current settings.
    quitConnection();
    FtpClient::Settings access;
    access.host = settings->FTPHost.trimmed();
    access.port = FTPPort;
    access.user = settings->FTPID;
    access.password = settings->FTPPassword;
    access.passive = settings->FTPPassiv;
    ftp_->setSettings(access);

    // Trimmed like the host; the user name and password go to the server as typed.
    const QString folder = settings->FTPHostDir.trimmed();
    QStringList listing;
    const bool ok = ftp_->run([&](FtpClient& ftp) {
        // An empty folder setting stays in the folder the server puts the user in.
        return ftp.connectToHost() && ChangeDirAndList(ftp, folder, listing);
    });
    // Shown after a failure as well, then holding whatever was read, possibly nothing.
    showListing(listing);
    return ok && ftp_->isConnected();
}

bool TfrmFTPTransfer::UploadFiles()
{
    // All three files are checked before anything is sent, so a missing one leaves the server
    // untouched; an empty path gives the message with no name in it.
    for (const QString& file : {UploadFileHTML, UploadFilePHP, UploadFileDB}) {
        if (file.isEmpty() || !QFileInfo(file).isFile()) {
            failure_ = QStringLiteral("Die Datei %1 fehlt.").arg(file);
            IdFTPStatus(failure_);
            return false;
        }
    }
    // Relies on the login left by FTPConnect; this method does not connect.
    if (!ftp_->isConnected())
        return false;
    // HTML and PHP go in FTP ASCII mode, which lets the transfer adapt line ends; the database
    // goes in binary, byte for byte.
    const struct {
        QString path;
        FtpClient::Mode mode;
    } uploads[] = {
        {UploadFileHTML, FtpClient::Mode::Ascii},
        {UploadFilePHP, FtpClient::Mode::Ascii},
        {UploadFileDB, FtpClient::Mode::Binary},
    };
    QStringList listing;
    const bool ok = ftp_->run([&](FtpClient& ftp) {
        // Files go in table order, and the first failure stops the rest.
        for (const auto& upload : uploads) {
            if (!ftp.upload(upload.path, QFileInfo(upload.path).fileName(), upload.mode))
                return false;
        }
        // Lists the folder the uploads went into, so the result appears in the listing.
        if (!ChangeDirAndList(ftp, ftp.currentFolder(), listing))
            return false;
        ftp.quit();
        return true;
    });
    showListing(listing);
    return ok;
}

void TfrmFTPTransfer::showListing(const QStringList& lines)
{
    DirectoryListBox->clear();
    DirectoryListBox->addItems(lines);
}

void TfrmFTPTransfer::quitConnection()
{
    // quit is sent only over a live connection; otherwise nothing happens.
    if (ftp_->isConnected())
        ftp_->run([](FtpClient& ftp) {
            ftp.quit();
            return true;
        });
}

void TfrmFTPTransfer::showError(const QString& text)
{
    QString message = QStringLiteral("Fehler beim Übertragen der Datei.");
    if (!text.isEmpty())
        message += QStringLiteral("\n\n") + text;
    // The wait cursor is handled as for the success message in btUploadClick, so the box shows
    // with the normal cursor.
    QApplication::restoreOverrideCursor();
    Ask::error(this, QString(), message);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TfrmFTPTransfer::IdFTPStatus(const QString& text)
{
    DebugListBox->addItem(text);
    // Selecting the last row keeps the newest message in view.
    DebugListBox->setCurrentRow(DebugListBox->count() - 1);
    StatusBar->setPanelText(1, text);
}

void TfrmFTPTransfer::IdFTPConnected()
{
    StatusBar->setPanelText(1, QStringLiteral("Verbindung aufgebaut."));
}

void TfrmFTPTransfer::IdFTPDisconnected()
{
    StatusBar->setPanelText(1, QStringLiteral("Verbindung getrennt."));
}

void TfrmFTPTransfer::reject()
{
    if (ftp_->busy()) {
        // The running call ends at its next progress report; btUploadClick then closes.
        closeWhenStopped_ = true;
        ftp_->cancel();
        // The status list and bar show that the cancel is under way until the running call
        // returns.
        IdFTPStatus(QStringLiteral("Die Übertragung wird abgebrochen ..."));
        return;
    }
    QDialog::reject();
}
