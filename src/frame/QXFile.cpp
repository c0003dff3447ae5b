/*
 * File and folder helpers: special folders mapped from CSIDL numbers, path text built with "/" and
 * a trailing slash, folders made and their rights fitted, files copied in chunks through
 * AtomicFile, and trees deleted or made writable by handle through FolderTree. ListFiles walks a
 * tree recursively, and the program resources under ":/DBDATA" are found by name after
 * initFrameResources has registered them. The start functions pass files, folders and programs to
 * ShellOpen. Shortcuts are saved as ".desktop" files.
 */
#include "frame/QXFile.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/QXFileError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileRights.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/FolderTree.h"
#include "platform/system/ReadOnlyAttribute.h"
#include "platform/system/ShellLink.h"
#include "platform/system/ShellOpen.h"
#include "platform/system/SpecialFolders.h"
#include "platform/system/TrustedPath.h"
#include "platform/widgets/Ask.h"

// The frame's own resources (SQL scripts, the settings print) live in this static library.
static void initFrameResources()
{
    // A function-local static is initialized only once, so the resource registration runs on the
    // first call and later calls do nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(frame_data);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// GetCommonAppDataCompanyDir adds this name to the common application-data folder.
const QString CompanyFolder = QStringLiteral("Brelom Software");
const QString ResourceFolder = QStringLiteral(":/DBDATA");

bool isDotName(const QString& name)
{
    // True for a non-empty name made only of dots, such as ".", ".." or "..."; an empty name gives
    // false.
    return !name.isEmpty() && name.count(QLatin1Char('.')) == name.size();
}

// A relative path that stays below its folder: no leading "/", no "." or ".." part.
bool staysInside(const QString& relative)
{
    // An empty relative path passes because it has no parts, while "a/../b" fails on its ".."
    // part.
    if (relative.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (isDotName(part))
            return false;
    return true;
}

QString withoutTrailingSlash(const QString& dir)
{
    QString d = dir;
    // At least one character is kept, so "/" stays "/" and "a//" becomes "a".
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

bool sameFile(const QString& a, const QString& b)
{
    std::error_code error;
    // The error_code overload does not throw; a path that does not exist sets the error and gives
    // false, so a missing target is never the same file.
    return std::filesystem::equivalent(std::filesystem::path(a.toStdString()),
                                       std::filesystem::path(b.toStdString()), error)
           && !error;
}

bool matchesMask(const QString& name, const QString& mask)
{
    // Empty, "*" and "*.*" accept every name, including names without a dot, which a wildcard
    // "*.*" would reject.
    if (mask.isEmpty() || mask == QLatin1String("*") || mask == QLatin1String("*.*"))
        return true;
    // The wildcard must match the whole name and ignores case, so "*.TXT" matches "a.txt".
    return QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive).match(name).hasMatch();
}

void showFailure(const QString& text)
{
    Ask::error(QApplication::activeWindow(), QString(), text);
}

QString findResource(const QString& resName)
{
    initFrameResources();
    // Scans the files of ":/DBDATA" in turn and returns the first whose name equals resName
    // without regard to case; an empty path when none does.
    QDirIterator it(ResourceFolder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(resName, Qt::CaseInsensitive) == 0)
            return it.filePath();
    }
    return {};
}

} // namespace

QString GetSpecialFolder(int CSIDL)
{
    // Desktop and desktop-directory give the same folder, and drives give the file system root; an
    // unknown number gives empty, which BrowseForFolder treats as having no start folder.
    switch (CSIDL) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return SpecialFolders::path(SpecialFolders::Folder::Desktop);
    case CSIDL_PERSONAL:
        return SpecialFolders::path(SpecialFolders::Folder::Documents);
    case CSIDL_DRIVES:
        return QDir::rootPath();
    case CSIDL_APPDATA:
        return SpecialFolders::path(SpecialFolders::Folder::AppData);
    case CSIDL_COMMON_APPDATA:
        return SpecialFolders::path(SpecialFolders::Folder::CommonAppData);
    default:
        return {};
    }
}

QString GetWindowsDir()
{
#ifdef Q_OS_WIN
    // SystemRoot with "/" separators and a trailing slash; when the variable is unset the empty
    // text stays empty.
    return AddBackslash(QDir::fromNativeSeparators(qEnvironmentVariable("SystemRoot")));
#else
    return QStringLiteral("/usr/bin/");
#endif
}

