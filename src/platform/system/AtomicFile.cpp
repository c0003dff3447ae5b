#include "platform/system/AtomicFile.h"

#include "platform/system/AtomicFileBatch.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderSync.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cstdio>
#include <unistd.h>
#endif

namespace {

const QString Suffix = QStringLiteral(".zbtmp");
constexpr int NameLetters = 6;
constexpr qint64 SafeAgeSeconds = 60 * 60;

QString randomLetters()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < NameLetters; ++i)
        s += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    return s;
}

// The file a write lands in: a symbolic link is written through, so the link stays.
QString resolvedTarget(const QString& target)
{
    const QFileInfo info(target);
    return info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
}

bool syncToDisk(QFile& file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

AtomicFile::AtomicFile(const QString& target, AtomicFileBatch* batch)
    : target_(resolvedTarget(target))
    , batch_(batch)
{
}

bool AtomicFile::syncFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) && syncToDisk(file);
}

bool AtomicFile::replace(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::fail(const QString& message)
{
    error_ = message.arg(QDir::toNativeSeparators(target_));
    return false;
}

bool AtomicFile::open()
{
    cancel();
    full_ = false;
    const QFileInfo target(target_);
    if (target.isDir())
        return fail(QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden: Unter diesem Namen besteht ein Ordner."));
    if (target.exists() && !target.isWritable())
        return fail(QStringLiteral("Die Datei „%1“ ist schreibgeschützt."));
    const QString stem = target.absoluteFilePath() + QLatin1Char('.');
    for (int attempt = 0; attempt < 16 && !open_; ++attempt) {
        file_.setFileName(stem + randomLetters() + Suffix);
        open_ = file_.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!open_ && !file_.exists())
            break;
    }
    if (!open_)
        return fail(QStringLiteral("Die Datei „%1“ kann nicht angelegt werden."));
    FileRights::takeOver(file_.fileName(), target_);
    if (batch_)
        batch_->removeStaleOnce(target.absolutePath(), file_.fileName());
    else
        removeStale(target.absolutePath(), QFileInfo(file_.fileName()).lastModified(), file_.fileName());
    return true;
}

bool AtomicFile::write(const QByteArray& bytes)
{
    return open_ && file_.write(bytes) == bytes.size();
}

bool AtomicFile::commit()
{
    if (!open_)
        return fail(QStringLiteral("Die Datei „%1“ ist nicht zum Schreiben geöffnet."));
    const bool written = file_.flush() && (batch_ || syncToDisk(file_)) && file_.error() == QFileDevice::NoError;
    full_ = diskFull();
    file_.close();
    if (written && batch_) {
        batch_->add(file_.fileName(), target_);
        open_ = false;
        return true;
    }
    if (!written || !replace(file_.fileName(), target_)) {
        cancel();
        return fail(
            full_ ? QStringLiteral("Der Datenträger ist voll: Die Datei „%1“ kann nicht geschrieben werden.")
                  : QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden."));
    }
    open_ = false;
    if (!FolderSync::syncParentOf(target_)) {
        error_ = FolderSync::failureText(QFileInfo(target_).absolutePath());
        return false;
    }
    return true;
}

bool AtomicFile::diskFull() const
{
    return full_ || file_.error() == QFileDevice::ResourceError; // Qt's word for ENOSPC
}

void AtomicFile::cancel()
{
    if (!open_)
        return;
    file_.close();
    file_.remove();
    open_ = false;
}

bool AtomicFile::writeAll(const QString& target, const QByteArray& bytes)
{
    AtomicFile file(target);
    return file.open() && file.write(bytes) && file.commit();
}

bool AtomicFile::isOurTemporary(const QString& fileName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^.+\\.[A-Za-z0-9]{%1}%2$").arg(NameLetters).arg(QRegularExpression::escape(Suffix)));
    return pattern.match(fileName).hasMatch();
}

void AtomicFile::removeStale(const QString& folder, const QDateTime& now, const QString& keep)
{
    if (folder.isEmpty() || !now.isValid())
        return;
    const QDateTime limit = now.addSecs(-SafeAgeSeconds);
    const QFileInfoList candidates =
        QDir(folder).entryInfoList({QLatin1Char('*') + Suffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : candidates) {
        if (info.isSymLink() || !isOurTemporary(info.fileName()) || info.absoluteFilePath() == keep)
            continue;
        if (info.lastModified() < limit)
            QFile::remove(info.absoluteFilePath());
    }
}
