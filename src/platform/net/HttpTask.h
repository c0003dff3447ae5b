#pragma once

#include "platform/net/HttpClient.h"

#include <QObject>

#include <functional>

// Runs the calls of an HttpClient beside the calling thread, which keeps handling its events,
// so a window stays painted and its cancel button works. Progress arrives as a signal in the
// calling thread.
class HttpTask : public QObject {
    Q_OBJECT
public:
    explicit HttpTask(QObject* parent = nullptr);
    HttpTask(const HttpClient::Settings& settings, QObject* parent);

    // Runs steps with the client and returns their answer; false at once while another run is
    // going on.
    bool run(const std::function<bool(HttpClient&)>& steps);
    bool busy() const { return busy_; }
    // Ends the running call at its next progress report.
    void cancel() { client_.cancel(); }
    bool cancelled() const { return client_.cancelled(); }
    QString errorText() const { return client_.errorText(); }

signals:
    void progress(qint64 done, qint64 total);

private:
    HttpClient client_;
    bool busy_ = false;
};
