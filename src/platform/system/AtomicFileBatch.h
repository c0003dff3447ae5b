#pragma once

#include "platform/system/FileIdentity.h"
#include "platform/system/FolderHandle.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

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
// name "<target>.<6 letters>.zbalt" (a hard link, or a copy where the file system has none), and
// when a rename fails the targets replaced before it get that content back (a new one is
// removed). A batch with a record folder survives a kill as well: before its first rename it
// writes down there what it is about to do (".zbbatch-<6 letters>", synced), and putBack() of a
// later run puts every target of a batch that did not end back as it was. A second name is
// only ever removed once no record needs it.
class AtomicFileBatch {
public:
    // record: the folder that holds every target replaced, where a record makes the batch whole
    // across a kill; null for a batch into a folder of the caller's own that a kill leaves unused.
    explicit AtomicFileBatch(SharedFolder record = {});
    ~AtomicFileBatch();
    AtomicFileBatch(const AtomicFileBatch&) = delete;
    AtomicFileBatch& operator=(const AtomicFileBatch&) = delete;

    // True once every target is replaced. False when the data could not be made durable or a
    // rename failed (nothing is replaced then; errorString() names the file and those put back).
    // After true, durable() is false with a warning() when the renames could not be synced.
    bool commit();
    // A file that belongs to the present content of the target named targetName only, such as its
    // journal: moved aside just before the target is replaced, put back with it, removed once every
    // file is published. Both are names in the target's folder.
    void addOldCompanion(const QString& targetName, const QString& companionName);
    // Removes the temporaries not committed yet; no target changes.
    void cancel();
    QString errorString() const { return error_; }
    bool durable() const { return warning_.isEmpty(); }
    QString warning() const { return warning_; }

    // Puts back every batch whose record lies in folder: each target it replaced gets its former
    // content again, a target it added goes, and its second names and record are removed (a second
    // name that holds anything but a regular file is none of ours and is never put back). For a
    // caller that holds the folder exclusively. The names of the targets put back; an empty list
    // when no batch was interrupted. error: what could not be put back, where its content lies.
    static QStringList putBack(const FolderHandle& folder, QString* error = nullptr);

    struct Pending {
        SharedFolder from;    // where the temporary lies
        QByteArray temporary;
        SharedFolder to;      // the target's folder
        QByteArray target;
        FileIdentity written; // the temporary as written
        QByteArray kept = {};      // the target's present content while the batch publishes; empty for a new target
        QByteArray companion = {}; // moved aside to companionKept while the batch publishes
        QByteArray companionKept = {};
    };

private:
    friend class AtomicFile;
    // fresh: the temporary just opened there, now: its time by the folder's own clock.
    void removeStaleOnce(const SharedFolder& folder, const QByteArray& fresh, const QDateTime& now);
    void add(Pending file);

    bool syncData(const std::vector<Pending>& files);
    bool syncNames(const std::vector<Pending>& files);
    bool keepTargets(std::vector<Pending>& files);
    bool writeRecord(const std::vector<Pending>& files);
    void dropRecord();
    bool publish(Pending& file);
    void putBack(const std::vector<Pending>& files, size_t replaced, const QString& failed);
    void removeKept(const std::vector<Pending>& files);

    SharedFolder record_;
    QByteArray recordName_;
    std::vector<Pending> pending_;
    QHash<QByteArray, QByteArray> companions_;
    QSet<QString> cleaned_; // folders looked at for stale temporaries
    QString error_;
    QString warning_;
};
