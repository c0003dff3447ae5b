#pragma once

#include <QChar>
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Uploads the reduced pictures of a local folder into a new picture folder on the school's web
// server, with the FTP access data of QXFtpObj.
class TfrmQXFTPOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXFTPOptions(QWidget* parent = nullptr);

    // Shows the access data of QXFtpObj; on " Schließen" takes the edits back (with the base
    // folder rule) and answers true. Scripted answer (form:TfrmQXFTPOptions): true closes as
    // shown, a QVariantMap keyed by edit name (texts; eFTPPassive a Boolean) is typed in first;
    // with the key "btPublish" set to true the upload runs before the dialog closes.
    bool execute(const QString& aUploadDir);

    void btPublishClick();
    // The character the folder-name edit keeps for key: "_" for the blank, the characters
    // that are special in paths and URLs, and the German umlauts and ß.
    static QChar eUploadDirKeyPress(QChar key);

    // The server's port; FTP's own unless a test server needs another.
    int FTPPort = 21;

    QLineEdit* eUploadDir = nullptr;
    QLineEdit* eFTPHost = nullptr;
    QLineEdit* eFTPSubDir = nullptr;
    QLineEdit* eFTPUserID = nullptr;
    QLineEdit* eFTPPassword = nullptr;
    QCheckBox* eFTPPassive = nullptr;
    QPushButton* btPublish = nullptr;
    QPushButton* btClose = nullptr;

private:
    void applyAnswer(const QVariantMap& answer);
    void takeAccessData();
    void uploadDirEdited(const QString& text);

    QString FUploadDir;
};
