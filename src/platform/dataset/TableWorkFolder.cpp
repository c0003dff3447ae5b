/*
 * Manages a private work folder inside a table's folder. It is made under a random prefixed name
 * on construction, after older leftovers of the same prefix are swept out, and it is emptied and
 * removed on destruction. File access goes through folder descriptors (openat, renameat, unlinkat,
 * fstatat), so names are resolved in the held folders. replace is the way a written file becomes
 * the table: it checks the file's identity, takes over the old file's rights, deletes the old
 * journal, renames the file over the table and then syncs the table folder.
 */
#include "platform/dataset/TableWorkFolder.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/TableFile.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderSync.h"
#include "platform/system/FolderTree.h"
#include "platform/system/RandomName.h"
#include "platform/system/SystemErrorText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same prefix is used to name new folders, to find leftovers and in tableFolderOf.
const QByteArray kPrefix = ".zbwork-";
// One hour, in seconds.
constexpr qint64 kStaleSeconds = 60 * 60;

QString randomName()
{
    return QString::fromLatin1(kPrefix + RandomName::letters());
}

} // namespace

// Work folders of runs that ended without removing them; one still in use was written to lately.
void TableWorkFolder::removeLeftovers(const FolderHandle& folder, Age age)
{
    // Any sets the limit to the largest value, so every prefixed folder qualifies. Stale takes
    // only folders whose mtime is older than now minus one hour.
    const qint64 limit =
        age == Age::Any ? std::numeric_limits<qint64>::max() : QDateTime::currentSecsSinceEpoch() - kStaleSeconds;
    std::vector<QByteArray> names;
    FolderTree::namesIn(folder.fd(), &names);
    QList<QByteArray> stale;
    for (const QByteArray& name : names) {
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW stats a link itself, so S_ISDIR fails for it and a link with the
        // prefix is never removed.
        if (name.startsWith(kPrefix) && ::fstatat(folder.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode) && info.st_mtim.tv_sec < limit)
            stale.append(name);
    }
    for (const QByteArray& name : std::as_const(stale))
        FolderTree::removeEntry(folder.fd(), name);
}

TableWorkFolder::TableWorkFolder(SharedFolder tableFolder) : table_(std::move(tableFolder))
{
    // A null folder throws with an empty message.
    if (!table_ || !table_->isValid())
        throw EngineError(EngineError::General, table_ ? table_->errorString() : QString());
    removeLeftovers(*table_, Age::Stale);
    // Up to eight random names are tried. EEXIST means a name is taken and another is drawn, and
    // any other error stops at once.
    for (int attempt = 0; attempt < 8 && !work_; ++attempt) {
        name_ = randomName();
        FolderHandle made = table_->makeBelow(name_, 0700);
        if (made.isValid())
            work_ = std::make_shared<FolderHandle>(std::move(made));
        else if (made.errorCode() != EEXIST)
            break;
    }
    if (!work_)
        throw EngineError(EngineError::General,
                          QStringLiteral("Im Ordner „%1“ kann kein Arbeitsordner angelegt werden; die Tabelle ist "
                                         "unverändert.")
                              .arg(QDir::toNativeSeparators(table_->path())));
}

TableWorkFolder::~TableWorkFolder()
{
    if (!work_)
        return;
    // AT_REMOVEDIR removes only an empty folder, so the contents have to go first.
    FolderTree::removeContents(work_->fd());
    // The folder is unlinked only while its name in the table folder still refers to the same
    // folder identity.
    if (table_->holds(name_, work_->identity()))
        ::unlinkat(table_->fd(), FolderHandle::encoded(name_).constData(), AT_REMOVEDIR);
}

QString TableWorkFolder::tableFolderOf(const QString& file)
{
    // "/t/.zbwork-x/a.dat" gives "/t", and so does "/t/a.dat".
    const QFileInfo folder(QFileInfo(file).absolutePath());
    return folder.fileName().startsWith(QLatin1String(kPrefix)) ? folder.absolutePath() : folder.absoluteFilePath();
}

QString TableWorkFolder::pathFor(const QString& tableFile) const
{
    return work_->pathOf(tableFile);
}

QString TableWorkFolder::replace(const QString& tableFile, const FileIdentity& written)
{
    const QByteArray name = FolderHandle::encoded(tableFile);
    const QString target = table_->pathOf(tableFile);
    // With O_NOFOLLOW a link under that name fails to open, which makes ours false.
    const int fd = ::openat(work_->fd(), name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // The file is accepted only if its identity equals the one the caller recorded when it wrote
    // the file.
    const bool ours = fd >= 0 && written.isValid() && FileIdentity::ofHandle(fd) == written;
    if (fd >= 0) {
        // Every user of the folder keeps the rights they had to the table.
        FileRights::takeOverAt(fd, table_->fd(), name, target);
        ::close(fd);
    }
    if (!ours)
        throw EngineError(EngineError::General,
                          QStringLiteral("Die neu geschriebene Tabelle „%1“ ist nicht die Datei, die geschrieben "
                                         "wurde; die Tabelle ist unverändert.")
                              .arg(QDir::toNativeSeparators(target)));
    // A journal beside the table belongs to the old file and would be rolled back into the new one.
    ::unlinkat(table_->fd(), FolderHandle::encoded(TableFile::journalPathOf(tableFile)).constData(), 0);
    // The work folder lies inside the table folder, so the same name is moved within one file
    // system and replaces the table in one step.
    if (::renameat(work_->fd(), name.constData(), table_->fd(), name.constData()) != 0)
        throw EngineError(EngineError::General,
                          QStringLiteral("Die Tabellendatei „%1“ konnte nicht ersetzt werden; sie ist unverändert. %2")
                              .arg(QDir::toNativeSeparators(target), SystemErrorText::of(errno)));
    // Once the table has been replaced, a failed sync only returns a warning text.
    return table_->sync() ? QString() : FolderSync::failureText(table_->path());
}