QString GetTempDir()
{
    return AddBackslash(QDir::tempPath());
}

QString GetAppDataDir()
{
    return GetSpecialFolder(CSIDL_APPDATA);
}

QString GetCommonAppDataCompanyDir()
{
    const QString common = GetSpecialFolder(CSIDL_COMMON_APPDATA);
    // Empty when the common application-data folder is unknown, rather than a bare company name.
    if (common.isEmpty())
        return {};
    return common + CompanyFolder + QLatin1Char('/');
}

QString GetMyDocumentsDir()
{
    const QString dir = GetSpecialFolder(CSIDL_PERSONAL);
    return dir.isEmpty() ? GetSpecialFolder(CSIDL_PERSONAL) : dir;
}

QString GetParentDir(const QString& Dir)
{
    // Example: "/a/b" becomes "/a/b/", the inner text "/a/b" has its last slash at index 2, and
    // the answer is "/a/". For "a" there is no slash, so the answer is empty.
    const QString dir = AddBackslash(Dir);
    if (dir.isEmpty() || dir == QLatin1String("/"))
        return dir;
    const QString inner = dir.left(dir.size() - 1);
    const int slash = inner.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return inner.left(slash + 1);
}

QString BrowseForFolder(int RootFolderId, const QString& Title)
{
    const QString root = GetSpecialFolder(RootFolderId);
    if (root.isEmpty())
        return {};
    const QString chosen = Ask::existingFolder(QApplication::activeWindow(), Title, root);
    // A cancelled chooser or a choice that is not a folder both give empty.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir())
        return {};
    return AddBackslash(chosen);
}

bool ForceDir(const QString& Dir)
{
    if (Dir.isEmpty())
        return false;
    QStringList made; // the folders this call makes, outermost last
    // Walks up from the cleaned absolute path until a folder exists or the root is reached. With
    // only "/x" present, "/x/y/z" collects "/x/y/z" and then "/x/y".
    for (QString f = QDir::cleanPath(QFileInfo(Dir).absoluteFilePath());
         !QFileInfo::exists(f) && !QDir(f).isRoot(); f = QFileInfo(f).absolutePath())
        made.append(f);
    // mkpath's own answer is ignored; success is judged by the final isDir.
    QDir().mkpath(Dir);
    // In a shared folder the other users may use a new folder as its maker does.
    for (auto f = made.crbegin(); f != made.crend(); ++f)
        FileRights::fitNew(*f);
    return QFileInfo(Dir).isDir();
}

QString MakeValidFileName(const QString& S, bool Transliterate)
{
    QString s;
    // Control characters are dropped before trimming, so whitespace uncovered by their removal is
    // trimmed as well.
    for (const QChar c : S)
        if (c.category() != QChar::Other_Control)
            s += c;
    s = s.trimmed();
    s.remove(QLatin1Char('?'));
    s.replace(QLatin1Char('>'), QLatin1Char(']'));
    s.replace(QLatin1Char('<'), QLatin1Char('['));
    s.remove(QLatin1Char('|'));
    s.remove(QLatin1Char('*'));
    s.remove(QLatin1Char(':'));
    s.replace(QLatin1Char('\\'), QLatin1Char('-'));
    s.replace(QLatin1Char('/'), QLatin1Char('-'));
    s.remove(QLatin1Char('+'));
    // A single pass over pairs: "____" becomes "__", not "_".
    s.replace(QLatin1String("__"), QLatin1String("_"));
    if (Transliterate) {
        s.replace(QStringLiteral("ä"), QLatin1String("ae"));
        s.replace(QStringLiteral("Ä"), QLatin1String("Ae"));
        s.replace(QStringLiteral("ö"), QLatin1String("oe"));
        s.replace(QStringLiteral("Ö"), QLatin1String("Oe"));
        s.replace(QStringLiteral("ü"), QLatin1String("ue"));
        s.replace(QStringLiteral("Ü"), QLatin1String("Ue"));
        s.replace(QStringLiteral("ß"), QLatin1String("ss"));
    }
    // "." and ".." name the folder itself or the one above it.
    if (isDotName(s))
        s.fill(QLatin1Char('_'));
    return s;
}

QString AddBackslash(const QString& Dir)
{
    if (Dir.isEmpty() || Dir.endsWith(QLatin1Char('/')))
        return Dir;
    return Dir + QLatin1Char('/');
}

