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
    // EngineError TableLocked. Where the lock file cannot be had (a read-only folder without one,
    // a missing folder) the table is used without it: nobody can replace a table there.
    // mayCreate: a missing lock file is created (not for a table only read).
    static PresenceLock shared(const QString& tablePath, int waitMs, bool mayCreate = true);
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
    void release();

  private:
    FileLock lock_;
    QString exclusiveFolder_; // the folder this thread holds exclusively; empty for a shared hold
};
