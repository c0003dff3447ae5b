/*
 * Lends one FtpClient to a caller's steps through BesideRun while the calling thread keeps going,
 * and turns the client's status and connection callbacks into Qt signals. setSettings replaces the
 * client, run lends it to one set of steps at a time, and busy_ guards both.
 */
#include "platform/net/FtpTask.h"

#include "platform/net/BesideRun.h"

FtpTask::FtpTask(QObject* parent) : QObject(parent) {}

FtpTask::~FtpTask()
{
    // The callbacks are cleared before quit() so that its reports cannot emit signals from an
    // object that is being destroyed.
    if (client_) {
        client_->onStatus = nullptr;
        client_->onConnectionChanged = nullptr;
        client_->quit();
    }
}

void FtpTask::setSettings(const FtpClient::Settings& settings)
{
    // Replacing the client during a run would destroy the one that the running steps are using.
    if (busy_)
        return;
    client_ = std::make_unique<FtpClient>(settings);
    // Called on the worker thread; the signals reach the receivers through their event loop.
    client_->onStatus = [this](const QString& text) { emit status(text); };
    client_->onConnectionChanged = [this](bool on) { emit connectionChanged(on); };
}

bool FtpTask::run(const std::function<bool(FtpClient&)>& steps)
{
    // Without settings there is no client to run with.
    if (busy_ || !client_)
        return false;
    busy_ = true;
    const bool answer = BesideRun::run([&] { return steps(*client_); });
    busy_ = false;
    return answer;
}

void FtpTask::cancel()
{
    if (client_)
        client_->cancel();
}
