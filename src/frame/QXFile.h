#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FolderHandle;
struct ShellLink;

// Files and folders: special folders, folder paths, creating, copying, listing and
// deleting, the read-only attribute, program resources, starting files with the
// desktop, shortcuts. Folders returned end in "/"; an empty path stays empty.
// The folder functions answer empty texts and the Boolean ones false rather than
// throwing; CopyFileByStream and SaveResourceToFile throw QXFileError.

// Special-folder numbers.
inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PERSONAL = 5;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 16;
inline constexpr int CSIDL_DRIVES = 17;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_COMMON_APPDATA = 35;

// Shortcut locations of CreateShortcut.
inline constexpr int SHORTCUT_DESKTOP = 0;
inline constexpr int SHORTCUT_QUICKLAUNCH = 1;
inline constexpr int SHORTCUT_SENDTO = 2;
inline constexpr int SHORTCUT_STARTMENU = 3;
inline constexpr int SHORTCUT_PROGRAMS = 4;

QString GetSpecialFolder(int CSIDL);
// The folder of the system's programs.
QString GetWindowsDir();
// The system's temporary folder, shared by every user; files of ours go to TQXProg::TMPDir.
QString GetTempDir();
QString GetAppDataDir();
QString GetCommonAppDataCompanyDir();
QString GetMyDocumentsDir();
// The folder above Dir; the root comes back unchanged.
QString GetParentDir(const QString& Dir);
// The folder chooser, starting in the special folder RootFolderId; empty when cancelled.
QString BrowseForFolder(int RootFolderId, const QString& Title);

// Makes Dir and the folders above it that are missing; each new one gets the rights its folder
// gives new entries. True when Dir is a folder afterwards.
bool ForceDir(const QString& Dir);
// A text usable as one file name: never a path, never "." or "..".
QString MakeValidFileName(const QString& S, bool Transliterate);
QString AddBackslash(const QString& Dir);
QString PathJoin(const QString& A, const QString& B);

// Copies Source to Target, creating Target's folder; an existing Target is replaced only
// once the copy is complete, and a file copied onto itself stays as it is. Answers whether
// Target exists. Mode is not used.
bool CopyFileByStream(const QString& Source, const QString& Target, int Mode = 0);
// Deletes the folder with everything in it. Refuses the root, the home folder and the
// temporary folder itself, and never follows a symbolic link: one in the tree is removed as a link.
bool DeleteDirTree(const QString& Dir);
bool MakeFileWritable(const QString& FileName);
// Clears the read-only state (sets the owner's write bit) of every regular file of the folder tree,
// as ListFiles counts them; no link is followed and no other bit changes. For a database folder,
// the caller holds it exclusively. True when every file succeeded.
bool MakeDirFilesWritable(const QString& Dir);
bool MakeDirFilesWritable(const FolderHandle& folder);
// Adds the files of the folder tree matching Mask (which may start with a relative
// sub-path) to the front of List; see the comment in the source for the order.
void ListFiles(const QString& Dir, const QString& Mask, QStringList& List, bool RelativeNames,
               bool WithoutExtension);
// The bytes of the program resource ":/DBDATA/<ResName>" (name without regard to case); throws
// QXFileError when it is missing or larger than MaxBytes.
QByteArray ReadResource(const QString& ResName, qint64 MaxBytes);
// Writes the program resource ":/DBDATA/<ResName>" (name without regard to case) to FileName.
void SaveResourceToFile(const QString& ResName, const QString& FileName);

// Opens a file with the desktop's program for it, a folder in the file manager, or starts
// an executable program with Params (split like a command line, never run by a shell).
// Reports a missing file or a failed start itself.
void ExecuteFile(const QString& FileName, const QString& Params);
// Shows a folder in the desktop's file manager.
void ExploreFolder(const QString& Dir);

bool SaveShellLink(const QString& LinkName, const QString& Dir, const ShellLink& Link);
bool CreateShortcut(const QString& Target, const QString& WorkDir, const QString& LinkName,
                    const QString& SubFolder, int Location, bool Quiet);
