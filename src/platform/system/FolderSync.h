#pragma once

#include <QString>

#include <functional>

// After a rename publishes a file or folder, the folder's own entry must reach the disk too, or
// a power cut may undo the completed rename. A sync that fails is a failure of the step it ends.
namespace FolderSync {

// Syncs the folder itself; false when it cannot be opened or synced.
[[nodiscard]] bool sync(const QString& folder);
// Syncs an open folder; folder is its path, for the test hook below.
[[nodiscard]] bool syncOpen(int fd, const QString& folder);
// Syncs the folder that holds path (a file or a folder).
[[nodiscard]] bool syncParentOf(const QString& path);
// The message for a folder whose sync failed.
QString failureText(const QString& folder);

// For tests: called with each folder instead of syncing it; its answer is the sync's. An empty
// function brings the real sync back.
void setHookForTest(std::function<bool(const QString& folder)> hook);

} // namespace FolderSync
