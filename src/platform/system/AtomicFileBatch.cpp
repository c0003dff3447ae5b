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
#include <unistd.h>
#endif

namespace {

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
    pending_.push_back({temporary, target});
}

void AtomicFileBatch::cancel()
{
    for (const Pending& file : pending_)
        QFile::remove(file.temporary);
    pending_.clear();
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
    const std::vector<Pending> files = std::move(pending_);
    pending_.clear();
    for (size_t i = 0; i < files.size(); ++i) {
        if (!AtomicFile::replace(files[i].temporary, files[i].target)) {
            error_ = QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.")
                         .arg(QDir::toNativeSeparators(files[i].target));
            for (size_t j = i; j < files.size(); ++j)
                QFile::remove(files[j].temporary);
            return false;
        }
    }
    if (!syncNames(folders, eachFile)) {
        error_ = notDurable(folders);
        return false;
    }
    return true;
}
