#pragma once

#include <QSet>
#include <QString>

#include <vector>

// Many files written through AtomicFile and published together, in time linear in their
// number. Stale temporaries are looked for once per folder, not once per file. A file
// committed into the batch stays a complete, closed temporary; commit() then makes every
// temporary durable in one step, renames each over its target and makes the renames durable
// in one more step. One step is one syncfs per file system on a local Linux file system (it
// writes back and waits for all data and metadata there, and reports write-back errors); on a
// network share and elsewhere it is one pass of syncs over the files and then their folders.
// So a target is only ever replaced by content that is on the disk, as a single AtomicFile
// does it, without a sync of its own per file on a local disk.
// Until commit() no target changes; temporaries not committed go with the batch.
class AtomicFileBatch {
public:
    AtomicFileBatch() = default;
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

    // False when the data could not be made durable (nothing is replaced then) or a rename
    // failed (the files before it are replaced); errorString() says which file.
    bool commit();
    // Removes the temporaries not committed yet; no target changes.
    void cancel();
    QString errorString() const { return error_; }

private:
    friend class AtomicFile;
    // fresh: the temporary just opened there, whose time is the folder's own clock.
    void removeStaleOnce(const QString& folder, const QString& fresh);
    void add(const QString& temporary, const QString& target);

    struct Pending {
        QString temporary;
        QString target;
    };
    std::vector<Pending> pending_;
    QSet<QString> cleaned_;
    QString error_;
};
