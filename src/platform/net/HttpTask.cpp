#include "platform/net/HttpTask.h"

#include "platform/net/BesideRun.h"

HttpTask::HttpTask(QObject* parent) : HttpTask(HttpClient::Settings(), parent) {}

HttpTask::HttpTask(const HttpClient::Settings& settings, QObject* parent) : QObject(parent), client_(settings)
{
    // Called on the worker thread; the signal reaches the receivers through their event loop.
    client_.onProgress = [this](qint64 done, qint64 total) { emit progress(done, total); };
}

bool HttpTask::run(const std::function<bool(HttpClient&)>& steps)
{
    if (busy_)
        return false;
    busy_ = true;
    client_.clearCancel();
    const bool answer = BesideRun::run([&] { return steps(client_); });
    busy_ = false;
    return answer;
}