QString PathJoin(const QString& A, const QString& B)
{
    // Example: "a/" and "/b" give "a/b"; an empty B gives "a" without its slash; an empty A
    // returns B unchanged.
    if (A.isEmpty())
        return B;
    QString result = A;
    if (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    if (!B.isEmpty())
        result += QLatin1Char('/') + (B.startsWith(QLatin1Char('/')) ? B.mid(1) : B);
    return result;
}

bool CopyFileByStream(const QString& Source, const QString& Target, int Mode)
{
    Q_UNUSED(Mode);
    // The folder is made first, because sameFile answers false whenever Target does not exist, and
    // the copy then proceeds.
    ForceDir(QFileInfo(Target).absolutePath());
    // Copying a file onto itself returns true at once, without opening either side.
    if (sameFile(Source, Target))
        return true;
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        throw QXFileError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(Source));
    AtomicFile out(Target);
    if (!out.open())
        throw QXFileError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(Target));
    while (!in.atEnd()) {
        // Reads in chunks of 1 << 16 = 65536 bytes.
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk counts as a failure only when the device reports an error; otherwise the
        // loop ends on atEnd.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw QXFileError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(Source));
        if (!out.write(chunk))
            throw QXFileError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(Target));
    }
    if (!out.commit())
        throw QXFileError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(Target));
    return QFileInfo::exists(Target);
}

bool DeleteDirTree(const QString& Dir)
{
    if (Dir.isEmpty())
        return false;
    // The trailing slash is removed so isSymLink looks at the entry itself; with a slash, the path
    // would resolve through a link.
    const QFileInfo info(withoutTrailingSlash(Dir));
    if (!info.isDir() || info.isSymLink())
        return false;
    // Comparing canonical paths refuses these folders under any spelling, for example
    // "/home/u/../u" for the home folder.
    const QString canonical = info.canonicalFilePath();
    for (const QString& kept : {QDir::rootPath(), QDir::homePath(), QDir::tempPath()})
        if (canonical == QFileInfo(kept).canonicalFilePath())
            return false;
    // By handle from the folder above: a link put in the tree meanwhile is removed, never followed.
    QByteArray name;
    // Gives a handle on the folder above and the last path component in name; a negative handle
    // means it could not be opened.
    const int parent = TrustedPath::openParent(info.absoluteFilePath(), &name);
    if (parent < 0)
        return false;
    struct stat entry {};
    // The entry is checked again through the handle without following links, so a link swapped in
    // after the QFileInfo check is not taken as the folder. The parent handle is closed whatever
    // the result.
    const bool removed = ::fstatat(parent, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISDIR(entry.st_mode) && FolderTree::removeEntry(parent, name);
    ::close(parent);
    return removed;
}

bool MakeFileWritable(const QString& FileName)
{
    if (!QFileInfo::exists(FileName))
        return false;
    // A file that is already writable returns true without a change; otherwise the flag is cleared
    // and then read back.
    if (!ReadOnlyAttribute::isReadOnly(FileName))
        return true;
    return ReadOnlyAttribute::clear(FileName) && !ReadOnlyAttribute::isReadOnly(FileName);
}

bool MakeDirFilesWritable(const QString& Dir)
{
    // An invalid handle from FolderHandle::open makes the other overload answer false.
    return MakeDirFilesWritable(FolderHandle::open(withoutTrailingSlash(Dir)));
}

bool MakeDirFilesWritable(const FolderHandle& folder)
{
    // By handle, as ListFiles counts them (no folder whose name begins with "."), and only the
    // files themselves: no link is followed, no other bit changes.
    if (!folder.isValid())
        return false;
    bool all = true;
    const bool walked = FolderTree::walk(
        folder.fd(),
        [&all](const FolderTree::Entry& entry) {
            // Entries that are not regular files, and files the owner can already write, are left
            // alone.
            if (!S_ISREG(entry.info.st_mode) || (entry.info.st_mode & S_IWUSR))
                return;
            // O_NOFOLLOW makes a link fail to open, and O_NONBLOCK keeps a FIFO from blocking the
            // open. fstat then checks that the opened object is still a regular file.
            const int fd = ::openat(entry.folder, entry.name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat now {};
            // The mask 07777 keeps every permission and special bit and adds only the owner's
            // write bit. Putting "all" last means one failure stays recorded even after later
            // files succeed.
            all = fd >= 0 && ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) &&
                  ::fchmod(fd, (now.st_mode & 07777) | S_IWUSR) == 0 && all;
            if (fd >= 0)
                ::close(fd);
        },
        [](const FolderTree::Entry& entry) { return !entry.name.startsWith('.'); });
    // True only when the walk completed and every file succeeded.
    return walked && all;
}

// Sub-folders are listed first and the folder's own files last, each entry put at
// the front: the folder's files come out on top in reverse order, then those of its
// sub-folders, the last one first. Folders whose names begin with "." and symbolic
// links to folders (which could loop) are not entered; only regular files count.
void ListFiles(const QString& Dir, const QString& Mask, QStringList& List, bool RelativeNames,
               bool WithoutExtension)
{
    if (Dir.isEmpty())
        return;
    const QString dir = AddBackslash(Dir);
    QString mask = Mask;
    mask.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString sub = mask.left(slash + 1);
    const QString pattern = mask.mid(slash + 1);
    if (!staysInside(sub))
        return;

    const QDir folder(dir + sub);
    const QFileInfoList folders =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : folders)
        if (!entry.fileName().startsWith(QLatin1Char('.')))
            ListFiles(dir, sub + entry.fileName() + QLatin1Char('/') + pattern, List, RelativeNames,
                      WithoutExtension);

    // QDir::Hidden lists files whose names begin with ".", too.
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : files) {
        if (!matchesMask(entry.fileName(), pattern))
            continue;
        const QString name = WithoutExtension ? entry.completeBaseName() : entry.fileName();
        // Relative names start at sub; otherwise Dir and sub are put in front.
        List.prepend(RelativeNames ? sub + name : dir + sub + name);
    }
}

