/*
 * Decides whether the closing backup is offered, picks the backup folder and the archive's name,
 * and runs the backup dialog with the program object's values. The backup session gets every
 * password candidate added before it is handed out.
 */
#include "database/QXDBBackupZIP.h"

#include "database/DBPasswordCandidates.h"
#include "database/TdmData.h"
#include "database/TfrmQXDirBackupZIP.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "platform/system/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

bool isFolder(const QString& dir)
{
    return !dir.isEmpty() && QFileInfo(dir).isDir();
}

bool sameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist; then the cleaned paths are
    // compared as text.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace

Session* BackupSession()
{
    if (!dmData)
        return nullptr;
    // The candidates are added again on every call.
    for (const QString& password : DBPasswordCandidates(QXProgObj->Password))
        dmData->Session.addPassword(password);
    return &dmData->Session;
}

bool AutoBackupOffered()
{
    const TQXProg& prog = *QXProgObj;
    return !prog.ReadOnly && !prog.AFileName().isEmpty() && prog.PWAdmin.isEmpty() &&
           isFolder(prog.DataDir());
}

QString BackupFileName(const QString& progCode, const QString& dbName, const QDateTime& start)
{
    return progCode + dbName + QLatin1Char('_') + start.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".zip");
}

QString ZipBackupFolder()
{
    const TQXProg& prog = *QXProgObj;
    QString folder = AddBackslash(prog.BackupDir());
    if (!isFolder(folder))
        folder = prog.DataDir().isEmpty() ? QString() : prog.DataDir() + QStringLiteral("Backup/");
    if (!folder.isEmpty() && sameFolder(folder, prog.ProgDir()))
        folder.clear();
    ForceDir(folder);
    // Whatever ForceDir did, only an existing folder is returned; otherwise the result is empty.
    return isFolder(folder) ? folder : QString();
}

bool DirBackupZIP()
{
    if (!AutoBackupOffered())
        return true;
    const TQXProg& prog = *QXProgObj;
    TfrmQXDirBackupZIP dialog(QApplication::activeWindow());
    dialog.DataDir = prog.DataDir();
    dialog.DataBaseName = prog.AFileName();
    // The archive name carries the current time to the minute, so backups in different minutes get
    // different names.
    dialog.BackupFile = BackupFileName(prog.PBackupProgCode, prog.AFileName(), Clock::now());
    dialog.BackupCode = prog.PBackupCode;
    return dialog.execute();
}
