/*
 * Wraps a libzip handle that is either being written or being read, and tells every failure in
 * German through errorString(). Writing is create(), then addFile() for each file, then close():
 * addFile only registers a ZipFileSource, and the files are read when writeArchive calls
 * zip_close, which reports progress through callbacks that capture this object. Reading is open()
 * and then entries(), extractAll() or test(). Each run calls startRun first, which resets the
 * cancel flag, the problem list and the progress counters, and finishRun last, which turns a
 * cancel or the collected problems into one message. Extraction opens each folder below the base
 * by handle, never following a link, and gives every file to one AtomicFileBatch that is committed
 * only when the run was not cancelled.
 */
#include "platform/archive/ZipArchive.h"

#include "platform/archive/ZipEntryPath.h"
#include "platform/archive/ZipErrorText.h"
#include "platform/archive/ZipFileSource.h"
#include "platform/archive/ZipNames.h"
#include "platform/archive/ZipOutputSource.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/AtomicFileBatch.h"
#include "platform/system/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both masks are the POSIX file-type bits of st_mode (S_IFMT and S_IFLNK), compared against the
// upper 16 bits of a Unix entry's external attributes.
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixSymlink = 0120000;
// Size of the read buffer readEntry reuses for every chunk, 64 KiB.
constexpr qint64 kChunk = 64 * 1024;

QByteArray nativePath(const QString& fileName)
{
#ifdef Q_OS_WIN
    return fileName.toUtf8(); // libzip takes UTF-8 names on Windows
#else
    return QFile::encodeName(fileName);
#endif
}

// The libzip code of the archive's most recent failure; read it before discard(), which frees the
// handle.
int errorCode(zip* archive)
{
    return zip_error_code_zip(zip_get_error(archive));
}

// A total of zero or less counts as finished, so empty entries report 100. done is capped at
// total, so the result stays within 0..100; for example done 30 of total 40 gives 75.
int percent(qint64 done, qint64 total)
{
    if (total <= 0)
        return 100;
    return qRound(100.0 * static_cast<double>(qMin(done, total)) / static_cast<double>(total));
}

// Sum of the declared uncompressed sizes, directories included; this is the denominator of the
// overall percent for extractAll and test.
qint64 totalSize(const QList<ZipEntry>& entries)
{
    qint64 total = 0;
    for (const ZipEntry& entry : entries)
        total += entry.size;
    return total;
}

// Wraps a name in German quotation marks; every message uses it.
QString quoted(const QString& text)
{
    return QStringLiteral("„%1“").arg(text);
}

// The owner's write bit, set on the file itself and never through a link.
void makeWritable(int folder, const QByteArray& name)
{
    // O_NOFOLLOW makes the open fail on a link and O_NONBLOCK keeps a FIFO from blocking it. Only
    // a regular file is changed, and it keeps its permission bits with S_IWUSR added. Any failure
    // is silently ignored.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(fd, (info.st_mode & 07777) | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
}

// With a Unix host the upper 16 bits hold st_mode. For example attributes 0xA1FF0000 shift to
// 0120777, and masking gives 0120000, so the entry is a link. If the attributes cannot be read,
// the entry does not count as a link.
bool isUnixSymlink(zip* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixSymlink;
}

} // namespace

// One run of extractAll: the files published together at its end, and the folder the last entry
// went to, opened once for the entries that follow it there.
struct ZipArchive::Extraction {
    // Every relative path of the run is opened starting from this handle.
    SharedFolder base;
    AtomicFileBatch batch; // a cancelled run replaces nothing
    // Relative path of the cached handle in last; the empty string stands for the base itself.
    QString lastFolder;
    SharedFolder last;
};

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive()
{
    discard();
}

// Stores the message and returns false, so callers can end with return fail(...).
bool ZipArchive::fail(const QString& message)
{
    error_ = message;
    return false;
}

// zip_discard frees the handle without writing anything. Clearing writing_ makes isWriting() false
// again.
void ZipArchive::discard()
{
    if (zip_)
        zip_discard(zip_);
    zip_ = nullptr;
    writing_ = false;
}

