#pragma once

#include <QString>

class FolderHandle;

// Puts a new folder in the place of an existing one, by handle: each name is taken in an open
// folder, so a folder renamed or replaced by a link meanwhile changes nothing of what is moved.
// Where the file system exchanges two names in one step, the place is never empty. Elsewhere the
// old folder is first moved to a place the caller chose and the new one moved in after it; a kill
// between the two leaves the old folder there, where the caller finds it again. Each rename is
// synced to the disk with its folders.
class FolderSwap {
  public:
    enum class Result {
        Exchanged,    // in one step: the old folder now has the new one's former name
        Renamed,      // in two steps: the old folder lies at aside
        TargetKept,   // the old folder cannot be moved; nothing changed
        FreshRefused, // the new folder cannot move in; the old one is back (or at aside, if that failed)
        NotDurable,   // swapped as above, but a folder could not be synced: a power cut may undo it
    };
    struct Place {
        const FolderHandle& folder;
        QString name;
    };
    // target and fresh lie on one file system; aside (on it too) must not exist, its folder must.
    static Result replace(const Place& target, const Place& fresh, const Place& aside);

    // Whether a folder with a file open in it can be renamed (not on Windows).
    static bool renamesFoldersInUse();
};
