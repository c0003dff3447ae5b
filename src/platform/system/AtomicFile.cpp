/*
 * Carries out the write path of AtomicFile. open() opens the target's folder by handle, checks the
 * target and creates an exclusive temporary, then clears stale temporaries. write() goes through a
 * QFile subclass that records errno, and commit() flushes, syncs and renames the temporary over
 * the target, or hands it to a batch. The members folder_, name_, temporary_ and written_ tie
 * these steps together; full_, error_ and warning_ collect the outcome. cancel() and the
 * destructor remove any temporary that was not committed.
 */
#include "platform/system/AtomicFile.h"

#include "platform/system/AtomicFileBatch.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderSync.h"
#include "platform/system/FolderTree.h"
#include "platform/system/RandomName.h"
#include "platform/system/SystemErrorText.h"
#include "platform/system/TrustedPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Suffix = QStringLiteral(".zbtmp");
constexpr int NameLetters = 6;
// One hour: 3600 seconds.
constexpr qint64 SafeAgeSeconds = 60 * 60;

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// The folder, open for reading where it may be read (a sync needs that), else as found.
int readableFolder(int found)
{
    // Reopens the same folder read-only; the handle it was reached by is closed only when this
    // succeeds, so exactly one handle is returned.
    const int readable = ::openat(found, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return found;
    ::close(found);
    return readable;
}

} // namespace

AtomicFile::AtomicFile(const QString& target, AtomicFileBatch* batch)
    : path_(QFileInfo(target).absoluteFilePath())
    , batch_(batch)
{
}

// path_ serves only for messages and the temporary's path; the name is kept encoded for the *at
// calls.
AtomicFile::AtomicFile(SharedFolder folder, const QString& name, AtomicFileBatch* batch, SharedFolder work)
    : path_(folder ? folder->pathOf(name) : name)
    , folder_(std::move(folder))
    , name_(FolderHandle::encoded(name))
    , work_(std::move(work))
    , batch_(batch)
{
}

AtomicFile::~AtomicFile()
{
    cancel();
}

QString AtomicFile::target() const
{
    return path_;
}

QString AtomicFile::temporaryName() const
{
    // Empty before open() and again once commit() or cancel() has cleared temporary_.
    const SharedFolder& in = work_ ? work_ : folder_;
    return in && !temporary_.isEmpty() ? in->pathOf(QFile::decodeName(temporary_)) : QString();
}

bool AtomicFile::fail(const QString& message)
{
    // %1 in every message becomes the target's path with native separators.
    error_ = message.arg(QDir::toNativeSeparators(path_));
    return false;
}

bool AtomicFile::failWithSystemError(const QString& message, int error)
{
    // full_ stays set through later failures until open() resets it.
    full_ = full_ || error == ENOSPC || error == EDQUOT;
    return fail(message + QLatin1Char(' ') + SystemErrorText::of(error));
}

// The folder of the target, opened once.
bool AtomicFile::resolveFolder()
{
    // A folder passed in is not reopened; an invalid one reports the error it was opened with.
    if (folder_)
        return folder_->isValid() || failWithSystemError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden:"),
                                                          folder_->errorCode());
    QByteArray name;
    // openParent hands back the last path component in name, and a negative handle with errno on
    // failure.
    const int found = TrustedPath::openParent(path_, &name);
    if (found < 0)
        return failWithSystemError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden:"), errno);
    folder_ = std::make_shared<FolderHandle>(FolderHandle::adopt(readableFolder(found), folderOf(path_)));
    name_ = name;
    return true;
}

