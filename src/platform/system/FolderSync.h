#pragma once

#include <QString>

// After a rename publishes a file or folder, the folder's own entry must reach the disk too, or
// a power cut may undo the completed rename.
namespace FolderSync {

// Syncs the folder itself; false when it cannot be opened or synced.
bool sync(const QString& folder);
// Syncs the folder that holds path (a file or a folder).
bool syncParentOf(const QString& path);

} // namespace FolderSync
