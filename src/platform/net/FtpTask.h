#pragma once

#include "platform/net/FtpClient.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Runs the calls of an FtpClient on a worker thread while the calling thread keeps handling
// its events, so a window stays painted and its cancel button works. Status texts and the
// connection state arrive as signals in the calling thread. The client and its connection
// stay between runs.
class FtpTask : public QObject {
    Q_OBJECT
public:
    explicit FtpTask(QObject* parent = nullptr);
    ~FtpTask() override; // cancels a running call and quits the connection

    // A new client for these settings; the old connection is quit. Not while running.
    void setSettings(const FtpClient::Settings& settings);

    // Runs steps with the client and returns their answer; false at once while another run is
    // going on.
    bool run(const std::function<bool(FtpClient&)>& steps);
    bool busy() const { return busy_; }
    // Ends the running call at its next progress report.
    void cancel();

    bool isConnected() const { return client_ && client_->isConnected(); }
    QString errorText() const { return client_ ? client_->errorText() : QString(); }
    bool cancelled() const { return client_ && client_->cancelled(); }

signals:
    void status(const QString& text);
    void connectionChanged(bool connected);

private:
    std::unique_ptr<FtpClient> client_;
    bool busy_ = false;
};
