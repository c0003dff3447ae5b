#include "platform/system/ExternalLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace {
// Programs still running after the wait limit. Destroying a QProcess would kill the
// program (and with xdg-open perhaps the opened document's viewer), so each one is
// kept until it ends by itself.
QList<QProcess*>& stillRunning()
{
    static QList<QProcess*> processes;
    return processes;
}

void keepUntilFinished(std::unique_ptr<QProcess> process)
{
    QProcess* running = process.release();
    stillRunning().append(running);
    QObject::connect(running, &QProcess::finished, running, [running] {
        stillRunning().removeOne(running);
        running->deleteLater();
    });
}

ExternalLauncher::Outcome run(const QString& name, const QStringList& arguments)
{
    using Result = ExternalLauncher::Result;
    const QString program = name.contains(QLatin1Char('/')) ? name : QStandardPaths::findExecutable(name);
    if (program.isEmpty() || !QFileInfo(program).isFile())
        return Result::NotFound;
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    if (!process->waitForStarted())
        return {Result::Failed, -1};
    if (!process->waitForFinished(ExternalLauncher::WaitLimitMs)) {
        keepUntilFinished(std::move(process));
        return Result::Started;
    }
    if (process->exitStatus() != QProcess::NormalExit)
        return {Result::Failed, -1};
    if (process->exitCode() != 0)
        return {Result::Failed, process->exitCode()};
    return Result::Started;
}

// xdg-open gets local files as paths: not every opener understands encoded file URLs.
QString openArgument(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
}
} // namespace

ExternalLauncher::Outcome ExternalLauncher::launch(const Request& request)
{
    if (request.kind == Kind::StartProgram)
        return run(request.program, request.arguments);
    return run(QStringLiteral("xdg-open"), {openArgument(request.url)});
}
