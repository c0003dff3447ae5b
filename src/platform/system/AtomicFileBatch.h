#pragma once

#include <QHash>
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
// Until commit() no target changes; temporaries not committed go with the batch. commit()
// publishes all files or none: while it renames, each replaced target's content keeps a second
// name "<target>.zbalt" (a hard link, or a copy where the file system has none), and when a
// rename fails the targets replaced before it get that content back (a new one is removed).
class AtomicFileBatch {
public:
    AtomicFileBatch() = default;
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

    // False when the data could not be made durable or a rename failed (nothing is replaced
    // then; errorString() names the file and those put back), or when the renames could not be
    // made durable (all are replaced then).
    bool commit();
    // A file that belongs to target's present content only, such as its journal: moved aside just
    // before target is replaced, put back with it, removed once every file is published.
    void addOldCompanion(const QString& target, const QString& companion);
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
        QString kept;      // the target's present content while the batch publishes; empty for a new target
        QString companion; // moved aside to companion + ".zbalt" while the batch publishes
    };
    bool keepTargets(std::vector<Pending>& files);
    void putBack(const std::vector<Pending>& files, size_t replaced, const QString& failed);
    std::vector<Pending> pending_;
    QHash<QString, QString> companions_;
    QSet<QString> cleaned_;
    QString error_;
};
