/*
 * Sets the mode, the group and, as the superuser, the owner of files and folders opened by handle.
 * The rights come either from a model entry of the same kind or from the folder the entry lies in.
 * wanted picks the model (through passing) or the folder (through fitted); applyWanted and apply
 * then write the result and gather what the file system refused into one German sentence. The
 * path-based entry points open handles through TrustedPath or FolderHandle, call the fd-based ones
 * and close what they opened. takeOverTree walks fresh depth-first with treeBelow, pairing each
 * entry with the same name in the model folder.
 */
#include "platform/system/FileRights.h"

#include "platform/system/FolderHandle.h"
#include "platform/system/FolderTree.h"
#include "platform/system/TrustedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileRights {

namespace {

// Depth 0 is fresh's own contents, so entries more than 129 levels below fresh keep their rights,
// with no problem reported.
constexpr int kMaxDepth = 128;

QString groupName(gid_t gid)
{
    // Without a group entry the number stands in the message, e.g. "1005".
    const group* found = ::getgrgid(gid);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(gid);
}

QString userName(uid_t uid)
{
    const passwd* found = ::getpwuid(uid);
    return found ? QString::fromLocal8Bit(found->pw_name) : QString::number(uid);
}

// The bits that pass from one entry to another: a file's set-user-ID bit would now name another owner.
mode_t passing(const struct stat& from, bool toFolder)
{
    // Example: a model file 04755 gives 0755. A model folder 03775 keeps its set-group-ID and
    // sticky bits and gives 03775.
    return from.st_mode & (toFolder ? mode_t(S_ISGID | S_ISVTX | 0777) : mode_t(0777));
}

// The group, and as the superuser the owner, first: a change of either may clear bits of the mode.
// Names what the file system refused; the rest is set all the same.
QString apply(int fd, uid_t owner, gid_t group, mode_t mode, const QString& name)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return QStringLiteral("Die Rechte von „%1“ können nicht gelesen werden.").arg(name);
    // uid_t(-1) tells fchown to leave the owner. Only the superuser changes it, and only when it
    // differs.
    const uid_t newOwner = ::geteuid() == 0 && now.st_uid != owner ? owner : uid_t(-1);
    QStringList missing;
    // Where the owner may not be set (a share that maps the superuser to nobody) the group may.
    if (newOwner != uid_t(-1) || now.st_gid != group) {
        // Tries owner and group together first. If that fails, it retries the group alone, so a
        // refused owner does not also cost the group.
        if (::fchown(fd, newOwner, group) != 0) {
            if (newOwner != uid_t(-1))
                missing << QStringLiteral("der Besitzer „%1“").arg(userName(owner));
            if (::fchown(fd, uid_t(-1), group) != 0)
                missing << QStringLiteral("die Gruppe „%1“").arg(groupName(group));
        }
    }
    if (::fchmod(fd, mode) != 0)
        missing << QStringLiteral("die Zugriffsrechte %1").arg(QString::number(mode & 07777, 8));
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Die Rechte von „%1“ konnten nicht ganz übernommen werden: %2 fehlt.")
        .arg(name.isEmpty() ? QStringLiteral("?") : QDir::toNativeSeparators(name),
             missing.join(QStringLiteral(", ")));
}

// What a new entry of the kind own gets in a folder of the status folder.
struct stat fitted(const struct stat& own, const struct stat& folder)
{
    // Only adds bits to own's and never clears any. Example: a new file 0600 in a folder 0775 gets
    // the read bits 0444 (0644) and the group write bit 0020, giving 0664. A new folder 0700 in a
    // folder 02775 gets 0744, then 0764, then the search bits and set-group-ID, giving 02775. In a
    // sticky folder 01777 no write bits are added, so a file 0600 gets 0644.
    struct stat rights = own;
    const bool isFolder = S_ISDIR(own.st_mode);
    mode_t mode = own.st_mode & 07777;
    mode |= folder.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (!(folder.st_mode & S_ISVTX))
        mode |= folder.st_mode & (S_IWGRP | S_IWOTH);
    if (isFolder)
        mode |= folder.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH | S_ISGID);
    rights.st_mode = (own.st_mode & S_IFMT) | mode;
    // Always copied; apply only sets it where the process may.
    rights.st_gid = folder.st_gid;
    return rights;
}

// The rights an entry gets: its model's where that is of its kind, else what its folder gives.
struct stat wanted(const struct stat& own, const struct stat* model, const struct stat& folder)
{
    // The model counts only for folder on folder or non-folder on non-folder, and never when it is
    // a link (it was looked up without following). Otherwise the entry fits its folder.
    if (model && S_ISDIR(model->st_mode) == S_ISDIR(own.st_mode) && !S_ISLNK(model->st_mode)) {
        struct stat rights = *model;
        // Keeps the entry's own file type bits and takes the model's owner, group and passing
        // permission bits.
        rights.st_mode = (own.st_mode & S_IFMT) | passing(*model, S_ISDIR(own.st_mode));
        return rights;
    }
    return fitted(own, folder);
}

QString applyWanted(int fd, const struct stat& rights, const QString& name)
{
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return QStringLiteral("Die Rechte von „%1“ können nicht gelesen werden.").arg(name);
    return apply(fd, rights.st_uid, rights.st_gid, rights.st_mode & 07777, name);
}

