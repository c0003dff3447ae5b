#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

class AtomicFileBatch;

// Writes a file through a temporary of our own beside it, renamed over the target by
// commit(), so a failed or killed write never leaves a half-written target. The
// temporary is named "<target name>.<6 letters or digits>.zbtmp". A kill leaves only
// the temporary; open() removes every temporary of that form in the target's folder
// that has not been written to for an hour (judged by the folder's own clock, so a
// shared folder on another machine counts alike). A running writer keeps writing, so
// its temporary stays; files named in any other way are never touched. Inside a batch
// (AtomicFileBatch) the batch looks for stale temporaries once per folder and publishes the
// file together with the others.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target, AtomicFileBatch* batch = nullptr);
    ~AtomicFile(); // a temporary not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Refused when the target is a folder or an existing file that is not writable.
    bool open();
    QIODevice* device() { return &file_; }
    bool write(const QByteArray& bytes);
    // Flushes, syncs and renames the temporary over the target, and syncs the folder; false
    // also when that last sync fails, though the target is replaced. The temporary takes the
    // rights of the target it replaces, or those its folder gives a new file, when it is
    // opened. In a batch it flushes and closes the complete temporary and leaves the sync and
    // the rename to the batch.
    bool commit();
    void cancel();

    QString temporaryName() const { return file_.fileName(); }
    QString errorString() const { return error_; }
    // Whether a write failed for want of room on the disk.
    bool diskFull() const;

    // Writes the whole file in one go.
    static bool writeAll(const QString& target, const QByteArray& bytes);
    // Whether the file name has the form of our temporaries.
    static bool isOurTemporary(const QString& fileName);
    // Removes our temporaries in folder last modified before now minus the safe age.
    static void removeStale(const QString& folder, const QDateTime& now, const QString& keep = {});
    // Writes an existing file's content through to the disk.
    static bool syncFile(const QString& fileName);
    // Renames from over to in one step (replacing to), written through where the system can.
    static bool replace(const QString& from, const QString& to);

private:
    bool fail(const QString& message);

    QString target_;
    AtomicFileBatch* batch_ = nullptr;
    QFile file_;
    QString error_;
    bool open_ = false;
    bool full_ = false;
};