QByteArray ReadResource(const QString& ResName, qint64 MaxBytes)
{
    const QString resource = findResource(ResName);
    if (resource.isEmpty())
        throw QXFileError(QStringLiteral("Die Programmressource \"%1\" fehlt.").arg(ResName));
    QFile in(resource);
    if (!in.open(QIODevice::ReadOnly))
        throw QXFileError(QStringLiteral("Die Programmressource \"%1\" kann nicht gelesen werden.").arg(ResName));
    // The size is checked before readAll, so an oversized resource is never read.
    if (in.size() > MaxBytes)
        throw QXFileError(QStringLiteral("Die Programmressource \"%1\" ist zu groß.").arg(ResName));
    return in.readAll();
}

void SaveResourceToFile(const QString& ResName, const QString& FileName)
{
    // The largest qint64 as the limit lets a resource of any size through.
    const QByteArray bytes = ReadResource(ResName, std::numeric_limits<qint64>::max());
    ForceDir(QFileInfo(FileName).absolutePath());
    if (!AtomicFile::writeAll(FileName, bytes))
        throw QXFileError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FileName));
}

void ExecuteFile(const QString& FileName, const QString& Params)
{
    const QFileInfo info(FileName);
    // An empty name or a missing path is reported and nothing is started.
    if (FileName.isEmpty() || !info.exists()) {
        showFailure(QStringLiteral("Das ausgewählte Programm wurde nicht gefunden.\r\r") + FileName);
        return;
    }
    bool started = false;
    // Folders are tested first, since a folder also has the executable bit on POSIX systems.
    if (info.isDir())
        started = ShellOpen::openFolder(FileName);
    else if (info.isExecutable())
        started = ShellOpen::startProgram(info.absoluteFilePath(), QProcess::splitCommand(Params));
    else
        started = ShellOpen::openFile(FileName);
    // A failed start is shown to the user, not thrown.
    if (!started)
        showFailure(QStringLiteral("Kann Programm : ") + FileName + QStringLiteral(" nicht starten !!! "));
}

void ExploreFolder(const QString& Dir)
{
    // The trailing slash is removed before the path is passed on to ExecuteFile.
    ExecuteFile(withoutTrailingSlash(Dir), QString());
}

bool SaveShellLink(const QString& LinkName, const QString& Dir, const ShellLink& Link)
{
    if (Dir.isEmpty())
        return false;
    // Tries "<LinkName>.desktop", then " (1)" and " (2)" before the suffix, and stops at the first
    // save that succeeds. The answer is false after three failures.
    for (const QString& suffix : {QString(), QStringLiteral(" (1)"), QStringLiteral(" (2)")})
        if (Link.save(PathJoin(Dir, LinkName + suffix + QStringLiteral(".desktop"))))
            return true;
    return false;
}
