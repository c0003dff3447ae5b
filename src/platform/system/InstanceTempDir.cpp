#include "platform/system/InstanceTempDir.h"

#include "platform/system/FileLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString LockName = QStringLiteral("instanz.lock");
const QString StartLockName = QStringLiteral("start.lock");
// Another start holds the program's folder only for a few file operations.
constexpr int StartWaitMs = 5000;

QString quoted(const QString& path)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

bool isFolderName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name.count(QLatin1Char('.')) != name.size();
}

// Why base cannot hold the program's folder or others could rename entries in it; empty when
// it can serve. A missing base (a user's first cache folder) is created.
QString baseFault(const QString& base)
{
    QDir().mkpath(base);
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(base).constData(), &st) != 0)
        return QStringLiteral("kann nicht angelegt werden");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("ist kein Ordner");
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return QStringLiteral("gehört einem anderen Benutzer");
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX))
        return QStringLiteral("darf auch von anderen Benutzern geändert werden");
    return {};
#else
    return QFileInfo(base).isDir() ? QString() : QStringLiteral("ist kein Ordner");
#endif
}

// Why folder is not private to the user (mode 0700, owned by the user, no link); empty when it is.
QString privateFault(const QString& folder)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return QStringLiteral("kann nicht angelegt werden");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("ist ein Verweis");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("ist kein Ordner");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("gehört einem anderen Benutzer");
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return QStringLiteral("ist auch für andere Benutzer zugänglich");
    return {};
#else
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() ? QString() : QStringLiteral("ist kein Ordner");
#endif
}

// The lock files die with the session, so the locks are the system's byte-range locks (FileLock):
// gone when the process ends, however it ends, with nothing written into the files or synced.
bool lockNow(FileLock& lock, const QString& path)
{
    return lock.tryLock(path, FileLock::Mode::Exclusive) == FileLock::Result::Locked;
}

// Locks path, trying again until waitMs have passed while another holder has it.
bool lockWithin(FileLock& lock, const QString& path, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        const FileLock::Result result = lock.tryLock(path, FileLock::Mode::Exclusive);
        if (result != FileLock::Result::Busy)
            return result == FileLock::Result::Locked;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

// Removes the folders whose lock nobody holds: their instance has ended.
void removeEnded(const QString& programFolder)
{
    const QFileInfoList folders =
        QDir(programFolder)
            .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        FileLock probe;
        if (!lockNow(probe, QDir(folder.filePath()).filePath(LockName)))
            continue;
        probe.unlock();
        QDir(folder.filePath()).removeRecursively();
    }
}

} // namespace

InstanceTempDir::InstanceTempDir(const QString& programName) : InstanceTempDir(programName, defaultBases()) {}

InstanceTempDir::InstanceTempDir(const QString& programName, const QStringList& bases)
{
    QStringList reasons;
    if (!isFolderName(programName))
        reasons.append(
            QStringLiteral("Der Programmname %1 taugt nicht als Ordnername.").arg(quoted(programName)));
    else if (bases.isEmpty())
        reasons.append(QStringLiteral("Das System nennt keinen Ordner des Benutzers dafür."));
    else
        for (const QString& base : bases) {
            if (createIn(base, programName))
                return;
            reasons.append(error_);
        }
    error_ = QStringLiteral("Für temporäre Dateien kann kein eigener Ordner angelegt werden.\n\n") +
             reasons.join('\n');
}

InstanceTempDir::~InstanceTempDir()
{
    remove();
}

void InstanceTempDir::remove()
{
    lock_.reset(); // unlocks; its file goes with the folder
    dir_.reset();  // QTemporaryDir removes its folder
    path_.clear();
}

QStringList InstanceTempDir::defaultBases()
{
    QStringList bases;
    for (const auto location : {QStandardPaths::RuntimeLocation, QStandardPaths::GenericCacheLocation}) {
        const QString base = QStandardPaths::writableLocation(location);
        if (!base.isEmpty())
            bases.append(base);
    }
    return bases;
}

QString InstanceTempDir::privateProgramFolder(const QString& base, const QString& programName)
{
    QString fault = baseFault(base);
    if (!fault.isEmpty()) {
        error_ = QStringLiteral("Der Ordner %1 %2.").arg(quoted(base), fault);
        return {};
    }
    const QString programFolder = QDir(base).filePath(programName);
    QDir().mkdir(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); // may exist already
    fault = privateFault(programFolder);
    if (!fault.isEmpty()) {
        error_ =
            QStringLiteral("Der Ordner %1 %2 und wird nicht verwendet.").arg(quoted(programFolder), fault);
        return {};
    }
    return programFolder;
}

bool InstanceTempDir::createIn(const QString& base, const QString& programName)
{
    const QString programFolder = privateProgramFolder(base, programName);
    if (programFolder.isEmpty())
        return false;

    // One start at a time looks for ended instances, so none takes a folder just being made.
    FileLock start;
    if (lockWithin(start, QDir(programFolder).filePath(StartLockName), StartWaitMs))
        removeEnded(programFolder);

    auto dir = std::make_unique<QTemporaryDir>(QDir(programFolder).filePath(QStringLiteral("XXXXXX")));
    auto lock = std::make_unique<FileLock>();
    if (!dir->isValid() || !lockNow(*lock, QDir(dir->path()).filePath(LockName))) {
        error_ = QStringLiteral("Im Ordner %1 kann kein Ordner angelegt werden.").arg(quoted(programFolder));
        return false;
    }
    dir_ = std::move(dir);
    lock_ = std::move(lock);
    path_ = dir_->path() + QLatin1Char('/');
    error_.clear();
    return true;
}