// Resets the state a previous create() or open() left behind, so an object can be reused. The
// folder check comes first to give a clearer message than libzip would.
bool ZipArchive::create(const QString& fileName)
{
    discard();
    error_.clear();
    fileName_ = fileName;
    comment_.clear();
    addedBytes_ = 0;
    if (!QFileInfo(fileName).absoluteDir().exists())
        return fail(QStringLiteral("Das Archiv %1 kann nicht angelegt werden: Der Ordner existiert nicht.")
                        .arg(quoted(fileName)));
    zip_error_t error;
    zip_error_init(&error);
    warning_.clear();
    zip_source_t* output = ZipOutputSource::create(
        fileName, &error, [this](const QString& warning) { warning_ = warning; },
        [this](const QString& reason) { sourceError_ = reason; });
    if (output) {
        zip_ = zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, &error);
        // If zip_open_from_source fails, the source is still the caller's and is freed here.
        if (!zip_)
            zip_source_free(output);
    }
    // The same error struct is filled either by the source factory or by zip_open_from_source,
    // whichever step failed.
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!zip_)
        return fail(QStringLiteral("Das Archiv %1 kann nicht angelegt werden: %2.")
                        .arg(quoted(fileName), ZipErrorText::describe(code)));
    // From here close() writes the archive, and requireReadable() refuses to read it.
    writing_ = true;
    return true;
}

bool ZipArchive::open(const QString& fileName)
{
    discard();
    error_.clear();
    fileName_ = fileName;
    comment_.clear();
    int code = ZIP_ER_OK;
    // ZIP_RDONLY opens the archive for reading only; the switch below gives missing, malformed and
    // other failures their own message.
    zip_ = zip_open(nativePath(fileName).constData(), ZIP_RDONLY, &code);
    if (!zip_) {
        switch (code) {
        case ZIP_ER_NOENT:
            return fail(QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(quoted(fileName)));
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_EOF:
            return fail(QStringLiteral("Die Datei %1 ist kein gültiges ZIP-Archiv oder ist beschädigt.")
                            .arg(quoted(fileName)));
        default:
            return fail(QStringLiteral("Das Archiv %1 kann nicht geöffnet werden: %2.")
                            .arg(quoted(fileName), ZipErrorText::describe(code)));
        }
    }
    int length = 0;
    // The comment is fetched as raw bytes and decoded by ZipNames; a missing or empty comment
    // leaves comment_ cleared.
    const char* comment = zip_get_archive_comment(zip_, &length, ZIP_FL_ENC_RAW);
    if (comment && length > 0)
        comment_ = ZipNames::decodeComment(QByteArray(comment, length));
    return true;
}

void ZipArchive::setCompressionLevel(int level)
{
    // Out-of-range levels are clamped: 12 becomes 9 and -3 becomes 0.
    level_ = qBound(0, level, 9);
}

