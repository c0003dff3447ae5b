#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Paths in folders that other users may write, resolved so that nothing they put there leads
// elsewhere. A path is walked one part at a time from its root, each part opened below the last
// without following a link. A link is followed only where nobody else can have put it: in a
// folder owned by the superuser or this user that no one else may write, or, in a sticky folder
// of theirs (such as /tmp), when the link itself is the superuser's or this user's. Any other
// link (one in a shared database folder, say) ends the walk with ELOOP. The functions answer as
// the system calls do: -1 or false with errno set. File descriptors are opened close-on-exec.
namespace TrustedPath {

// Whether the path's last part may itself be a link, followed as above, or must not be a link.
enum class Last { Follow, NoFollow };

// The folder path names, open for reading (O_DIRECTORY).
int openFolder(const char* path, Last last = Last::Follow);
int openFolder(const QString& path, Last last = Last::Follow);

// The folder name right inside the open folder dirfd, for reading, never through a link: a link
// there fails with ELOOP (as a file's open does), anything else that is no folder with ENOTDIR.
int openFolderAt(int dirfd, const char* name);

// The folder that holds the path's last part (open with O_PATH, good for the *at calls and
// fstat), and that part's name. A last part that is a link is left to the caller; "/" and a
// path ending in "." give the folder itself and the name ".".
int openParent(const char* path, QByteArray* name);
int openParent(const QString& path, QByteArray* name);

// Opens the file with open(2)'s flags and mode; O_NOFOLLOW and O_CLOEXEC are added, so a last
// part that is a link fails with ELOOP (with Last::Follow: a link not trusted as above).
int openFile(const char* path, int flags, mode_t mode = 0, Last last = Last::NoFollow);
int openFile(const QString& path, int flags, mode_t mode = 0, Last last = Last::NoFollow);

// The status of what the path names, its last part not followed (lstat) or followed as above.
bool statOf(const QString& path, struct stat* info, Last last = Last::NoFollow);

// Whether the link name in the open folder dirfd may be followed.
bool trustedLink(int dirfd, const char* name);

} // namespace TrustedPath
