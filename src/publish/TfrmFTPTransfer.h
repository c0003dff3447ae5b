#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class FtpTask;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class StatusPanels;

// Uploads the homepage calendar's three files to the school's web server with the FTP access
// data of the open database's settings. The transfer runs beside the window, so the status
// list keeps growing and "Abbrechen" stops it. A failed transfer keeps the dialog open, with
// the error shown, for another try.
class TfrmFTPTransfer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFTPTransfer(QWidget* parent = nullptr);
    ~TfrmFTPTransfer() override;

    // Full paths of "kalender.htm", "kalender.php" and "kalender.db", set before execute().
    QString UploadFileHTML;
    QString UploadFilePHP;
    QString UploadFileDB;
    // The server's port; FTP's own unless a test server needs another.
    int FTPPort = 21;

    // Shows the dialog modally and ends the connection when it closes. Scripted: an answer
    // "Übertragen" presses that button once, then the dialog closes.
    void execute();
    // Shows the server and user of the settings; without both the upload stays disabled.
    void showAccessData();

    void btUploadClick();
    void IdFTPStatus(const QString& text);
    void IdFTPConnected();
    void IdFTPDisconnected();

    void reject() override;

    QLabel* lbHost = nullptr;
    QLabel* lbID = nullptr;
    QListWidget* DebugListBox = nullptr;
    QListWidget* DirectoryListBox = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btUpload = nullptr;
    QPushButton* btnCancel = nullptr;
    StatusPanels* StatusBar = nullptr;

private:
    bool FTPConnect();
    bool UploadFiles();
    void showListing(const QStringList& lines);
    void quitConnection();
    void showError(const QString& text);

    FtpTask* ftp_ = nullptr;
    bool closeWhenStopped_ = false;
    QString failure_; // why the last try failed before the server was asked
};