bool ZipArchive::addFile(const QString& sourceFile, const QString& storedName, int level)
{
    if (!isWriting())
        return fail(QStringLiteral("Das Archiv ist nicht zum Schreiben geöffnet."));
    // A name that ZipEntryPath::relative rejects comes back empty and is refused together with
    // folder names.
    const QString name = ZipEntryPath::relative(storedName);
    if (name.isEmpty() || ZipEntryPath::isDirectory(storedName))
        return fail(QStringLiteral("%1 ist kein zulässiger Name für eine Datei im Archiv.").arg(quoted(storedName)));
    struct stat info {};
    if (!TrustedPath::statOf(sourceFile, &info))
        return fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(quoted(sourceFile)));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("Die Datei %1 ist keine gewöhnliche Datei (etwa eine symbolische Verknüpfung) und "
                                   "wird nicht gesichert.")
                        .arg(quoted(sourceFile)));

    // The source is read only during zip_close, so these callbacks run then. finished adds each
    // file's bytes to finishedBytes_ so the overall percent moves on across files, and failed
    // keeps the reason for writeArchive's message.
    ZipFileSource::Callbacks callbacks;
    const qint64 size = info.st_size;
    callbacks.progress = [this, name, size](qint64 done) { return reportProgress(name, done, size); };
    callbacks.finished = [this](qint64 done) { finishedBytes_ += done; };
    callbacks.failed = [this](const QString& message) { sourceError_ = message; };
    zip_source* source = ZipFileSource::create(zip_, sourceFile, std::move(callbacks));
    if (!source)
        return fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(quoted(sourceFile)));

    // The flag matches the encoding ZipNames chose for the name's bytes, UTF-8 or CP437.
    const ZipNames::Encoded encoded = ZipNames::encodeName(name);
    const zip_int64_t index = zip_file_add(zip_, encoded.bytes.constData(), source,
                                           encoded.utf8 ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437);
    if (index < 0) {
        const int code = errorCode(zip_);
        // When zip_file_add fails it has not taken the source, so the source is freed here.
        zip_source_free(source);
        if (code == ZIP_ER_EXISTS)
            return fail(QStringLiteral("Der Eintrag %1 ist im Archiv bereits vorhanden.").arg(quoted(name)));
        return fail(QStringLiteral("Die Datei %1 kann nicht in das Archiv aufgenommen werden: %2.")
                        .arg(quoted(sourceFile), ZipErrorText::describe(code)));
    }
    // Any negative level takes the archive's level. 0 stores the file and 1..9 deflate it; for
    // example level 3 deflates at 3, while -1 with an archive level of 0 stores it.
    const int used = level < 0 ? level_ : qBound(0, level, 9);
    const zip_int32_t method = used == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), method, static_cast<zip_uint32_t>(used));
    // The size from stat is added up here; writeArchive uses the total as its progress
    // denominator.
    addedBytes_ += size;
    return true;
}

// With nothing open this returns true. An archive being read is only discarded; only one being
// written is written.
bool ZipArchive::close()
{
    if (!zip_)
        return true;
    if (!writing_) {
        discard();
        return true;
    }
    return writeArchive();
}

bool ZipArchive::writeArchive()
{
    // The run starts before zip_close because that call reads the sources and reports their
    // progress. sourceError_ is cleared so that only reasons from this write are reported.
    startRun(addedBytes_);
    sourceError_.clear();
    // An archive without entries is discarded, so no file is created and an existing one is not
    // touched.
    if (zip_get_num_entries(zip_, 0) == 0) {
        discard();
        return true;
    }
    const QByteArray comment = comment_.toUtf8();
    // The ZIP comment length field has 16 bits, so the comment is capped at 0xFFFF bytes.
    if (zip_set_archive_comment(zip_, comment.constData(), static_cast<zip_uint16_t>(qMin(comment.size(), 0xFFFF))) != 0) {
        discard();
        return fail(QStringLiteral("Der Kommentar des Archivs %1 kann nicht gespeichert werden.").arg(quoted(fileName_)));
    }
    // A successful zip_close frees the handle itself, so zip_ is only reset here.
    if (zip_close(zip_) == 0) {
        zip_ = nullptr;
        writing_ = false;
        return true;
    }
    // Both codes are read before discard() frees the handle that holds them.
    const int code = errorCode(zip_);
    const int systemCode = zip_error_code_system(zip_get_error(zip_));
    discard();
    // A cancel takes precedence; otherwise the source's own reason is used before libzip's generic
    // code.
    if (cancelled_)
        return fail(QStringLiteral("Das Archiv %1 wurde nicht geschrieben: Der Vorgang wurde abgebrochen.")
                        .arg(quoted(fileName_)));
    const QString why =
        sourceError_.isEmpty() ? ZipErrorText::describe(code, systemCode) + QLatin1Char('.') : sourceError_;
    return fail(QStringLiteral("Das Archiv %1 kann nicht geschrieben werden: %2").arg(quoted(fileName_), why));
}

