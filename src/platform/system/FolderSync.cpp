/*
 * Flushes an open folder descriptor to disk with fsync and builds the message naming a folder
 * whose sync failed, with native separators.
 */
#include "platform/system/FolderSync.h"

#include <QDir>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace FolderSync {

bool syncOpen(int fd)
{
#ifdef Q_OS_WIN
    Q_UNUSED(fd);
    return true;
#else
    // A negative descriptor counts as a failed sync; on Windows every call reports success.
    return fd >= 0 && ::fsync(fd) == 0;
#endif
}

QString failureText(const QString& folder)
{
    return QStringLiteral(
               "Der Ordner „%1“ kann nicht auf den Datenträger geschrieben werden; die Änderung darin "
               "ist womöglich nicht dauerhaft gespeichert.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace FolderSync
