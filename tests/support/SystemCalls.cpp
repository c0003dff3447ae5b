/*
 * Replaces renameat, renameat2, fsync and fcntl with exported functions that first consult a watch
 * and otherwise forward to the next definition found through dlsym. Each kind of call has a static
 * Slot holding at most one watch, and all slots share one mutex. A watch is copied out as a
 * shared_ptr before it runs, so it may make the call it watches, or clear its own slot, without
 * deadlock and without being destroyed mid-call. pathOf resolves descriptors through /proc/self/fd
 * for watches that compare paths.
 */
#include "support/SystemCalls.h"

#include <QDir>
#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace {

// The C library's own function of that name (the sanitizers' where they intercept it).
template <typename Function> Function next(const char* name)
{
    // RTLD_NEXT skips this program's own definition and finds the one after it; a missing symbol
    // prints its name and aborts the process.
    auto* found = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
    if (!found) {
        std::fprintf(stderr, "Systemaufruf %s nicht gefunden\n", name);
        std::abort();
    }
    return found;
}

std::mutex& watchMutex()
{
    static std::mutex mutex;
    return mutex;
}

// A watch is taken out of its slot before it runs, so it may make the call it watches itself; it
// keeps its own state (counts) from call to call.
template <typename Watch> class Slot {
  public:
    void set(Watch watch)
    {
        // Declared before guard, so it is destroyed after the mutex has been released.
        std::shared_ptr<Watch> ended; // let go of outside the lock: it may hold anything
        const std::lock_guard<std::mutex> guard(watchMutex());
        // Clearing with an empty watch is always allowed; only setting a watch while another is
        // set aborts.
        if (watch && watch_) {
            std::fprintf(stderr, "Zwei Helfer beobachten denselben Systemaufruf\n");
            std::abort();
        }
        ended = std::exchange(watch_, watch ? std::make_shared<Watch>(std::move(watch)) : nullptr);
    }
    std::shared_ptr<Watch> get() const
    {
        const std::lock_guard<std::mutex> guard(watchMutex());
        return watch_;
    }

  private:
    std::shared_ptr<Watch> watch_;
};

using RenameWatch = std::function<SystemCalls::Answer(const SystemCalls::Rename&)>;

Slot<RenameWatch>& renames()
{
    static Slot<RenameWatch> slot;
    return slot;
}

Slot<std::function<SystemCalls::Answer(int)>>& syncs()
{
    static Slot<std::function<SystemCalls::Answer(int)>> slot;
    return slot;
}

Slot<std::function<void(int)>>& locks()
{
    static Slot<std::function<void(int)>> slot;
    return slot;
}

SystemCalls::Answer watchedRename(const SystemCalls::Rename& rename)
{
    const auto watch = renames().get();
    return watch ? (*watch)(rename) : std::nullopt;
}

bool asksForLock(int command, const void* argument)
{
    const bool setting =
        command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK || command == F_OFD_SETLKW;
    // Unlocks and queries such as F_GETLK are not counted; a null argument counts as no lock.
    return setting && argument && static_cast<const struct flock*>(argument)->l_type != F_UNLCK;
}

} // namespace

namespace SystemCalls {

void watchRenames(std::function<Answer(const Rename&)> watch)
{
    renames().set(std::move(watch));
}

void watchSyncs(std::function<Answer(int fd)> watch)
{
    syncs().set(std::move(watch));
}

void watchLocks(std::function<void(int fd)> watch)
{
    locks().set(std::move(watch));
}

QString pathOf(int fd)
{
    char target[PATH_MAX];
    const ssize_t length =
        ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target, sizeof target);
    // Empty when readlink fails, for example on a closed descriptor.
    return length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
}

QString pathOf(int folder, const char* name)
{
    const QString entry = QFile::decodeName(name);
    if (entry.startsWith(QLatin1Char('/')))
        return entry;
    // A relative name is joined to the folder's resolved path, or to the current directory for
    // AT_FDCWD; a folder open on /data with "a.txt" gives "/data/a.txt".
    return (folder == AT_FDCWD ? QDir::currentPath() : pathOf(folder)) + QLatin1Char('/') + entry;
}

} // namespace SystemCalls

// Linked into the test programs in place of the C library's functions.
extern "C" {

int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName)
{
    using Function = int (*)(int, const char*, int, const char*);
    // Looked up once, on the first call, through a function-local static.
    static const auto system = next<Function>("renameat");
    // renameat passes no flags, which is how watches tell it from renameat2, even a renameat2 with
    // zero flags.
    if (const auto answer = watchedRename({oldFolder, oldName, newFolder, newName, std::nullopt}))
        return *answer;
    return system(oldFolder, oldName, newFolder, newName);
}

int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName, unsigned flags)
{
    using Function = int (*)(int, const char*, int, const char*, unsigned);
    static const auto system = next<Function>("renameat2");
    if (const auto answer = watchedRename({oldFolder, oldName, newFolder, newName, flags}))
        return *answer;
    return system(oldFolder, oldName, newFolder, newName, flags);
}

int fsync(int fd)
{
    static const auto system = next<int (*)(int)>("fsync");
    const auto watch = syncs().get();
    // The slot is read once per call; with no watch set, the call goes straight to the system.
    if (const auto answer = watch ? (*watch)(fd) : std::nullopt)
        return *answer;
    return system(fd);
}

int fcntl(int fd, int command, ...)
{
    static const auto system = next<int (*)(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    // Reading one pointer-sized argument for every command lets it be passed on unchanged, whether
    // it was an int or a pointer.
    void* argument = va_arg(arguments, void*); // as the C library reads it: an int or a pointer
    va_end(arguments);
    // The watch runs before the system call, so it can act on the file's name before the lock is
    // asked for.
    if (asksForLock(command, argument)) {
        if (const auto watch = locks().get())
            (*watch)(fd);
    }
    return system(fd, command, argument);
}

} // extern "C"
