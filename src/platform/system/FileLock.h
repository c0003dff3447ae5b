#pragma once

#include "platform/system/FileIdentity.h"

#include <QString>

// A byte-range lock on a small lock file, shared or exclusive, of one open file description:
// two locks of one process conflict as those of two processes do, and closing another
// descriptor of the same file drops neither. Network file systems (SMB, NFS) carry these locks
// as they carry SQLite's own. The lock file itself is never removed: a process that still holds
// it open would lock a file nobody else sees.
class FileLock {
  public:
    enum class Mode { Shared, Exclusive };
    enum class Result { Locked, Busy, Unavailable };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // One attempt, without waiting. Creates the lock file when missing (with the permissions of
    // its folder, so every user of a shared folder can lock it). Busy: another holder conflicts.
    // Unavailable: the file cannot be opened as the mode needs (missing folder, read-only place
    // for an exclusive lock, missing file where it may not be created, a link or anything but a
    // regular file under its name: no link is followed on the way, see TrustedPath);
    // errorString() tells.
    Result tryLock(const QString& path, Mode mode, bool mayCreate = true);
    void unlock();
    bool isLocked() const { return handle_ >= 0; }
    QString errorString() const { return error_; }
    // After Unavailable: whether what lies under the lock file's name (a link, a socket, a folder)
    // can never be locked, so waiting for it is of no use.
    bool neverUsable() const { return neverUsable_; }
    // After Busy: whether this process itself holds a lock on the file (another window or
    // operation of the same program), so the conflict is not only with others.
    bool busyInThisProcess() const { return busyHere_; }
    // Whether the locked file is still the one its name names (nobody removed or replaced it).
    bool stillNamed() const { return isLocked() && stillNamedBy(path_); }
    // Whether this lock created its file (nobody had locked there before).
    bool created() const { return isLocked() && created_; }
    // Removes the lock file this lock created, while it still holds it, then unlocks: for an
    // operation that was refused and should leave no trace in a folder it did not make.
    bool removeIfCreated();

  private:
    Result attempt(const QString& path, Mode mode, bool mayCreate);
    bool stillNamedBy(const QString& path) const;
    void noteHeld();

    qintptr handle_ = -1;
    QString error_;
    QString path_;
    FileIdentity held_; // the locked file, as this process's locks know it
    bool busyHere_ = false;
    bool created_ = false;
    bool neverUsable_ = false;
};
