#pragma once

#include "platform/system/FileIdentity.h"
#include "platform/system/FolderHandle.h"

#include <QDateTime>
#include <QFile>
#include <QString>

class AtomicFileBatch;

// Writes a file through a temporary of our own beside it, renamed over the target by
// commit(), so a failed or killed write never leaves a half-written target. The target's folder
// is opened once (TrustedPath: no link another user may have put on the way is followed) and
// everything after is done by handle. The temporary, "<target name>.<6 letters or digits>.zbtmp",
// is created exclusively and never through a link, and is renamed only while its name still
// holds the file written. A kill leaves only the temporary; open() removes every temporary of
// that form in the folder that has not been written to for an hour (judged by the folder's own
// clock, so a shared folder on another machine counts alike). A running writer keeps writing, so
// its temporary stays; files named in any other way are never touched. Inside a batch
// (AtomicFileBatch) the batch looks for stale temporaries once per folder and publishes the
// file together with the others.
class AtomicFile {
public:
    // A target that is a symbolic link is refused: in data, database and backup folders another
    // user may have put it there.
    explicit AtomicFile(const QString& target, AtomicFileBatch* batch = nullptr);
    // The file name in an open folder; the temporary goes to work when given (a folder of our
    // own on the same file system), else beside the target.
    AtomicFile(SharedFolder folder, const QString& name, AtomicFileBatch* batch = nullptr, SharedFolder work = {});
    ~AtomicFile(); // a temporary not committed is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Refused when the target is a folder, a link, no regular file or an existing file that is
    // not writable.
    bool open();
    QIODevice* device() { return &file_; }
    bool write(const QByteArray& bytes);
    // Flushes, syncs and renames the temporary over the target, then syncs the folder: true once
    // the target is replaced. A folder that could not be synced leaves durable() false and a
    // warning(): the new content is there, but a power cut may still undo the rename. The
    // temporary takes the rights of the target it replaces, or those its folder gives a new file,
    // when it is opened. In a batch it flushes and closes the complete temporary and leaves the
    // sync and the rename to the batch.
    bool commit();
    void cancel();

    // The temporary's path, for a program that must open it by name (SQLite).
    QString temporaryName() const;
    QString target() const;
    QString errorString() const { return error_; }
    bool durable() const { return warning_.isEmpty(); }
    QString warning() const { return warning_; }
    // Whether a write failed for want of room on the disk.
    bool diskFull() const;

    // Writes the whole file in one go.
    static bool writeAll(const QString& target, const QByteArray& bytes);
    // Whether the file name has the form of our temporaries.
    static bool isOurTemporary(const QString& fileName);
    // Removes our temporaries in the open folder last modified before now minus the safe age.
    static void removeStale(const FolderHandle& folder, const QDateTime& now, const QByteArray& keep = {});

private:
    // Qt takes a short write for no error; the system's reason is kept, so a full disk is told
    // whoever writes through device().
    class File : public QFile {
      public:
        int lastError = 0;

      protected:
        qint64 writeData(const char* data, qint64 length) override;
    };

    bool fail(const QString& message);
    bool failWithSystemError(const QString& message, int error);
    bool resolveFolder();
    bool checkTarget();
    bool createTemporary();
    void removeTemporary();

    QString path_;
    SharedFolder folder_;
    QByteArray name_;
    SharedFolder work_;
    AtomicFileBatch* batch_ = nullptr;
    File file_;
    QByteArray temporary_;
    FileIdentity written_;
    QString error_;
    QString warning_;
    bool open_ = false;
    bool full_ = false;
};
