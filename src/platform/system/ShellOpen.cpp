/*
 * Opens files, folders and addresses in their default applications, or starts a program, through
 * ExternalLauncher; each call answers only whether the launch started.
 */
#include "platform/system/ShellOpen.h"

#include <QFileInfo>
#include <QUrl>

#include "platform/system/ExternalLauncher.h"

namespace {
bool openLocal(const QString& path)
{
    ExternalLauncher::Request request;
    // The path is made absolute before it becomes a file: URL, so a relative name is resolved
    // against the current folder.
    request.url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return ExternalLauncher::launch(request).started();
}
} // namespace

namespace ShellOpen {

bool openFile(const QString& fileName)
{
    return openLocal(fileName);
}

bool openFolder(const QString& dir)
{
    return openLocal(dir);
}

bool openUrl(const QString& address)
{
    ExternalLauncher::Request request;
    // fromUserInput accepts plain addresses and local paths; an address that yields no valid URL
    // is refused without launching anything.
    request.url = QUrl::fromUserInput(address.trimmed());
    if (!request.url.isValid())
        return false;
    return ExternalLauncher::launch(request).started();
}

bool startProgram(const QString& program, const QStringList& arguments)
{
    ExternalLauncher::Request request;
    request.kind = ExternalLauncher::Kind::StartProgram;
    request.program = program;
    // The arguments go over as a list, each one a single argument.
    request.arguments = arguments;
    return ExternalLauncher::launch(request).started();
}

} // namespace ShellOpen
