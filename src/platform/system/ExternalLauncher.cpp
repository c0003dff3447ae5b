#include "platform/system/ExternalLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
ExternalLauncher::Hook& hook()
{
    static ExternalLauncher::Hook h;
    return h;
}

ExternalLauncher::Result startProgram(const ExternalLauncher::Request& request)
{
    QString program = request.program;
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return ExternalLauncher::Result::NotFound;
    return QProcess::startDetached(program, request.arguments) ? ExternalLauncher::Result::Started
                                                               : ExternalLauncher::Result::Failed;
}
} // namespace

ExternalLauncher::Result ExternalLauncher::launch(const Request& request)
{
    if (hook())
        return hook()(request);
    if (request.kind == Kind::StartProgram)
        return startProgram(request);
    return QDesktopServices::openUrl(request.url) ? Result::Started : Result::Failed;
}

void ExternalLauncher::setHook(Hook h)
{
    hook() = std::move(h);
}
