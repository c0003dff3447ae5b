#pragma once

#include "platform/system/FileLock.h"

#include <QString>

// Who uses a database folder. Every connection that has a table file of the folder attached
// holds the folder's presence lock shared; an operation that replaces or rewrites a table holds
// it exclusively from its first read to its last rename. So no program writes into a table file
// that is being replaced, where its saves would be lost unseen, and no table is replaced while
// another program has it open.
class PresenceLock {
  public:
    // The lock file of the folder that holds a table file.
    static QString lockFileOf(const QString& tablePath);
    static QString lockFileIn(const QString& folder);
    // Whether a file name is the lock file's (backups leave it out).
    static bool isLockFileName(const QString& fileName);

    // For using a table: waits up to waitMs while an exclusive holder works, then throws
    // EngineError TableLocked. A lock file that cannot be opened or locked (no right to it, the
    // folder away in the middle of a swap) is waited for as long, then refused with General; only
    // in a folder this user cannot write is the table used without it. A missing lock file is
    // created; one that may only be read is locked for reading.
    static PresenceLock shared(const QString& tablePath, int waitMs);
    // For replacing or rewriting a table of the folder: one attempt, no waiting. Throws
    // EngineError InUse while another program (or another connection of this one) has a table of
    // the folder open, and General when the lock file cannot be written. An operation's hold
    // covers its steps: inside it, an exclusive request of this thread for the same folder holds
    // nothing more. A connection's own exclusive hold covers nothing but itself.
    enum class Covers { Steps, Itself };
    static PresenceLock exclusive(const QString& tablePath, Covers covers = Covers::Steps);
    static PresenceLock exclusiveFolder(const QString& folder, Covers covers = Covers::Steps);

    // Whether this thread holds the folder of the table exclusively: the steps of one maintenance
    // operation then work under the hold of the whole operation.
    static bool heldExclusivelyHere(const QString& tablePath);

    PresenceLock() = default;
    ~PresenceLock();
    PresenceLock(PresenceLock&& other) noexcept;
    PresenceLock& operator=(PresenceLock&& other) noexcept;
    bool isHeld() const { return lock_.isLocked(); }
    // Whether the lock file held is still the folder's (nobody removed or replaced it since); true
    // where none is held.
    bool stillNamed() const;
    void release();
    // Releases the hold; a lock file that this hold created is removed first, while still held:
    // an operation that was refused leaves no lock file where there was none.
    void removeIfCreated();

  private:
    FileLock lock_;
    QString exclusiveFolder_; // the folder this thread holds exclusively; empty for a shared hold
};