// An entry of our own, opened without following a link; -1 when it cannot be.
int openEntry(int folder, const char* name)
{
    // A link fails with ELOOP because of O_NOFOLLOW, and O_NONBLOCK keeps a FIFO from blocking. An
    // entry the process cannot open for reading is skipped as well.
    return ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The entries of fresh take their rights, a folder's contents before the folder: fresh's own
// rights (rights) are what its entries fit where they are new. model: the matching folder or -1.
void treeBelow(int fresh, int model, const struct stat& rights, const QString& path, int depth, QStringList& problems)
{
    if (depth > kMaxDepth)
        return;
    std::vector<QByteArray> names;
    // All names are read before any rights change.
    FolderTree::namesIn(fresh, &names);
    for (const QByteArray& name : names) {
        const QString entryPath = path + QLatin1Char('/') + QFile::decodeName(name);
        const int fd = openEntry(fresh, name.constData());
        if (fd < 0)
            continue; // a link, or gone
        struct stat own {};
        struct stat old {};
        const bool hasModel = model >= 0 && ::fstatat(model, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
        // Other kinds (FIFOs, sockets, devices) are opened but left as they are.
        if (::fstat(fd, &own) == 0 && (S_ISREG(own.st_mode) || S_ISDIR(own.st_mode))) {
            // rights is what this folder is about to get, not what it has now. So a new entry fits
            // the folder as it will be once the walk is done.
            const struct stat entryRights = wanted(own, hasModel ? &old : nullptr, rights);
            if (S_ISDIR(own.st_mode)) {
                // Descends paired with the model's folder of the same name only when that is a
                // folder reached without a link. Otherwise the whole subtree fits its folders.
                const int below = hasModel && S_ISDIR(old.st_mode)
                                      ? ::openat(model, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                      : -1;
                // The contents go before the folder: openat through fd needs search permission on
                // it, and the folder's own new mode could take that away.
                treeBelow(fd, below, entryRights, entryPath, depth + 1, problems);
                if (below >= 0)
                    ::close(below);
            }
            // A refusal is collected and the walk goes on with the next entry.
            const QString problem = applyWanted(fd, entryRights, entryPath);
            if (!problem.isEmpty())
                problems.append(problem);
        }
        ::close(fd);
    }
}

} // namespace

QString takeOverAt(int fd, int folder, const QByteArray& model, const QString& name)
{
    struct stat own {};
    struct stat old {};
    struct stat where {};
    if (::fstat(fd, &own) != 0 || ::fstat(folder, &where) != 0)
        return QStringLiteral("Die Rechte von „%1“ können nicht gelesen werden.").arg(name);
    // AT_SYMLINK_NOFOLLOW gives a link its own status, which wanted rejects; a missing model falls
    // back to fitting folder.
    const bool hasModel = ::fstatat(folder, model.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    return applyWanted(fd, wanted(own, hasModel ? &old : nullptr, where), name);
}

QString fitNew(int fd, int folder, const QString& name)
{
    struct stat own {};
    struct stat where {};
    if (::fstat(fd, &own) != 0 || ::fstat(folder, &where) != 0)
        return QStringLiteral("Die Rechte von „%1“ können nicht gelesen werden.").arg(name);
    return applyWanted(fd, fitted(own, where), name);
}

QString takeOver(const QString& path, const QString& model)
{
    QByteArray modelName;
    const int modelFolder = TrustedPath::openParent(model, &modelName);
    // The model's folder is also the folder path fits when the model is missing or unusable.
    const int fd = TrustedPath::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    QString problem;
    if (modelFolder < 0 || fd < 0)
        problem = QStringLiteral("Die Rechte von „%1“ können nicht übernommen werden.").arg(path);
    else
        problem = takeOverAt(fd, modelFolder, modelName, path);
    if (fd >= 0)
        ::close(fd);
    if (modelFolder >= 0)
        ::close(modelFolder);
    return problem;
}

QString fitNew(const QString& path, const QString& folder)
{
    // An empty folder means the folder that holds path.
    const int where = TrustedPath::openFolder(folder.isEmpty() ? QFileInfo(path).absolutePath() : folder);
    const int fd = TrustedPath::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    QString problem;
    if (where < 0 || fd < 0)
        problem = QStringLiteral("Die Rechte von „%1“ können nicht gesetzt werden.").arg(path);
    else
        problem = fitNew(fd, where, path);
    if (fd >= 0)
        ::close(fd);
    if (where >= 0)
        ::close(where);
    return problem;
}

QStringList takeOverTree(const FolderHandle& fresh, const FolderHandle& model, const FolderHandle& where)
{
    QStringList problems;
    struct stat own {};
    struct stat old {};
    struct stat parent {};
    if (!fresh.isValid() || ::fstat(fresh.fd(), &own) != 0 || !where.isValid() || ::fstat(where.fd(), &parent) != 0)
        return {QStringLiteral("Die Rechte von „%1“ können nicht übernommen werden.").arg(fresh.path())};
    // A model that cannot be opened or read counts as missing.
    const bool hasModel = model.isValid() && ::fstat(model.fd(), &old) == 0;
    const struct stat rights = wanted(own, hasModel ? &old : nullptr, parent);
    // fresh's rights are set after its whole tree.
    treeBelow(fresh.fd(), hasModel ? model.fd() : -1, rights, fresh.path(), 0, problems);
    const QString problem = applyWanted(fresh.fd(), rights, fresh.path());
    if (!problem.isEmpty())
        problems.append(problem);
    return problems;
}

QStringList takeOverTree(const QString& fresh, const QString& model)
{
    const FolderHandle freshFolder = FolderHandle::open(fresh);
    const FolderHandle modelFolder = FolderHandle::open(model);
    // fresh and model are opened without following a final link, so a model that is a link comes
    // out invalid and counts as missing. Only the folder around it may be reached through one.
    const FolderHandle where = FolderHandle::open(QFileInfo(model).absolutePath(), FolderHandle::Last::Follow);
    return takeOverTree(freshFolder, modelFolder, where);
}

} // namespace FileRights
