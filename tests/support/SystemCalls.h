#pragma once

#include <QString>

#include <functional>
#include <optional>

// The test programs' own renameat, renameat2, fsync and fcntl (SystemCalls.cpp) take the place of
// the C library's in every test program that uses one of the helpers below: each call of the
// program passes the watch set for it first. A watch may answer in the call's place (the result,
// with errno set) or let the system answer (std::nullopt). One helper at a time sets a watch, for
// its lifetime: RenameKill, RenameGate and TwoStepSwap the renames', FolderSyncFault the syncs',
// LockGate the locks'.
namespace SystemCalls {

using Answer = std::optional<int>;

struct Rename {
    int oldFolder;
    const char* oldName;
    int newFolder;
    const char* newName;
    std::optional<unsigned> flags; // renameat2's; none for renameat
};

void watchRenames(std::function<Answer(const Rename&)> watch);
void watchSyncs(std::function<Answer(int fd)> watch);
// Each request of a lock (fcntl with F_SETLK, F_SETLKW, F_OFD_SETLK or F_OFD_SETLKW, not an unlock).
void watchLocks(std::function<void(int fd)> watch);

// What an open descriptor or a name in an open folder refers to, with every link resolved.
QString pathOf(int fd);
QString pathOf(int folder, const char* name);

} // namespace SystemCalls
