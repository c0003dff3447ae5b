#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "support/PythonServer.h"
#include "support/TempDir.h"

// A real HTTP server (Python's http.server) on 127.0.0.1 at a free port, serving the files of
// a temporary folder and noting the path and query of every request; chosen paths redirect.
class HttpTestServer {
public:
    HttpTestServer();

    bool started() const { return server_->port() > 0; }
    int port() const { return server_->port(); }
    // The address of a file of the served folder.
    QString url(const QString& path) const;
    // Writes a file into the served folder and returns its full path.
    QString put(const QString& path, const QByteArray& content) const;
    // Answers a request for path with a redirect (302) to location, which is sent as it is.
    void redirect(const QString& path, const QString& location) const;
    // The requests so far, each as its path with query, as the client sent it.
    QStringList requests() const;
    void stop() { server_->stop(); }

private:
    TempDir root_;
    TempDir log_;
    std::unique_ptr<PythonServer> server_;
};