bool AtomicFile::checkTarget()
{
    // Refused before any system call: these names would address the folder itself or its parent.
    if (name_.isEmpty() || name_ == "." || name_ == "..")
        return fail(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: Der Name ist kein Dateiname."));
    struct stat info {};
    // ENOENT is accepted, as the target may be new; AT_SYMLINK_NOFOLLOW makes a link show as a
    // link.
    if (::fstatat(folder_->fd(), name_.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || failWithSystemError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden:"), errno);
    if (S_ISLNK(info.st_mode))
        return fail(QStringLiteral("Die Datei „%1“ ist eine symbolische Verknüpfung und wird nicht überschrieben."));
    if (S_ISDIR(info.st_mode))
        return fail(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: Unter diesem Namen besteht ein Ordner."));
    if (!S_ISREG(info.st_mode))
        return fail(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: Unter diesem Namen liegt keine "
                                   "gewöhnliche Datei."));
    // AT_EACCESS tests with the effective user and group.
    if (::faccessat(folder_->fd(), name_.constData(), W_OK, AT_EACCESS) != 0)
        return fail(QStringLiteral("Die Datei „%1“ ist schreibgeschützt."));
    return true;
}

bool AtomicFile::createTemporary()
{
    const SharedFolder& in = work_ ? work_ : folder_;
    if (!in->isValid())
        return failWithSystemError(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden:"), in->errorCode());
    int fd = -1;
    // Up to 16 random names; EEXIST tries another, and any other error stops at once.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary_ = name_ + '.' + RandomName::letters(NameLetters) + Suffix.toLatin1();
        fd = ::openat(in->fd(), temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        // errno is saved before clear() and the message code can change it.
        const int error = errno;
        temporary_.clear();
        return failWithSystemError(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden:"), error);
    }
    // The identity of the file just created lets holds() check, before rename or unlink, that the
    // name still refers to it.
    written_ = FileIdentity::ofHandle(fd);
    FileRights::takeOverAt(fd, folder_->fd(), name_);
    file_.lastError = 0;
    // On failure the handle is closed here and the temporary removed, since QFile never took
    // ownership.
    if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        removeTemporary();
        return fail(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden."));
    }
    open_ = true;
    return true;
}

bool AtomicFile::open()
{
    // Any earlier temporary is discarded and every flag reset, so open() can be called again.
    cancel();
    full_ = false;
    error_.clear();
    warning_.clear();
    if (!resolveFolder() || !checkTarget() || !createTemporary())
        return false;
    const SharedFolder& in = work_ ? work_ : folder_;
    struct stat fresh {};
    // The fresh file's modification time gives the folder's own clock; if fstat fails, the invalid
    // time makes removeStale do nothing.
    const QDateTime now = ::fstat(int(file_.handle()), &fresh) == 0
                              ? QDateTime::fromSecsSinceEpoch(fresh.st_mtim.tv_sec)
                              : QDateTime();
    // The new temporary is passed on so that it is never taken for a stale one.
    if (batch_)
        batch_->removeStaleOnce(in, temporary_, now);
    else
        removeStale(*in, now, temporary_);
    return true;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    if (!open_)
        return false;
    if (file_.write(bytes) == bytes.size())
        return true;
    // A short write only updates full_; error_ is left as it is.
    full_ = diskFull();
    return false;
}

bool AtomicFile::commit()
{
    if (!open_)
        return fail(QStringLiteral("Die Datei „%1“ ist nicht zum Schreiben geöffnet."));
    // In a batch the fsync is skipped; the batch syncs later.
    const bool written = file_.flush() && (batch_ || ::fsync(int(file_.handle())) == 0) &&
                         file_.error() == QFileDevice::NoError;
    // errno is consulted only when flushing or syncing failed, and it comes from that call.
    full_ = full_ || diskFull() || (!written && (errno == ENOSPC || errno == EDQUOT));
    file_.close();
    open_ = false;
    const SharedFolder& in = work_ ? work_ : folder_;
    if (written && batch_) {
        // The batch now owns the temporary; clearing temporary_ keeps cancel() and the destructor
        // from deleting it.
        batch_->add({in, temporary_, folder_, name_, written_});
        temporary_.clear();
        return true;
    }
    if (!written) {
        removeTemporary();
        return fail(full_ ? QStringLiteral("Der Datenträger ist voll: Die Datei „%1“ kann nicht geschrieben werden.")
                          : QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden."));
    }
    // Only the file written goes into place, not one another user put under the temporary's name.
    if (!in->holds(QFile::decodeName(temporary_), written_) ||
        ::renameat(in->fd(), temporary_.constData(), folder_->fd(), name_.constData()) != 0) {
        // errno is saved before removeTemporary() can change it.
        const int error = errno;
        removeTemporary();
        return failWithSystemError(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden:"), error);
    }
    temporary_.clear();
    // The work folder is synced too, since the rename also removed the entry from it.
    const bool synced = folder_->sync() && (!work_ || work_->sync());
    if (!synced)
        warning_ = FolderSync::failureText(folder_->path());
    return true;
}

qint64 AtomicFile::File::writeData(const char* data, qint64 length)
{
    // Cleared first, so a short write without a system error leaves lastError at 0.
    errno = 0;
    const qint64 written = QFile::writeData(data, length);
    if (written < length)
        lastError = errno;
    return written;
}

bool AtomicFile::diskFull() const
{
    return full_ || file_.lastError == ENOSPC || file_.lastError == EDQUOT ||
           file_.error() == QFileDevice::ResourceError; // Qt's word for ENOSPC
}

void AtomicFile::removeTemporary()
{
    const SharedFolder& in = work_ ? work_ : folder_;
    // A name that no longer holds the file written is forgotten without unlinking it.
    if (in && !temporary_.isEmpty() && in->holds(QFile::decodeName(temporary_), written_))
        ::unlinkat(in->fd(), temporary_.constData(), 0);
    temporary_.clear();
}

void AtomicFile::cancel()
{
    if (open_)
        file_.close();
    open_ = false;
    removeTemporary();
}

bool AtomicFile::writeAll(const QString& target, const QByteArray& bytes)
{
    AtomicFile file(target);
    // On failure the destructor cancels and removes the temporary; only true or false reaches the
    // caller.
    return file.open() && file.write(bytes) && file.commit();
}

bool AtomicFile::isOurTemporary(const QString& fileName)
{
    // Built once: any name, a dot, six letters or digits, then the suffix at the end.
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.[A-Za-z0-9]{%1}%2$").arg(NameLetters).arg(QRegularExpression::escape(Suffix)));
    return pattern.match(fileName).hasMatch();
}

void AtomicFile::removeStale(const FolderHandle& folder, const QDateTime& now, const QByteArray& keep)
{
    if (!folder.isValid() || !now.isValid())
        return;
    // If now is 10000 s, limit is 6400 s, and only temporaries last modified before that are
    // removed.
    const qint64 limit = now.toSecsSinceEpoch() - SafeAgeSeconds;
    std::vector<QByteArray> names;
    FolderTree::namesIn(folder.fd(), &names);
    for (const QByteArray& name : names) {
        // The suffix test comes first as a cheap filter before the pattern.
        if (name == keep || !name.endsWith(Suffix.toLatin1()) || !isOurTemporary(QFile::decodeName(name)))
            continue;
        struct stat info {};
        // Without following links; links and folders are skipped even when named like a temporary.
        if (::fstatat(folder.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_mtim.tv_sec < limit)
            ::unlinkat(folder.fd(), name.constData(), 0);
    }
}
