#pragma once

#include <QString>

// After a rename publishes a file or folder, the folder's own entry must reach the disk too, or
// a power cut may undo the completed rename. A sync that fails is a failure of the step it ends.
namespace FolderSync {

// Syncs an open folder.
[[nodiscard]] bool syncOpen(int fd);
// The message for a folder whose sync failed.
QString failureText(const QString& folder);

} // namespace FolderSync