// Entries whose stat fails or carries no name are skipped, so the list may have gaps. index keeps
// the libzip position so readEntry can open the entry later. Backslashes become slashes before the
// path checks, and fields without a valid flag keep ZipEntry's defaults.
QList<ZipEntry> ZipArchive::entries() const
{
    QList<ZipEntry> list;
    if (!zip_)
        return list;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(zip_, index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            continue;
        ZipEntry entry;
        entry.index = static_cast<int>(i);
        const QByteArray raw(st.name);
        entry.name = ZipNames::decodeName(raw).replace(QLatin1Char('\\'), QLatin1Char('/'));
        entry.isDirectory = ZipEntryPath::isDirectory(entry.name);
        entry.isSymlink = isUnixSymlink(zip_, index);
        if (st.valid & ZIP_STAT_SIZE)
            entry.size = static_cast<qint64>(st.size);
        if (st.valid & ZIP_STAT_COMP_SIZE)
            entry.compressedSize = static_cast<qint64>(st.comp_size);
        if (st.valid & ZIP_STAT_CRC)
            entry.crc = st.crc;
        if (st.valid & ZIP_STAT_MTIME)
            entry.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.mtime));
        list << entry;
    }
    return list;
}

// Only an open archive that is not being written can be read.
bool ZipArchive::requireReadable()
{
    if (zip_ && !writing_)
        return true;
    return fail(QStringLiteral("Das Archiv ist nicht zum Lesen geöffnet."));
}

// The -1 values make sure the first progress report of a run always reaches onProgress.
void ZipArchive::startRun(qint64 totalBytes)
{
    error_.clear();
    problems_.clear();
    cancelled_ = false;
    totalBytes_ = totalBytes;
    finishedBytes_ = 0;
    lastName_.clear();
    lastFilePercent_ = -1;
    lastOverallPercent_ = -1;
}

// A cancel is reported before any problems, which are joined one per line under the heading.
bool ZipArchive::finishRun(const QString& heading)
{
    if (cancelled_)
        return fail(QStringLiteral("Der Vorgang wurde abgebrochen."));
    if (!problems_.isEmpty())
        return fail(heading + QLatin1Char('\n') + problems_.join(QLatin1Char('\n')));
    return true;
}

// After a cancel it keeps answering false, so the reader or source stops. onProgress is called
// only when the name or one of the percents changes, which keeps per-chunk calls from flooding it.
// For example with 100 bytes finished, 50 of a 100-byte entry done and a total of 400, the file is
// at 50 and the whole run at qRound(37.5) = 38.
bool ZipArchive::reportProgress(const QString& name, qint64 done, qint64 size)
{
    if (cancelled_)
        return false;
    if (!onProgress)
        return true;
    const int filePercent = percent(done, size);
    const int overallPercent = percent(finishedBytes_ + qMin(done, size), totalBytes_);
    if (name == lastName_ && filePercent == lastFilePercent_ && overallPercent == lastOverallPercent_)
        return true;
    lastName_ = name;
    lastFilePercent_ = filePercent;
    lastOverallPercent_ = overallPercent;
    if (!onProgress(ZipProgress{name, filePercent, overallPercent}))
        cancelled_ = true;
    return !cancelled_;
}

// Only records the problem; the run goes on with the next entry.
void ZipArchive::refuse(const ZipEntry& entry, const QString& reason)
{
    problems_ << QStringLiteral("%1: %2").arg(quoted(entry.name), reason);
}

bool ZipArchive::extractAll(const QString& baseFolder)
{
    if (!requireReadable())
        return false;
    // An empty name is refused. The base itself is opened with Follow, so it may be a link; only
    // the paths below it are opened without following links.
    if (baseFolder.isEmpty() || !QDir().mkpath(baseFolder))
        return fail(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(quoted(baseFolder)));
    auto base = std::make_shared<FolderHandle>(FolderHandle::open(baseFolder, FolderHandle::Last::Follow));
    if (!base->isValid())
        return fail(base->errorString());
    return extractAll(base);
}

