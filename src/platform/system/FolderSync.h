#pragma once

#include <QString>

#include <functional>

// After a rename publishes a file or folder, the folder's own entry must reach the disk too, or
// a power cut may undo the completed rename. A sync that fails is a failure of the step it ends.
namespace FolderSync {

// Syncs an open folder; folder is its path, for the test hook below.
[[nodiscard]] bool syncOpen(int fd, const QString& folder);
// The message for a folder whose sync failed.
QString failureText(const QString& folder);

// For tests: called with each folder instead of syncing it; its answer is the sync's. An empty
// function brings the real sync back.
void setHookForTest(std::function<bool(const QString& folder)> hook);

} // namespace FolderSync
