/*
 * Publishes a batch of already written temporaries over their targets so that either all of them
 * take effect or none do, and puts back batches that a kill interrupted. commit() runs its steps
 * in a fixed order. syncData makes the temporaries durable. keepTargets gives each existing target
 * a second name. writeRecord writes and syncs the record. publish renames each temporary in turn,
 * and syncNames makes those renames durable before the record and the second names go. A failed
 * rename passes control to the member putBack, which undoes the renames before it; the static
 * putBack of a later run reads the records left in a folder and undoes them entry by entry.
 */
#include "platform/system/AtomicFileBatch.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FolderSync.h"
#include "platform/system/FolderTree.h"
#include "platform/system/RandomName.h"
#include "platform/system/SecondName.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Ends the second name a replaced target keeps while the batch publishes; randomName puts random
// letters between the target's name and this suffix.
const QByteArray KeptSuffix = ".zbalt";
const QByteArray RecordPrefix = ".zbbatch-";
const QByteArray RecordHeading = "ZBBATCH 1";
const QByteArray RecordEnd = "END";
// Limits for reading a file of unknown origin: a larger file, or one with more lines, is not taken
// as a record.
constexpr qint64 MaxRecordBytes = 256 * 1024;
constexpr int MaxRecordLines = 4096;

QString quoted(const SharedFolder& folder, const QByteArray& name)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(folder->pathOf(QFile::decodeName(name))));
}

QByteArray randomName(const QByteArray& stem, const QByteArray& suffix)
{
    return stem + RandomName::letters() + suffix;
}

