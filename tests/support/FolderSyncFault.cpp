/*
 * Installs a hook on folder syncs for the object's lifetime. The destructor installs an empty hook
 * to end it.
 */
#include "support/FolderSyncFault.h"

#include "support/SystemCalls.h"

#include <cerrno>

#include <sys/stat.h>

FolderSyncFault::FolderSyncFault(std::function<bool(const QString& folder)> answer)
{
    SystemCalls::watchSyncs([answer = std::move(answer)](int fd) -> SystemCalls::Answer {
        struct stat info {};
        // Files, folders fstat cannot inspect, and folders that answer accepts go on to the real
        // sync.
        if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || (answer && answer(SystemCalls::pathOf(fd))))
            return std::nullopt;
        errno = EIO;
        return -1;
    });
}

FolderSyncFault::~FolderSyncFault()
{
    SystemCalls::watchSyncs({});
}
