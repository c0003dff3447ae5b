#pragma once

#include "platform/archive/ZipEntry.h"
#include "platform/system/FolderHandle.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class AtomicFile;
class AtomicFileBatch;
class QFileInfo;
class QIODevice;
struct zip;

// Progress of a run: the entry being written, extracted or tested, and the share
// of the whole run done, both in percent (0..100).
struct ZipProgress {
    QString entryName;
    int filePercent = 0;
    int overallPercent = 0;
};

// A ZIP archive over libzip, either written anew or read.
//
// Writing: create(), setComment(), addFile() for each file, close(). The files are
// read only by close(), which writes the archive through a temporary file of our own
// (AtomicFile): a failed or cancelled run leaves no archive and an older file of that
// name unchanged, and a killed one a temporary that a later write there removes. Zip64
// records are written only where sizes, offsets or counts need them.
//
// Reading: open(), entries(), extractAll() below a base folder, test(). An entry is
// never written outside the base folder: names with "..", absolute paths, drive
// letters or "\" tricks, symbolic links in the archive and existing links below the
// base folder are refused and listed in problems(); the other entries
// are still extracted. A damaged entry is not written (an older file stays) and is
// listed too. The files are replaced together at the end, each only with its complete
// content, which is on the disk by then (AtomicFileBatch); a cancelled run replaces none.
//
// Every failure leaves a German message in errorString().
class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive(); // an archive still being written is discarded
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // A new archive; written by close(), replacing a file of that name.
    bool create(const QString& fileName);
    // An existing archive, for reading.
    bool open(const QString& fileName);
    bool isOpen() const { return zip_ != nullptr; }
    bool isWriting() const { return zip_ != nullptr && writing_; }
    const QString& fileName() const { return fileName_; }

    // The archive comment: as read by open(), or to be written by close().
    const QString& comment() const { return comment_; }
    void setComment(const QString& comment) { comment_ = comment; }
    // 0 stores the files, 1..9 deflate; 6 at first.
    void setCompressionLevel(int level);

    // The file will be stored under storedName ("\" counts as "/"); it must be a
    // relative path without "..". Refused when the name is already in the archive.
    // level: 0 stores the file, 1..9 deflate it; -1 takes the archive's level.
    bool addFile(const QString& sourceFile, const QString& storedName, int level = -1);
    // Writes an archive being written (an archive without entries is not written,
    // a file of that name stays) or closes one being read.
    bool close();
    // Closes without writing anything.
    void discard();

    QList<ZipEntry> entries() const;
    // Extracts every entry with its folders below baseFolder (created when missing);
    // existing files are replaced. False when an entry was refused or damaged, or on cancel.
    // Linear in the number of entries: no folder is listed once per entry. Below the base
    // everything is done by handle: no link is followed, so nothing lands outside it.
    bool extractAll(const QString& baseFolder);
    bool extractAll(const SharedFolder& base);
    // Reads every entry and checks its CRC; false when an entry is damaged, or on cancel.
    bool test();

    // Called while a run progresses; answering false cancels it.
    std::function<bool(const ZipProgress&)> onProgress;

    const QString& errorString() const { return error_; }
    // After a close() that wrote the archive: a warning when its folder could not be synced.
    const QString& warning() const { return warning_; }
    // Entries refused, damaged or not written by the last extractAll() or test(),
    // each as "„name“: reason".
    const QStringList& problems() const { return problems_; }
    bool wasCancelled() const { return cancelled_; }

private:
    enum class ReadResult { Ok, Damaged, WriteFailed, Cancelled };

    bool fail(const QString& message);
    bool requireReadable();
    void startRun(qint64 totalBytes);
    bool finishRun(const QString& heading);
    bool reportProgress(const QString& name, qint64 done, qint64 size);
    void refuse(const ZipEntry& entry, const QString& reason);
    struct Extraction;
    SharedFolder prepareFolder(const ZipEntry& entry, const QString& relative, Extraction& run);
    void extractEntry(const ZipEntry& entry, Extraction& run);
    void extractFile(const ZipEntry& entry, const SharedFolder& folder, const QString& name, AtomicFileBatch& batch);
    ReadResult readEntry(const ZipEntry& entry, AtomicFile* out, int* zipError);
    bool writeArchive();

    zip* zip_ = nullptr;
    bool writing_ = false;
    QString fileName_;
    QString comment_;
    int level_ = 6;
    qint64 addedBytes_ = 0;

    qint64 totalBytes_ = 0;
    qint64 finishedBytes_ = 0;
    QString lastName_;
    int lastFilePercent_ = -1;
    int lastOverallPercent_ = -1;

    QString error_;
    QString warning_;
    QString sourceError_;
    QStringList problems_;
    bool cancelled_ = false;
};
