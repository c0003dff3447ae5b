#pragma once

#include <QString>

// The FTP access data of the picture upload. Server, remote base folder and passive mode are
// kept in the user's settings below the program's key, sub-key "FTP"; user name and password
// live in memory only.
class TQXFtp {
public:
    bool MSaveData = true;
    QString DataFile;
    QString HTTP;
    QString FTPHost;
    QString FTPSubDir;
    QString FTPUserID;
    QString FTPPassword;
    bool FTPPassive = true;

    void LoadData();
    void SaveData() const;

    // Runs the upload dialog for the local folder aUploadDir; on OK the settings are saved.
    // port: the server's port, FTP's own unless a test server needs another.
    void DLGFTPOptions(const QString& aUploadDir, int port = 21);

    // The remote base folder as the upload uses it: "/" in front when it holds no "/" at all,
    // and a closing "/": "" gives "/", "bilder" "/bilder/", "web/bilder" "web/bilder/".
    static QString BaseFolder(const QString& folder);
};

// The one settings object; QXFtpInitialization creates it, QXFtpFinalization frees it.
extern TQXFtp* QXFtpObj;
void QXFtpInitialization();
void QXFtpFinalization();
