#pragma once

#include <QList>

#include "platform/system/ExternalLauncher.h"

// While it lives, nothing is launched: every request is recorded and answered
// with `result`.
class LaunchRecorder {
public:
    explicit LaunchRecorder(ExternalLauncher::Outcome result = ExternalLauncher::Result::Started)
        : result_(result)
    {
        ExternalLauncher::setHook([this](const ExternalLauncher::Request& request) {
            requests.append(request);
            return result_;
        });
    }
    ~LaunchRecorder() { ExternalLauncher::setHook({}); }
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    QList<ExternalLauncher::Request> requests;

private:
    ExternalLauncher::Outcome result_;
};