// Does not follow a final link, so a dangling link under the name counts as existing.
bool exists(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// A second name this class made is a regular file, never a link: one a record names otherwise was
// put there by someone else and is not put back.
bool regular(int folder, const QByteArray& name)
{
    struct stat info {};
    return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// Whether the files are synced one by one: on a network share syncfs does not ask the server
// to flush, an fsync of each file does. Also where that cannot be told.
bool syncEachFile(const std::vector<AtomicFileBatch::Pending>& files)
{
    // The first file whose folder lies on one of these file systems decides, as does any failed
    // statfs; only when every file's folder is known to be local does a single syncfs per file
    // system replace the per-file syncs.
    for (const AtomicFileBatch::Pending& file : files) {
        struct statfs info {};
        if (::fstatfs(file.to->fd(), &info) != 0)
            return true;
        switch (static_cast<unsigned long>(info.f_type)) {
        case 0x6969UL:     // NFS
        case 0xFF534D42UL: // CIFS
        case 0xFE534D42UL: // SMB2
        case 0x517BUL:     // SMB
        case 0x00C36400UL: // Ceph
        case 0x65735546UL: // FUSE (sshfs and the like)
            return true;
        default:
            break;
        }
    }
    return false;
}

// One syncfs for each file system that holds one of the folders.
bool syncFileSystems(const std::vector<AtomicFileBatch::Pending>& files)
{
    // Keyed by device: when from and to lie on the same file system, one syncfs covers both. The
    // first failure returns false and leaves later file systems unsynced.
    QSet<dev_t> synced;
    for (const AtomicFileBatch::Pending& file : files) {
        for (const SharedFolder& folder : {file.from, file.to}) {
            struct stat info {};
            if (::fstat(folder->fd(), &info) != 0)
                return false;
            if (!synced.contains(info.st_dev)) {
                synced.insert(info.st_dev);
                if (::syncfs(folder->fd()) != 0)
                    return false;
            }
        }
    }
    return true;
}

bool syncEntry(int folder, const QByteArray& name)
{
    // With O_NOFOLLOW a link under the name fails to open, and the sync then counts as failed.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The folder and those above it, each once: a new folder's own entry is in the folder above.
bool syncUpwards(int folder, QSet<QPair<dev_t, ino_t>>& synced)
{
    // The set is shared across calls, so ancestors common to several files are fsynced once per
    // batch. The walk ends at the root, because the root's ".." is the root again and is already
    // in the set. Any failed open, fstat or fsync ends the walk with false.
    int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0;
    while (ok) {
        struct stat info {};
        ok = ::fstat(fd, &info) == 0;
        if (!ok || synced.contains({info.st_dev, info.st_ino}))
            break;
        synced.insert({info.st_dev, info.st_ino});
        ok = ::fsync(fd) == 0;
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        ok = ok && fd >= 0;
    }
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Names are hex-encoded so that a space or newline in a name cannot break the space-separated,
// line-based record. For example "ab" becomes "6162", and an empty name becomes "-".
QByteArray field(const QByteArray& name)
{
    return name.isEmpty() ? QByteArray("-") : name.toHex();
}

// A single entry of the folder: anything that would reach another folder, or that the C calls
// would cut short, is refused.
bool plainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// Who may have a record carried out: in a sticky folder a user may rename and remove only their own
// files, so a record there changes only files of its writer's (or of the superuser's or this user's
// own records). Elsewhere every user of the folder could do the same by hand.
struct Writer {
    bool sticky = false;
    uid_t owner = 0;

    // An entry that does not exist counts as changeable, so a rename may still recreate a missing
    // target.
    bool mayChange(int folder, const QByteArray& name) const
    {
        if (!sticky || owner == 0 || owner == ::geteuid())
            return true;
        struct stat info {};
        return ::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid == owner;
    }
};

// One line of a record: target, kept, companion, companionKept, the new file's identity.
struct RecordEntry {
    QByteArray target;
    QByteArray kept;
    QByteArray companion;
    QByteArray companionKept;
    QByteArray written;
};

bool parseName(const QByteArray& text, QByteArray* name, bool mayBeEmpty)
{
    // "-" yields an empty name, accepted only where mayBeEmpty allows it.
    if (text == "-") {
        name->clear();
        return mayBeEmpty;
    }
    *name = QByteArray::fromHex(text);
    // The hex round trip rejects any text that is not exactly the encoding of a plain name. For
    // example "6162" decodes to "ab" and encodes back to "6162", while "616" cannot come back,
    // because toHex always yields an even count.
    return plainName(*name) && name->toHex() == text.toLower();
}

bool parseEntry(const QByteArray& line, RecordEntry* entry)
{
    const QList<QByteArray> fields = line.split(' ');
    // Exactly five fields. The identity is kept as text of at most 64 bytes and is only ever
    // compared with identityText.
    return fields.size() == 5 && parseName(fields[0], &entry->target, false) &&
           parseName(fields[1], &entry->kept, true) && parseName(fields[2], &entry->companion, true) &&
           parseName(fields[3], &entry->companionKept, true) && (entry->written = fields[4]).size() <= 64;
}

QByteArray identityText(const FileIdentity& identity)
{
    // For example device 2049 and inode 131 give "2049:131". An invalid identity gives "-", which
    // never equals a valid entry's text.
    return identity.isValid() ? QByteArray::number(identity.device()) + ':' + QByteArray::number(identity.file())
                              : QByteArray("-");
}

// The record's lines, read with limits; false for a record that is no record of ours. writer: the
// record's owner, and whether the folder is sticky.
bool readRecord(int folder, const QByteArray& name, QList<RecordEntry>* entries, bool* complete, Writer* writer)
{
    // O_NONBLOCK keeps a FIFO planted under the name from stalling the open; the fstat that
    // follows refuses anything but a regular file.
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    QFile file;
    struct stat info {};
    struct stat where {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= MaxRecordBytes &&
                         ::fstat(folder, &where) == 0;
    writer->owner = info.st_uid;
    writer->sticky = where.st_mode & S_ISVTX;
    if (!regular || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    // A trailing newline leaves an empty last element. The loop stops at END or at the first empty
    // line, so a record cut short keeps the entries before the cut but stays incomplete. One line
    // that does not parse refuses the whole record.
    const QList<QByteArray> lines = file.read(MaxRecordBytes).split('\n');
    if (lines.size() > MaxRecordLines || lines.isEmpty() || lines.first() != RecordHeading)
        return false;
    *complete = false;
    for (qsizetype i = 1; i < lines.size() && !*complete; ++i) {
        if (lines[i] == RecordEnd) {
            *complete = true;
            break;
        }
        if (lines[i].isEmpty())
            break;
        RecordEntry entry;
        if (!parseEntry(lines[i], &entry))
            return false;
        entries->append(entry);
    }
    return true;
}

QList<QByteArray> recordsIn(int folder)
{
    std::vector<QByteArray> names;
    FolderTree::namesIn(folder, &names);
    QList<QByteArray> records;
    for (const QByteArray& name : names)
        if (name.startsWith(RecordPrefix) && name.size() == RecordPrefix.size() + 6)
            records.append(name);
    return records;
}

// Puts one entry of a complete record back; true when its target changed.
bool putBackEntry(int folder, const RecordEntry& entry, const Writer& writer, QStringList* left,
                  const FolderHandle& handle)
{
    bool changed = false;
    // The target is checked first: when the writer may not change it, nothing of the entry is
    // touched, not even its companion.
    if (!writer.mayChange(folder, entry.target))
        return false;
    if (!entry.kept.isEmpty() && regular(folder, entry.kept) && writer.mayChange(folder, entry.kept)) {
        // changed is false when the kept name and the target are the same file, which means the
        // target was never replaced.
        changed = FileIdentity::ofEntry(folder, entry.kept) != FileIdentity::ofEntry(folder, entry.target);
        if (::renameat(folder, entry.kept.constData(), folder, entry.target.constData()) != 0)
            left->append(QStringLiteral("„%1“ (sein voriger Inhalt liegt in „%2“)")
                             .arg(handle.pathOf(QFile::decodeName(entry.target)),
                                  handle.pathOf(QFile::decodeName(entry.kept))));
        else if (exists(folder, entry.kept)) // the same file under both names: nothing was replaced
            ::unlinkat(folder, entry.kept.constData(), 0);
    } else if (entry.kept.isEmpty() && identityText(FileIdentity::ofEntry(folder, entry.target)) == entry.written) {
        changed = ::unlinkat(folder, entry.target.constData(), 0) == 0;
    }
    // The companion comes back only from a regular file, and only when the writer may change both
    // of its names.
    if (!entry.companionKept.isEmpty() && regular(folder, entry.companionKept) &&
        writer.mayChange(folder, entry.companionKept) && writer.mayChange(folder, entry.companion))
        ::renameat(folder, entry.companionKept.constData(), folder, entry.companion.constData());
    return changed;
}

// A record whose renames never began: its second names of unchanged files go.
void dropUnstarted(int folder, const QList<RecordEntry>& entries)
{
    // Only kept names that are still the same file as their target are removed, since an
    // incomplete record means no rename has begun.
    for (const RecordEntry& entry : entries) {
        if (!entry.kept.isEmpty() &&
            FileIdentity::ofEntry(folder, entry.kept) == FileIdentity::ofEntry(folder, entry.target))
            ::unlinkat(folder, entry.kept.constData(), 0);
    }
}

} // namespace

AtomicFileBatch::AtomicFileBatch(SharedFolder record) : record_(std::move(record)) {}

AtomicFileBatch::~AtomicFileBatch()
{
    cancel();
}

void AtomicFileBatch::removeStaleOnce(const SharedFolder& folder, const QByteArray& fresh, const QDateTime& now)
{
    // Keyed by path, so each folder is scanned once per batch. fresh tells removeStale which
    // temporary was just opened, so it is not taken as stale.
    if (cleaned_.contains(folder->path()))
        return;
    cleaned_.insert(folder->path());
    AtomicFile::removeStale(*folder, now, fresh);
}

void AtomicFileBatch::add(Pending file)
{
    pending_.push_back(std::move(file));
}

void AtomicFileBatch::addOldCompanion(const QString& target, const QString& companion)
{
    companions_.insert(FolderHandle::encoded(target), FolderHandle::encoded(companion));
}

void AtomicFileBatch::cancel()
{
    for (const Pending& file : pending_) {
        // The temporary is removed only while its name still holds the file written; anything else
        // under that name stays.
        if (file.from->holds(QFile::decodeName(file.temporary), file.written))
            ::unlinkat(file.from->fd(), file.temporary.constData(), 0);
    }
    pending_.clear();
}

bool AtomicFileBatch::syncData(const std::vector<Pending>& files)
{
    // One syncfs per file system covers the data of every temporary; otherwise each temporary is
    // fsynced by name in its folder.
    if (!syncEachFile(files))
        return syncFileSystems(files);
    for (const Pending& file : files)
        if (!syncEntry(file.from->fd(), file.temporary))
            return false;
    return true;
}

bool AtomicFileBatch::syncNames(const std::vector<Pending>& files)
{
    if (!syncEachFile(files))
        return syncFileSystems(files);
    // Shared by all files, so parent folders common to several of them are fsynced once; each
    // target's folder is synced before its temporary's folder.
    QSet<QPair<dev_t, ino_t>> synced;
    for (const Pending& file : files)
        if (!syncUpwards(file.to->fd(), synced) || !syncUpwards(file.from->fd(), synced))
            return false;
    return true;
}

bool AtomicFileBatch::keepTargets(std::vector<Pending>& files)
{
    for (Pending& file : files) {
        // A companion is registered by the target's encoded name and is only moved aside if it
        // exists now.
        const QByteArray companion = companions_.value(file.target);
        if (!companion.isEmpty() && exists(file.to->fd(), companion)) {
            file.companion = companion;
            file.companionKept = randomName(companion + '.', KeptSuffix);
        }
        struct stat info {};
        // Without a regular target, kept stays empty, which the record and both putBacks read as a
        // target the batch adds.
        if (::fstatat(file.to->fd(), file.target.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode))
            continue; // new, or no file to keep: its rename fails
        bool kept = false;
        // Up to eight random second names are tried before giving up.
        for (int attempt = 0; attempt < 8 && !kept; ++attempt) {
            file.kept = randomName(file.target + '.', KeptSuffix);
            kept = SecondName::make(file.to->fd(), file.target, file.kept);
        }
        // Second names made so far are removed, and pending_ gets the files back so that cancel
        // removes their temporaries; no target has been touched yet.
        if (!kept) {
            file.kept.clear();
            error_ = QStringLiteral("Der bisherige Inhalt der Datei %1 kann nicht beiseitegelegt werden; es wurde "
                                    "keine Datei ersetzt.")
                         .arg(quoted(file.to, file.target));
            removeKept(files);
            pending_ = std::move(files);
            cancel();
            return false;
        }
    }
    return true;
}

bool AtomicFileBatch::writeRecord(const std::vector<Pending>& files)
{
    QByteArray text = RecordHeading + '\n';
    for (const Pending& file : files) {
        // Every target must lie in the record's folder, because the static putBack resolves the
        // recorded names relative to that folder alone.
        if (file.to->identity() != record_->identity())
            return false; // every target lies in the record's folder
        text += field(file.target) + ' ' + field(file.kept) + ' ' + field(file.companion) + ' ' +
                field(file.companionKept) + ' ' + identityText(file.written) + '\n';
    }
    text += RecordEnd + '\n';
    int fd = -1;
    // With O_EXCL and a fresh random name on each of up to eight tries, an existing record is
    // never overwritten.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        recordName_ = randomName(RecordPrefix, {});
        fd = ::openat(record_->fd(), recordName_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
    }
    if (fd < 0) {
        recordName_.clear();
        return false;
    }
    // A short write counts as failure. The record is fsynced and its folder synced before any
    // rename, so a rename that reaches the disk always has its record there too.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || !record_->sync()) {
        dropRecord();
        return false;
    }
    return true;
}

void AtomicFileBatch::dropRecord()
{
    // Nothing to do when no record was written; the folder sync makes the removal itself durable.
    if (recordName_.isEmpty())
        return;
    ::unlinkat(record_->fd(), recordName_.constData(), 0);
    record_->sync();
    recordName_.clear();
}

void AtomicFileBatch::removeKept(const std::vector<Pending>& files)
{
    for (const Pending& file : files) {
        // The kept name is unlinked as it is, while a companion's second name only if it still
        // exists, since putBack may already have moved it back.
        if (!file.kept.isEmpty())
            ::unlinkat(file.to->fd(), file.kept.constData(), 0);
        if (!file.companionKept.isEmpty() && exists(file.to->fd(), file.companionKept))
            ::unlinkat(file.to->fd(), file.companionKept.constData(), 0);
    }
}

// The companion aside, then the temporary over the target, while its name still holds the file written.
bool AtomicFileBatch::publish(Pending& file)
{
    // When the companion cannot be moved aside, clearing companionKept marks it as still in place,
    // and publish fails before the target is touched.
    if (!file.companion.isEmpty() &&
        ::renameat(file.to->fd(), file.companion.constData(), file.to->fd(), file.companionKept.constData()) != 0)
        file.companionKept.clear(); // still in its place
    if (!file.companion.isEmpty() && file.companionKept.isEmpty())
        return false;
    // The temporary is checked right before its rename, so a file that someone else put under the
    // temporary's name is never published.
    return file.from->holds(QFile::decodeName(file.temporary), file.written) &&
           ::renameat(file.from->fd(), file.temporary.constData(), file.to->fd(), file.target.constData()) == 0;
}

// The targets before the one that failed get their content back, a new one goes again, and every
// companion moved aside returns; what cannot be put back keeps its content where the message says.
void AtomicFileBatch::putBack(const std::vector<Pending>& files, size_t replaced, const QString& failed)
{
    QStringList back;
    QStringList left;
    for (size_t i = 0; i < files.size(); ++i) {
        const Pending& file = files[i];
        const int to = file.to->fd();
        // Files before replaced were renamed over their targets; this file and those after it were
        // not.
        if (i < replaced) {
            // A new target is unlinked. A replaced one gets its kept file fsynced first and then
            // renamed back over it, and is reported as left if either step fails.
            const bool restored = file.kept.isEmpty()
                                      ? ::unlinkat(to, file.target.constData(), 0) == 0
                                      : syncEntry(to, file.kept) &&
                                            ::renameat(to, file.kept.constData(), to, file.target.constData()) == 0;
            if (restored)
                back << quoted(file.to, file.target);
            else if (file.kept.isEmpty())
                left << QStringLiteral(" Die neue Datei %1 kann nicht entfernt werden.").arg(quoted(file.to, file.target));
            else
                left << QStringLiteral(" Die Datei %1 kann nicht zurückgesetzt werden; ihr voriger Inhalt liegt in %2.")
                            .arg(quoted(file.to, file.target), quoted(file.to, file.kept));
        } else {
            // An unpublished file loses its temporary, when it is still ours, and its now unneeded
            // second name.
            if (file.from->holds(QFile::decodeName(file.temporary), file.written))
                ::unlinkat(file.from->fd(), file.temporary.constData(), 0);
            if (!file.kept.isEmpty())
                ::unlinkat(to, file.kept.constData(), 0);
        }
        // Each companion still aside goes back, including the failed file's own, whose companion
        // moved before its rename failed.
        if (!file.companionKept.isEmpty() && exists(to, file.companionKept) &&
            ::renameat(to, file.companionKept.constData(), to, file.companion.constData()) != 0)
            left << QStringLiteral(" Die Datei %1 kann nicht zurückgesetzt werden; sie liegt in %2.")
                        .arg(quoted(file.to, file.companion), quoted(file.to, file.companionKept));
    }
    error_ = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(failed);
    error_ += back.isEmpty() ? QStringLiteral(" Es wurde keine Datei ersetzt.")
                             : QStringLiteral(" Die zuvor schon geschriebenen Dateien sind wieder auf ihrem vorigen "
                                              "Stand: %1.")
                                   .arg(back.join(QStringLiteral(", ")));
    error_ += left.join(QString());
    // The names restored are synced as well; a failure is added to the message.
    if (!syncNames(files))
        error_ += QLatin1Char(' ') + FolderSync::failureText(files.front().to->path());
    // When anything could not be put back, the record stays, so the static putBack of a later run
    // tries again.
    if (left.isEmpty())
        dropRecord();
}

bool AtomicFileBatch::commit()
{
    error_.clear();
    warning_.clear();
    // An empty batch succeeds without any sync or record.
    if (pending_.empty())
        return true;
    if (!syncData(pending_)) {
        error_ = QStringLiteral("Die Dateien im Ordner „%1“ können nicht auf den Datenträger geschrieben werden; es "
                                "wurde keine Datei ersetzt.")
                     .arg(QDir::toNativeSeparators(pending_.front().to->path()));
        cancel();
        return false;
    }
    // pending_ is emptied while publishing. The failure paths that need cancel hand the files back
    // to pending_ first.
    std::vector<Pending> files = std::move(pending_);
    pending_.clear();
    if (!keepTargets(files))
        return false;
    // Without record_ no record is written: a failure is still undone within this run, but a kill
    // is not.
    if (record_ && !writeRecord(files)) {
        error_ = QStringLiteral("Im Ordner „%1“ kann nicht vermerkt werden, welche Dateien ersetzt werden; es wurde "
                                "keine Datei ersetzt.")
                     .arg(QDir::toNativeSeparators(record_->path()));
        removeKept(files);
        pending_ = std::move(files);
        cancel();
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!publish(files[i])) {
            putBack(files, i, quoted(files[i].to, files[i].target));
            return false;
        }
    }
    // When the renames are not durable, the record stays so that a later run can still undo them.
    if (!syncNames(files))
        warning_ = FolderSync::failureText(files.front().to->path());
    else
        dropRecord(); // the renames are on the disk: no later run needs to put anything back
    // Second names go only after the record is dropped, or after the warning when it stays.
    removeKept(files);
    return true;
}

QStringList AtomicFileBatch::putBack(const FolderHandle& folder, QString* error)
{
    QStringList done;
    QStringList left;
    // An invalid folder gives an empty list and leaves error untouched.
    if (!folder.isValid())
        return done;
    for (const QByteArray& name : recordsIn(folder.fd())) {
        QList<RecordEntry> entries;
        bool complete = false;
        Writer writer;
        // A file that fails to read as a record stays where it is.
        if (!readRecord(folder.fd(), name, &entries, &complete, &writer))
            continue; // not ours to judge
        QStringList leftHere;
        if (!complete) {
            dropUnstarted(folder.fd(), entries);
        } else {
            for (const RecordEntry& entry : std::as_const(entries))
                if (putBackEntry(folder.fd(), entry, writer, &leftHere, folder))
                    done.append(QFile::decodeName(entry.target));
        }
        // The record goes only once what it undid is on the disk; else the next run tries again.
        if (!folder.sync())
            leftHere.append(FolderSync::failureText(folder.path()));
        // The record goes only when nothing was left and the folder synced; otherwise it remains
        // for the next run.
        if (leftHere.isEmpty() && ::unlinkat(folder.fd(), name.constData(), 0) == 0)
            folder.sync();
        left += leftHere;
    }
    if (error)
        *error = left.isEmpty() ? QString()
                                : QStringLiteral("Nicht zurückgesetzt: %1").arg(left.join(QStringLiteral(", ")));
    return done;
}
