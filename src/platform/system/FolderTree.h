#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include <sys/stat.h>

// Walks and removes folder trees by handle: each folder is opened below the one before it, never
// through a link, so a link another user puts in the tree is met as an entry of its own and
// nothing outside the tree is read, changed or removed. Folders deeper than a fixed limit are
// left alone (each level holds one descriptor).
namespace FolderTree {

struct Entry {
    int folder;               // the open folder that holds the entry
    const QByteArray& name;   // its name there
    const QString& relative;  // its path below the walked folder
    const struct stat& info;  // its status, a link not followed
};

// The names in the open folder (not "." and ".."), read once before anything in it changes; false
// when it could not be listed whole.
bool namesIn(int folder, std::vector<QByteArray>* names);

// Calls visit for every entry below folder (an open descriptor), a folder's entries before the
// folder itself; a sub-folder's entries only where enter answers true for it (no enter: all).
// False when a folder could not be listed or lies too deep; the rest is walked all the same.
bool walk(int folder, const std::function<void(const Entry&)>& visit,
          const std::function<bool(const Entry&)>& enter = {});

// Removes everything below the open folder; false when anything stayed.
bool removeContents(int folder);
// Removes the entry name of the open folder: a file or a link itself, or a folder with all in it.
bool removeEntry(int folder, const QByteArray& name);

} // namespace FolderTree
