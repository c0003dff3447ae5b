#include "platform/system/AtomicFileBatch.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/FolderSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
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

// The content of the files, before any of them is renamed.
bool syncData(const QStringList& files, const QSet<QString>& folders)
{
#ifdef Q_OS_LINUX
    Q_UNUSED(files);
    return syncFileSystems(folders);
#else
    Q_UNUSED(folders);
    for (const QString& file : files)
        if (!AtomicFile::syncFile(file))
            return false;
    return true;
#endif
}

// The renames: each folder once, elsewhere also the folders above it, which may hold new ones.
bool syncNames(const QSet<QString>& folders)
{
#ifdef Q_OS_LINUX
    return syncFileSystems(folders);
#else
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
#endif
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
    if (!syncData(temporaries, folders)) {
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
    if (!syncNames(folders)) {
        error_ = notDurable(folders);
        return false;
    }
    return true;
}
