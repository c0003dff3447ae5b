#pragma once

#include <QString>

#include <memory>

#include "support/PythonServer.h"
#include "support/TempDir.h"

// A real FTP server (pyftpdlib) on 127.0.0.1 (or another local address) at a free port, serving
// a temporary home folder to one user. The user logs in to the folder "/login" of that home, so
// a relative and an absolute remote folder lead to different places. With a throttle the server
// reads uploads at that many bytes a second, so a test can cancel one while it runs. With a
// fault the server mishandles the upload of one file name.
class FtpTestServer {
public:
    static constexpr const char* User = "lehrer";
    static constexpr const char* Password = "geheim&1";

    enum class Fault {
        None,
        KeepsHalf, // stores only the first half of the upload, yet replies 226
        Refuses,   // replies 550 to its STOR
    };

    explicit FtpTestServer(int throttleBytesPerSecond = 0, Fault fault = Fault::None, const QString& faultyFile = {},
                           const QString& address = QStringLiteral("127.0.0.1"));
    ~FtpTestServer();

    bool started() const { return port() > 0; }
    int port() const { return server_->port(); }
    // The server's root folder; ends in "/".
    QString home() const { return home_.path(); }
    QByteArray fileContent(const QString& relativePath) const;
    void stop();

private:
    TempDir home_;
    std::unique_ptr<PythonServer> server_;
};
