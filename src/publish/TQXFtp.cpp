/*
 * Holds the one FTP settings object and moves its server, base folder and passive flag to and from
 * the user's settings. DLGFTPOptions loads them, lets TfrmQXFTPOptions edit QXFtpObj, and saves
 * only when that dialog is confirmed.
 */
#include "publish/TQXFtp.h"

#include "frame/QXProg.h"
#include "platform/system/UserKey.h"
#include "publish/TfrmQXFTPOptions.h"

#include <QApplication>
#include <QSettings>

TQXFtp* QXFtpObj = nullptr;

namespace {

std::unique_ptr<QSettings> ftpKey()
{
    return UserKey::open(QXProgObj->RegKeyUser + QStringLiteral("/FTP"));
}

} // namespace

void QXFtpInitialization()
{
    // Calling it twice keeps the first object.
    if (!QXFtpObj)
        QXFtpObj = new TQXFtp;
}

void QXFtpFinalization()
{
    delete QXFtpObj;
    QXFtpObj = nullptr;
}

void TQXFtp::LoadData()
{
    // With MSaveData false, LoadData and SaveData both leave memory and settings untouched.
    if (!MSaveData)
        return;
    const auto key = ftpKey();
    FTPHost = key->value(QStringLiteral("FTPHOST")).toString();
    FTPSubDir = key->value(QStringLiteral("FTPSUBDIR")).toString();
    // A missing value reads as "1", so passive mode is the default; only a stored "0" turns it
    // off.
    FTPPassive = key->value(QStringLiteral("FTPPASSIV"), QStringLiteral("1")).toString() != QLatin1String("0");
}

void TQXFtp::SaveData() const
{
    if (!MSaveData)
        return;
    const auto key = ftpKey();
    key->setValue(QStringLiteral("FTPHOST"), FTPHost);
    key->setValue(QStringLiteral("FTPSUBDIR"), FTPSubDir);
    key->setValue(QStringLiteral("FTPPASSIV"), FTPPassive ? QStringLiteral("1") : QStringLiteral("0"));
    key->sync();
}

void TQXFtp::DLGFTPOptions(const QString& aUploadDir, int port)
{
    LoadData();
    TfrmQXFTPOptions dialog(QApplication::activeWindow());
    dialog.FTPPort = port;
    if (dialog.execute(aUploadDir))
        SaveData();
}

QString TQXFtp::BaseFolder(const QString& folder)
{
    QString result = folder;
    if (!result.contains(QLatin1Char('/')))
        result.prepend(QLatin1Char('/'));
    if (!result.endsWith(QLatin1Char('/')))
        result.append(QLatin1Char('/'));
    return result;
}