bool ZipArchive::extractAll(const SharedFolder& base)
{
    if (!requireReadable())
        return false;
    // finishedBytes_ advances after every entry, refused ones too, so the overall percent still
    // reaches 100. The batch is committed only when the run was not cancelled, and a failed commit
    // becomes a problem.
    const QList<ZipEntry> list = entries();
    startRun(totalSize(list));
    Extraction run;
    run.base = base;
    for (const ZipEntry& entry : list) {
        extractEntry(entry, run);
        if (cancelled_)
            break;
        finishedBytes_ += entry.size;
    }
    if (!cancelled_ && !run.batch.commit())
        problems_ << run.batch.errorString();
    return finishRun(QStringLiteral("Das Archiv %1 wurde nicht vollständig entpackt:").arg(quoted(fileName_)));
}

// The folder below the base, each part opened below the one before and made where missing, never
// through a link; null (the entry refused) where that cannot be.
SharedFolder ZipArchive::prepareFolder(const ZipEntry& entry, const QString& relative, Extraction& run)
{
    // Consecutive entries in the same folder reuse the cached handle instead of opening the path
    // again.
    if (run.last && relative == run.lastFolder)
        return run.last;
    SharedFolder folder = run.base;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        FolderHandle below = folder->openBelow(part);
        // A missing part is created; EEXIST then means it appeared in the meantime and is opened
        // again. ELOOP or ENOTDIR means a link or a file sits in the path.
        if (!below.isValid() && below.errorCode() == ENOENT)
            below = folder->makeBelow(part, 0777);
        if (!below.isValid() && below.errorCode() == EEXIST)
            below = folder->openBelow(part); // made by a concurrent run meanwhile
        if (!below.isValid()) {
            const bool link = below.errorCode() == ELOOP || below.errorCode() == ENOTDIR;
            refuse(entry, link ? QStringLiteral("der Zielpfad führt über eine Verknüpfung oder eine Datei aus dem "
                                                "Zielordner hinaus, nicht entpackt")
                               : QStringLiteral("der Ordner kann nicht angelegt werden"));
            return {};
        }
        folder = std::make_shared<FolderHandle>(std::move(below));
    }
    // The cache is updated only when the whole path opened.
    run.lastFolder = relative;
    run.last = folder;
    return folder;
}

// Checks run in order: links in the archive are refused first. An empty relative path is skipped
// when it names the base (".") and otherwise means the entry would leave the base. Directory
// entries only create their folders. For files, "a/b/c.txt" splits into folder "a/b" and name
// "c.txt", and a name without a slash goes straight into the base.
void ZipArchive::extractEntry(const ZipEntry& entry, Extraction& run)
{
    if (entry.isSymlink)
        return refuse(entry, QStringLiteral("symbolische Verknüpfung, nicht entpackt"));
    const QString relative = ZipEntryPath::relative(entry.name);
    if (relative.isEmpty() && entry.isDirectory && QDir::cleanPath(entry.name) == QLatin1String("."))
        return; // the base folder itself
    if (relative.isEmpty())
        return refuse(entry, QStringLiteral("unzulässiger Pfad (außerhalb des Zielordners), nicht entpackt"));
    if (entry.isDirectory) {
        prepareFolder(entry, relative, run);
        return;
    }
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const SharedFolder folder = prepareFolder(entry, slash < 0 ? QString() : relative.left(slash), run);
    if (!folder)
        return;
    const QString name = relative.mid(slash + 1);
    struct stat info {};
    // AT_SYMLINK_NOFOLLOW inspects the target itself, so a link or a folder already there is
    // refused rather than written through.
    if (::fstatat(folder->fd(), FolderHandle::encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode))
            return refuse(entry, QStringLiteral("am Ziel liegt eine Verknüpfung, nicht entpackt"));
        if (S_ISDIR(info.st_mode))
            return refuse(entry, QStringLiteral("am Ziel liegt ein Ordner gleichen Namens, nicht entpackt"));
        if (S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
            makeWritable(folder->fd(), FolderHandle::encoded(name)); // an older copy that was read-only
    }
    extractFile(entry, folder, name, run.batch);
}

