#include "platform/dataset/PresenceLock.h"

#include "platform/dataset/EngineError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const QString kLockFile = QStringLiteral(".zbpresence");
constexpr int kPollMs = 25;

// The folders this thread holds exclusively (a folder may be held by nested steps).
thread_local QStringList heldHere;

QString folderKey(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString folderName(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

} // namespace

QString PresenceLock::lockFileOf(const QString& tablePath)
{
    return lockFileIn(QFileInfo(tablePath).absolutePath());
}

QString PresenceLock::lockFileIn(const QString& folder)
{
    return QDir(QFileInfo(folder).absoluteFilePath()).filePath(kLockFile);
}

bool PresenceLock::isLockFileName(const QString& fileName)
{
    return QFileInfo(fileName).fileName() == kLockFile;
}

PresenceLock PresenceLock::shared(const QString& tablePath, int waitMs, bool mayCreate)
{
    PresenceLock presence;
    const QString file = lockFileOf(tablePath);
    const QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        switch (presence.lock_.tryLock(file, FileLock::Mode::Shared, mayCreate)) {
        case FileLock::Result::Locked:
        case FileLock::Result::Unavailable:
            return presence;
        case FileLock::Result::Busy:
            break;
        }
        if (deadline.hasExpired())
            throw EngineError(EngineError::TableLocked,
                              QStringLiteral("Die Datenbank „%1“ wird gerade von einem anderen Benutzer repariert, "
                                             "wiederhergestellt oder mit einem neuen Kennwort versehen. Versuchen Sie "
                                             "es in einigen Minuten noch einmal.")
                                  .arg(folderName(QFileInfo(tablePath).absolutePath())));
        QThread::msleep(kPollMs);
    }
}

PresenceLock PresenceLock::exclusive(const QString& tablePath, Covers covers)
{
    return exclusiveFolder(QFileInfo(tablePath).absolutePath(), covers);
}

PresenceLock PresenceLock::exclusiveFolder(const QString& folder, Covers covers)
{
    PresenceLock presence;
    if (covers == Covers::Steps && heldHere.contains(folderKey(folder)))
        return presence; // a step of an operation that holds the folder as a whole
    switch (presence.lock_.tryLock(lockFileIn(folder), FileLock::Mode::Exclusive)) {
    case FileLock::Result::Locked:
        if (covers == Covers::Steps) {
            presence.exclusiveFolder_ = folderKey(folder);
            heldHere.append(presence.exclusiveFolder_);
        }
        return presence;
    case FileLock::Result::Busy:
        throw EngineError(EngineError::InUse,
                          QStringLiteral("Die Datenbank „%1“ wird zur Zeit von einem anderen Benutzer oder Programm "
                                         "verwendet. Schließen Sie sie dort und versuchen Sie es dann noch einmal. "
                                         "Es wurde nichts verändert.")
                              .arg(folderName(folder)));
    case FileLock::Result::Unavailable:
        break;
    }
    throw EngineError(EngineError::General,
                      presence.lock_.errorString() + QStringLiteral(" Die Datenbank wurde nicht verändert."));
}

bool PresenceLock::heldExclusivelyHere(const QString& tablePath)
{
    return heldHere.contains(folderKey(QFileInfo(tablePath).absolutePath()));
}

PresenceLock::~PresenceLock()
{
    release();
}

PresenceLock::PresenceLock(PresenceLock&& other) noexcept
    : lock_(std::move(other.lock_)), exclusiveFolder_(std::move(other.exclusiveFolder_))
{
    other.exclusiveFolder_.clear();
}

PresenceLock& PresenceLock::operator=(PresenceLock&& other) noexcept
{
    if (this != &other) {
        release();
        lock_ = std::move(other.lock_);
        exclusiveFolder_ = std::move(other.exclusiveFolder_);
        other.exclusiveFolder_.clear();
    }
    return *this;
}

void PresenceLock::release()
{
    if (!exclusiveFolder_.isEmpty()) {
        heldHere.removeOne(exclusiveFolder_);
        exclusiveFolder_.clear();
    }
    lock_.unlock();
}
