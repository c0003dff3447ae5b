#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

// A reference's output made as durable as ours makes its own, inside the reference's time: a
// single file as AtomicFile leaves it (the file synced, then its folder), a tree of files as
// AtomicFileBatch leaves it on a local disk (one syncfs of the file system).
namespace SyncedOutput {

inline bool syncPath(const QString& path, int mode, bool wholeFileSystem)
{
    const int fd = ::open(QFile::encodeName(path).constData(), mode | O_CLOEXEC);
    const bool synced = fd >= 0 && (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0;
    if (fd >= 0)
        ::close(fd);
    return synced;
}

inline bool file(const QString& path)
{
    return syncPath(path, O_RDONLY, false) && syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY, false);
}

inline bool tree(const QString& folder)
{
    return syncPath(folder, O_RDONLY | O_DIRECTORY, true);
}

} // namespace SyncedOutput
