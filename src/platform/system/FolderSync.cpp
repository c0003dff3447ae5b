#include "platform/system/FolderSync.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FolderSync {

bool sync(const QString& folder)
{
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

bool syncParentOf(const QString& path)
{
    return sync(QFileInfo(path).absolutePath());
}

} // namespace FolderSync
