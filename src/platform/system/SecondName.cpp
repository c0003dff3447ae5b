/*
 * Gives a file in an open folder a second name, first by linkat and otherwise by copying its bytes
 * into a freshly created file and taking over the original's rights.
 */
#include "platform/system/SecondName.h"

#include "platform/system/FileRights.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace SecondName {

namespace {

bool copyInto(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        // End of input: the copy counts only once fsync has put it on disk.
        if (n == 0)
            return ::fsync(to) == 0;
        // A short write counts as a failure, like a failed read.
        if (n < 0 || ::write(to, buffer, size_t(n)) != n)
            return false;
    }
}

} // namespace

bool make(int folder, const QByteArray& file, const QByteArray& name)
{
    if (::linkat(folder, file.constData(), folder, name.constData(), 0) == 0)
        return true;
    // A taken name is not overwritten and not copied around; any other link error falls through to
    // the copy.
    if (errno == EEXIST)
        return false;
    const int in = ::openat(folder, file.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL refuses an existing name and O_NOFOLLOW a symbolic link; the copy is made readable by
    // the owner only until the rights are taken over.
    const int out = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool copied = out >= 0 && copyInto(in, out) && FileRights::takeOverAt(out, folder, file).isEmpty();
    // errno is saved before close and unlinkat, which may change it, and restored so the caller
    // sees the failing step's error.
    const int error = errno;
    ::close(in);
    if (out >= 0)
        ::close(out);
    // A half-made copy is removed, so a failure leaves no second name behind.
    if (!copied && out >= 0)
        ::unlinkat(folder, name.constData(), 0);
    errno = error;
    return copied;
}

} // namespace SecondName
