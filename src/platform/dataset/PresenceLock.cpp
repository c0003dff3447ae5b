/*
 * Coordinates the use of a database folder through one lock file inside it. Shared holds are for
 * using tables and wait in 25 ms polls; exclusive holds are for replacing tables and are tried
 * once. A thread-local list records the folders this thread holds exclusively with Covers::Steps.
 * A nested exclusive request of the same thread for such a folder then gets an empty hold instead
 * of locking again. Each failure becomes an EngineError whose text names the folder in native
 * separators.
 */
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

// The key is the absolute, cleaned path, so "x/./y" and "x/y" compare equal; folderName is the
// same path in native separators, for messages.
QString folderKey(const QString& folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString folderName(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// Whether this user can write the folder, or it is away (in the middle of a swap). In a folder
// that stays and that the user cannot write, nothing of ours replaces a table or saves a row.
bool writableOrAway(const QString& folder)
{
    const QFileInfo info(folder);
    // A path that is no directory counts as away and is treated like a writable folder, so shared
    // keeps waiting for it.
    return !info.isDir() || info.isWritable();
}

[[noreturn]] void refuseUse(const FileLock& lock, FileLock::Result result, const QString& folder)
{
    // Only Busy and Unavailable reach here. Unavailable gives General with the lock's own error
    // text. Busy gives TableLocked, with a text chosen by whether the holder is in this process.
    if (result == FileLock::Result::Unavailable)
        throw EngineError(EngineError::General,
                          lock.errorString() +
                              QStringLiteral(" Ohne sie wird die Datenbank „%1“ nicht geöffnet, damit "
                                             "keine Änderung verloren geht.")
                                  .arg(folderName(folder)));
    const QString text =
        lock.busyInThisProcess()
            ? QStringLiteral("Die Datenbank „%1“ ist in diesem Programm gerade exklusiv geöffnet, in einem "
                             "anderen Fenster oder von einem anderen Vorgang. Versuchen Sie es nach dessen "
                             "Ende noch einmal.")
            : QStringLiteral("Die Datenbank „%1“ wird gerade von einem anderen Benutzer repariert, "
                             "wiederhergestellt oder mit einem neuen Kennwort versehen. Versuchen Sie "
                             "es in einigen Minuten noch einmal.");
    throw EngineError(EngineError::TableLocked, text.arg(folderName(folder)));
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

PresenceLock PresenceLock::shared(const QString& tablePath, int waitMs)
{
    PresenceLock presence;
    const QString folder = QFileInfo(tablePath).absolutePath();
    // A negative wait is clamped to zero, which allows a single attempt. With 1000 ms the loop
    // tries about 40 times, once every 25 ms plus the time each attempt takes.
    const QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        const FileLock::Result result = presence.lock_.tryLock(lockFileIn(folder), FileLock::Mode::Shared);
        // Unavailable in an existing folder this user cannot write returns a hold that holds
        // nothing (isHeld is false), and the table is used without the lock.
        if (result == FileLock::Result::Locked ||
            (result == FileLock::Result::Unavailable && !writableOrAway(folder)))
            return presence;
        // Busy: an exclusive holder works; unavailable: the folder may be away in the middle of a
        // swap, or the lock file not ours to open. Never used without the lock where one can be had.
        if (deadline.hasExpired() || presence.lock_.neverUsable())
            refuseUse(presence.lock_, result, folder);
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
    // The returned hold locks and records nothing, so releasing it leaves the outer hold and its
    // heldHere entry untouched.
    if (covers == Covers::Steps && heldHere.contains(folderKey(folder)))
        return presence; // a step of an operation that holds the folder as a whole
    switch (presence.lock_.tryLock(lockFileIn(folder), FileLock::Mode::Exclusive)) {
    case FileLock::Result::Locked:
        // Only Steps holds are recorded; an Itself hold does not cover later requests of this
        // thread.
        if (covers == Covers::Steps) {
            presence.exclusiveFolder_ = folderKey(folder);
            heldHere.append(presence.exclusiveFolder_);
        }
        return presence;
    case FileLock::Result::Busy:
        // Both Busy cases throw InUse; the text differs by whether the holder is this process or
        // another program.
        if (presence.lock_.busyInThisProcess())
            throw EngineError(
                EngineError::InUse,
                QStringLiteral("Die Datenbank „%1“ ist in diesem Programm noch geöffnet, in einem "
                               "anderen Fenster oder von einem anderen Vorgang. Schließen Sie sie dort "
                               "und versuchen Sie es dann noch einmal. Es wurde nichts verändert.")
                    .arg(folderName(folder)));
        throw EngineError(EngineError::InUse,
                          QStringLiteral("Die Datenbank „%1“ wird zur Zeit von einem anderen Benutzer oder Programm "
                                         "verwendet. Schließen Sie sie dort und versuchen Sie es dann noch einmal. "
                                         "Es wurde nichts verändert.")
                              .arg(folderName(folder)));
    case FileLock::Result::Unavailable:
        break;
    }
    // Reached after Unavailable: the lock file could not be opened or locked, and the lock's own
    // error text leads the message.
    throw EngineError(EngineError::General,
                      presence.lock_.errorString() + QStringLiteral(" Die Datenbank wurde nicht verändert."));
}

bool PresenceLock::stillNamed() const
{
    return !lock_.isLocked() || lock_.stillNamed();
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
    // Clearing the source's folder stops its destructor from removing this hold's entry from
    // heldHere.
    other.exclusiveFolder_.clear();
}

PresenceLock& PresenceLock::operator=(PresenceLock&& other) noexcept
{
    if (this != &other) {
        // The current hold is released first, so its heldHere entry and its lock are gone before
        // the other's are taken over.
        release();
        lock_ = std::move(other.lock_);
        exclusiveFolder_ = std::move(other.exclusiveFolder_);
        other.exclusiveFolder_.clear();
    }
    return *this;
}

void PresenceLock::removeIfCreated()
{
    if (lock_.created())
        lock_.removeIfCreated();
    release();
}

void PresenceLock::release()
{
    if (!exclusiveFolder_.isEmpty()) {
        // removeOne drops one entry, matching the single append made when this hold was taken.
        heldHere.removeOne(exclusiveFolder_);
        exclusiveFolder_.clear();
    }
    lock_.unlock();
}
