#include "platform/system/AtomicFileBatch.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#endif
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace {

const QString KeptSuffix = QStringLiteral(".zbalt");

QString quoted(const QString& path)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

// A second name for a file's present content: a hard link where the file system has them, else a copy.
bool keepAside(const QString& file, const QString& kept)
{
    QFile::remove(kept); // left by a run that did not end
#ifndef Q_OS_WIN
    if (::link(QFile::encodeName(file).constData(), QFile::encodeName(kept).constData()) == 0)
        return true;
#endif
    return QFile::copy(file, kept);
}

#ifdef Q_OS_LINUX
// One syncfs for each file system that holds one of the folders.
bool syncFileSystems(const QSet<QString>& folders)
{
    QSet<dev_t> synced;
    for (const QString& folder : folders) {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info {};
        bool ok = ::fstat(fd, &info) == 0;
        if (ok && !synced.contains(info.st_dev)) {
            synced.insert(info.st_dev);
            ok = ::syncfs(fd) == 0;
        }
        ::close(fd);
        if (!ok)
            return false;
    }
    return true;
}
#endif

// Whether the files are synced one by one: on a network share syncfs does not ask the server
// to flush, an fsync of each file does. Also where that cannot be told.
bool syncEachFile(const QSet<QString>& folders)
{
#ifdef Q_OS_LINUX
    for (const QString& folder : folders) {
        struct statfs info {};
        if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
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
#else
    Q_UNUSED(folders);
    return true;
#endif
}

// The content of the files, before any of them is renamed.
bool syncData(const QStringList& files, const QSet<QString>& folders, bool eachFile)
{
#ifdef Q_OS_LINUX
    if (!eachFile)
        return syncFileSystems(folders);
#endif
    Q_UNUSED(eachFile);
    for (const QString& file : files)
        if (!AtomicFile::syncFile(file))
            return false;
    return true;
}

// The renames: each folder once, and the folders above it, which may hold new ones.
bool syncNames(const QSet<QString>& folders, bool eachFile)
{
#ifdef Q_OS_LINUX
    if (!eachFile)
        return syncFileSystems(folders);
#endif
    Q_UNUSED(eachFile);
    QSet<QString> synced;
    for (const QString& folder : folders) {
        for (QString f = folder; !synced.contains(f); f = QFileInfo(f).absolutePath()) {
            synced.insert(f);
            if (!FolderSync::sync(f))
                return false;
            if (QDir(f).isRoot())
                break;
        }
    }
    return true;
}

QString notDurable(const QSet<QString>& folders)
{
    return QStringLiteral("Die Dateien im Ordner „%1“ können nicht auf den Datenträger geschrieben werden.")
        .arg(QDir::toNativeSeparators(*folders.cbegin()));
}

} // namespace

AtomicFileBatch::~AtomicFileBatch()
{
    cancel();
}

void AtomicFileBatch::removeStaleOnce(const QString& folder, const QString& fresh)
{
    if (cleaned_.contains(folder))
        return;
    cleaned_.insert(folder);
    AtomicFile::removeStale(folder, QFileInfo(fresh).lastModified(), fresh);
}

void AtomicFileBatch::add(const QString& temporary, const QString& target)
{
    pending_.push_back({temporary, target, {}, {}});
}

void AtomicFileBatch::addOldCompanion(const QString& target, const QString& companion)
{
    companions_.insert(QFileInfo(target).absoluteFilePath(), companion);
}

void AtomicFileBatch::cancel()
{
    for (const Pending& file : pending_)
        QFile::remove(file.temporary);
    pending_.clear();
}

bool AtomicFileBatch::keepTargets(std::vector<Pending>& files)
{
    for (Pending& file : files) {
        file.companion = companions_.value(file.target);
        if (!file.companion.isEmpty() && !QFileInfo::exists(file.companion))
            file.companion.clear();
        if (!QFileInfo(file.target).isFile())
            continue; // new, or no file to keep: its rename fails
        file.kept = file.target + KeptSuffix;
        if (!keepAside(file.target, file.kept)) {
            error_ =
                QStringLiteral("Der bisherige Inhalt der Datei %1 kann nicht beiseitegelegt werden; es wurde "
                               "keine Datei ersetzt.")
                    .arg(quoted(file.target));
            for (const Pending& any : files) {
                QFile::remove(any.temporary);
                if (!any.kept.isEmpty())
                    QFile::remove(any.kept);
            }
            return false;
        }
    }
    return true;
}

// The targets before the one that failed get their content back, a new one goes again, and every
// companion moved aside returns; what cannot be put back keeps its content where the message says.
void AtomicFileBatch::putBack(const std::vector<Pending>& files, size_t replaced, const QString& failed)
{
    QStringList back;
    QStringList left;
    QSet<QString> folders;
    for (size_t i = 0; i < files.size(); ++i) {
        const Pending& file = files[i];
        folders.insert(QFileInfo(file.target).absolutePath());
        if (i < replaced) {
            const bool restored = file.kept.isEmpty() ? QFile::remove(file.target)
                                                      : AtomicFile::syncFile(file.kept) &&
                                                            AtomicFile::replace(file.kept, file.target);
            if (restored)
                back << quoted(file.target);
            else if (file.kept.isEmpty())
                left << QStringLiteral(" Die neue Datei %1 kann nicht entfernt werden.")
                            .arg(quoted(file.target));
            else
                left << QStringLiteral(
                            " Die Datei %1 kann nicht zurückgesetzt werden; ihr voriger Inhalt liegt in %2.")
                            .arg(quoted(file.target), quoted(file.kept));
        } else {
            QFile::remove(file.temporary);
            if (!file.kept.isEmpty())
                QFile::remove(file.kept);
        }
        const QString companionKept = file.companion + KeptSuffix;
        if (!file.companion.isEmpty() && QFileInfo::exists(companionKept) &&
            !AtomicFile::replace(companionKept, file.companion))
            left << QStringLiteral(" Die Datei %1 kann nicht zurückgesetzt werden; sie liegt in %2.")
                        .arg(quoted(file.companion), quoted(companionKept));
    }
    error_ = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(quoted(failed));
    error_ += back.isEmpty()
                  ? QStringLiteral(" Es wurde keine Datei ersetzt.")
                  : QStringLiteral(" Die zuvor schon geschriebenen Dateien sind wieder auf ihrem vorigen "
                                   "Stand: %1.")
                        .arg(back.join(QStringLiteral(", ")));
    error_ += left.join(QString());
    if (!syncNames(folders, syncEachFile(folders)))
        error_ += QLatin1Char(' ') + notDurable(folders);
}

bool AtomicFileBatch::commit()
{
    error_.clear();
    if (pending_.empty())
        return true;
    QStringList temporaries;
    QSet<QString> folders; // the temporaries lie beside their targets
    for (const Pending& file : pending_) {
        temporaries.append(file.temporary);
        folders.insert(QFileInfo(file.target).absolutePath());
    }
    const bool eachFile = syncEachFile(folders);
    if (!syncData(temporaries, folders, eachFile)) {
        error_ = notDurable(folders);
        cancel();
        return false;
    }
    std::vector<Pending> files = std::move(pending_);
    pending_.clear();
    if (!keepTargets(files))
        return false;
    for (size_t i = 0; i < files.size(); ++i) {
        Pending& file = files[i];
        const bool companionAside =
            file.companion.isEmpty() || AtomicFile::replace(file.companion, file.companion + KeptSuffix);
        if (!companionAside)
            file.companion.clear(); // still in its place
        if (!companionAside || !AtomicFile::replace(file.temporary, file.target)) {
            putBack(files, i, file.target);
            return false;
        }
    }
    const bool durable = syncNames(folders, eachFile);
    for (const Pending& file : files) {
        if (!file.kept.isEmpty())
            QFile::remove(file.kept);
        if (!file.companion.isEmpty())
            QFile::remove(file.companion + KeptSuffix);
    }
    if (!durable) {
        error_ = notDurable(folders);
        return false;
    }
    return true;
}
