/*
 * Sets a lock watch that runs the call when a locked descriptor resolves to the target path; the
 * destructor clears the watch.
 */
#include "support/LockGate.h"

#include "support/SystemCalls.h"

#include <QFileInfo>

LockGate::LockGate(const QString& path, std::function<void()> call)
{
    // The target is made canonical once, here, so it can be compared with pathOf's fully resolved
    // form.
    SystemCalls::watchLocks([path = QFileInfo(path).canonicalFilePath(), call = std::move(call)](int fd) {
        if (SystemCalls::pathOf(fd) == path)
            call();
    });
}

LockGate::~LockGate()
{
    SystemCalls::watchLocks({});
}
