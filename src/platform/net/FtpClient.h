#pragma once

#include "platform/net/FtpAddress.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// A blocking FTP client over libcurl: log in, change the remote folder, list it, upload files
// and quit. One thread uses it at a time; cancel() may be called from any thread and ends the
// running call at its next progress report. User name and password go to the server only as
// login data and every path part is percent-encoded, so no text of the user becomes URL syntax.
// Every failure leaves a German text in errorText().
class FtpClient {
public:
    enum class Mode { Ascii, Binary };

    struct Settings {
        // The server as the user typed it, with or without a port (see FtpAddress).
        QString host;
        // The port when host names none.
        int port = 21;
        QString user;
        QString password;
        bool passive = true;
        int connectTimeoutMs = 20000;
        // A server that neither answers nor moves data for this long is given up.
        int stallTimeoutS = 30;
    };

    explicit FtpClient(const Settings& settings);
    ~FtpClient(); // quits an open connection
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Status texts as the calls progress ("Verbinde mit ...", "Verbunden.", ...).
    std::function<void(const QString&)> onStatus;
    // Called when the connection stands or has ended.
    std::function<void(bool connected)> onConnectionChanged;
    // Bytes sent of the file being uploaded and its size.
    std::function<void(qint64 done, qint64 total)> onProgress;

    bool connectToHost();
    bool isConnected() const { return connected_; }
    // "ftp://host:port" of the server the last connectToHost() reached or tried.
    QString serverUrl() const { return address_.url(); }
    // The folder the server placed the user in after login.
    QString loginFolder() const { return loginFolder_; }
    // The current remote folder, absolute ("/" separated).
    QString currentFolder() const { return current_; }

    // folder: absolute when it begins with "/", else relative to the current folder; an empty
    // folder is the login folder. Fails when the server refuses to enter it.
    bool changeFolder(const QString& folder);
    // Like changeFolder, but missing parts of folder are created on the way.
    bool makeFolder(const QString& folder);
    // The detailed listing of the current folder, one entry a line.
    bool list(QStringList& lines);
    // Uploads localFile into the current folder as remoteName, replacing a file of that name.
    // Every upload is checked by the size the server then reports; that of a text file may
    // differ from the local one by its line ends only.
    bool upload(const QString& localFile, const QString& remoteName, Mode mode);
    void quit();

    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    QString errorText() const { return error_; }

private:
    struct Request;
    bool enterFolder(const QString& folder, bool create);
    bool perform(Request& request);
    QByteArray folderUrl(const QString& folder) const;
    bool fail(const QString& text);
    void status(const QString& text) const;
    void setConnected(bool on);
    // False stops the running call.
    bool transferProgress(qint64 done, qint64 total);
    friend struct FtpCallbacks;

    Settings settings_;
    FtpAddress address_;
    void* curl_ = nullptr;
    bool connected_ = false;
    QString loginFolder_;
    QString current_;
    QString error_;
    std::atomic<bool> cancelled_{false};
};
