#include "platform/system/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FolderSync {

namespace {

std::function<bool(const QString&)> testHook;

} // namespace

bool sync(const QString& folder)
{
    if (testHook)
        return testHook(folder);
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    return true; // the rename itself is written through (MOVEFILE_WRITE_THROUGH)
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#endif
}

bool syncOpen(int fd, const QString& folder)
{
    if (testHook)
        return testHook(folder);
#ifdef Q_OS_WIN
    Q_UNUSED(fd);
    Q_UNUSED(folder);
    return true;
#else
    return fd >= 0 && ::fsync(fd) == 0;
#endif
}

bool syncParentOf(const QString& path)
{
    return sync(QFileInfo(path).absolutePath());
}

QString failureText(const QString& folder)
{
    return QStringLiteral(
               "Der Ordner „%1“ kann nicht auf den Datenträger geschrieben werden; die Änderung darin "
               "ist womöglich nicht dauerhaft gespeichert.")
        .arg(QDir::toNativeSeparators(folder));
}

void setHookForTest(std::function<bool(const QString& folder)> hook)
{
    testHook = std::move(hook);
}

} // namespace FolderSync