void ZipArchive::extractFile(const ZipEntry& entry, const SharedFolder& folder, const QString& name,
                             AtomicFileBatch& batch)
{
    // The file is registered with the run's batch. The result of open, read and commit each
    // becomes a problem, and a full disk gets its own wording.
    AtomicFile out(folder, name, &batch);
    if (!out.open())
        return refuse(entry, out.diskFull() ? QStringLiteral("der Datenträger ist voll, nicht entpackt")
                                            : QStringLiteral("die Datei kann nicht geschrieben werden"));
    int code = ZIP_ER_OK;
    const ReadResult result = readEntry(entry, &out, &code);
    if (result != ReadResult::Ok) {
        // The disk-full state is read before cancel() is called.
        const bool full = out.diskFull();
        out.cancel();
        // A Cancelled result only drops the file without recording a problem, because finishRun
        // reports the cancel.
        if (result == ReadResult::Damaged)
            refuse(entry, QStringLiteral("beschädigt – %1; nicht entpackt").arg(ZipErrorText::describe(code)));
        else if (result == ReadResult::WriteFailed)
            refuse(entry, full ? QStringLiteral("der Datenträger ist voll, nicht entpackt")
                               : QStringLiteral("die Datei kann nicht geschrieben werden"));
        return;
    }
    if (!out.commit())
        refuse(entry, out.diskFull() ? QStringLiteral("der Datenträger ist voll, nicht entpackt")
                                     : QStringLiteral("die Datei kann nicht geschrieben werden"));
}

// Returns Ok only when the data read ends exactly at the declared size and zip_fclose succeeds; a
// 100000-byte entry, for example, reads 65536, then 34464, then 0. Each exit path closes the file.
// A null out only reads, which is how test() works.
ZipArchive::ReadResult ZipArchive::readEntry(const ZipEntry& entry, AtomicFile* out, int* zipError)
{
    const auto damaged = [zipError](int code) {
        *zipError = code;
        return ReadResult::Damaged;
    };
    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(entry.index), 0);
    if (!file)
        return damaged(errorCode(zip_));
    // The first report at 0 shows the entry even when it is empty, and lets a cancel stop it
    // before any read.
    if (!reportProgress(entry.name, 0, entry.size)) {
        zip_fclose(file);
        return ReadResult::Cancelled;
    }
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file));
            zip_fclose(file);
            return damaged(code);
        }
        if (n == 0)
            break;
        // More data than the directory declares: the sizes checked before were a lie.
        if (done + n > entry.size) {
            zip_fclose(file);
            return damaged(ZIP_ER_INCONS);
        }
        if (out && !out->write(QByteArray::fromRawData(buffer.constData(), qsizetype(n)))) {
            zip_fclose(file);
            return ReadResult::WriteFailed;
        }
        done += n;
        if (!reportProgress(entry.name, done, entry.size)) {
            zip_fclose(file);
            return ReadResult::Cancelled;
        }
    }
    const int closeCode = zip_fclose(file);
    // A nonzero code from zip_fclose counts as damage.
    if (closeCode != 0)
        return damaged(closeCode);
    // A stream shorter than the declared size counts as damaged as well.
    if (done != entry.size)
        return damaged(ZIP_ER_INCONS);
    return ReadResult::Ok;
}

// Directories are not read, but their sizes still count toward finishedBytes_. A cancel breaks the
// loop without recording a problem, and each damaged entry is listed with libzip's reason.
bool ZipArchive::test()
{
    if (!requireReadable())
        return false;
    const QList<ZipEntry> list = entries();
    startRun(totalSize(list));
    for (const ZipEntry& entry : list) {
        if (!entry.isDirectory) {
            int code = ZIP_ER_OK;
            const ReadResult result = readEntry(entry, nullptr, &code);
            if (result == ReadResult::Cancelled)
                break;
            if (result != ReadResult::Ok)
                refuse(entry, QStringLiteral("beschädigt – %1").arg(ZipErrorText::describe(code)));
        }
        finishedBytes_ += entry.size;
    }
    return finishRun(QStringLiteral("Das Archiv %1 enthält fehlerhafte Dateien:").arg(quoted(fileName_)));
}
