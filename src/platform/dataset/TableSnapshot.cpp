/*
 * Takes a consistent copy of one table file. The source and a newly created target are attached to
 * two separate connections, and SQLite's backup API copies all pages from one schema to the other
 * in a single step. A shared presence lock and a read transaction hold the source for the whole
 * backup. The target is created exclusively beforehand, so the backup writes only into a file made
 * here. On any failure the target and its journal are removed and the error is rethrown.
 */
#include "platform/dataset/TableSnapshot.h"

#include "platform/dataset/Connection.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/KeyedAttach.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/system/RandomName.h"
#include "platform/system/SystemErrorText.h"
#include "platform/system/TrustedPath.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace TableSnapshot {

namespace {

// These attach names serve both in SQL text and as the schema names passed to the backup API.
const QString kSource = QStringLiteral("zb_snap_src");
const QString kTarget = QStringLiteral("zb_snap_dst");

void runBackup(Connection& from, Connection& to)
{
    sqlite3_backup* backup = sqlite3_backup_init(to.handle(), kTarget.toUtf8().constData(), from.handle(),
                                                 kSource.toUtf8().constData());
    if (!backup)
        to.fail(sqlite3_errcode(to.handle()), QStringLiteral("(Sicherungskopie)"));
    // -1 copies every remaining page in one call, so a writer cannot change the source between
    // steps.
    const int step = sqlite3_backup_step(backup, -1);
    // finish runs before step is checked, so the backup object is released on every path. A failed
    // step is reported with its own code.
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        throw Connection::errorFor(step, QString::fromUtf8(sqlite3_errstr(step)),
                                   QStringLiteral("(Sicherungskopie)"));
    if (finish != SQLITE_OK)
        to.fail(finish, QStringLiteral("(Sicherungskopie)"));
}

// The target made empty and exclusively, so SQLite writes into a file of ours and nowhere else.
void createTarget(const QString& target)
{
    // O_EXCL fails on anything already under that name, a link included. Mode 0600 limits the new
    // file to its owner.
    const int fd = TrustedPath::openFile(target, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        const int error = errno;
        // ENOSPC and EDQUOT become DiskFull, so a caller can tell a full disk apart from other
        // failures.
        throw EngineError(error == ENOSPC || error == EDQUOT ? EngineError::DiskFull : EngineError::General,
                          QStringLiteral("Die Sicherungskopie „%1“ kann nicht angelegt werden: %2")
                              .arg(QDir::toNativeSeparators(target), SystemErrorText::of(error)));
    }
    ::close(fd);
}

} // namespace

QString copy(const QString& source, const QString& target, Session* session, int busyTimeoutMs)
{
    // This must come before createTarget, whose O_EXCL would fail on a file left at target.
    TableFile::removeWithJournal(target); // left by an earlier copy
    const PresenceLock hold = PresenceLock::shared(source, busyTimeoutMs);
    Connection from(busyTimeoutMs);
    // The password found for the source is also used to attach the target, so the copy carries the
    // same key.
    const QString password = KeyedAttach::attach(from, source, kSource, session, true, false);
    Connection to(busyTimeoutMs);
    createTarget(target);
    try {
        if (!KeyedAttach::tryAttach(to, target, kTarget, password, false))
            throw EngineError(EngineError::General,
                              QStringLiteral("Die Sicherungskopie „%1“ kann nicht angelegt werden.").arg(target));
        // The target is deleted on any failure anyway, so it needs no rollback journal.
        to.exec(QStringLiteral("PRAGMA %1.journal_mode=OFF").arg(Connection::quoted(kTarget)));
        // The read lock, taken within the busy timeout, holds the source still for the whole copy.
        from.exec(QStringLiteral("BEGIN"));
        // A deferred BEGIN locks nothing until the first read, and this read takes the lock.
        from.exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(Connection::quoted(kSource)));
        runBackup(from, to);
        from.exec(QStringLiteral("COMMIT"));
        to.detach(kTarget);
    } catch (...) {
        // This cleanup runs for every failure after the target was created, so no partial copy is
        // left behind.
        from.rollbackQuietly();
        KeyedAttach::detachQuietly(to, kTarget);
        TableFile::removeWithJournal(target);
        throw;
    }
    return password;
}

// For example, "a.dat" and table "t" give "a.dat.t.<letters>.zbtmp".
QString temporaryBeside(const QString& file, const QString& table)
{
    return file + QLatin1Char('.') + table + QLatin1Char('.') + QString::fromLatin1(RandomName::letters()) +
           QStringLiteral(".zbtmp");
}

} // namespace TableSnapshot
