#pragma once

#include "platform/net/FtpClient.h"

#include <QString>
#include <QStringList>

class QWidget;

// Uploads files into one folder on an FTP server, creating that folder, while the progress
// window shows how far it is. Every file goes in binary and must arrive whole.
class PictureUpload {
public:
    enum class Result { Done, ConnectFailed, TransferFailed, Cancelled };

    // targetFolder: absolute when it begins with "/", else below the login folder.
    PictureUpload(const FtpClient::Settings& access, const QString& targetFolder, const QStringList& files)
        : access_(access), targetFolder_(targetFolder), files_(files)
    {
    }

    Result run(QWidget* parent);
    // Why the upload failed, as the FTP client put it.
    QString errorText() const { return error_; }

private:
    FtpClient::Settings access_;
    QString targetFolder_;
    QStringList files_;
    QString error_;
};
