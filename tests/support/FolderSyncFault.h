#pragma once

#include <QString>

#include <functional>

// While it lives, each sync of a folder (fsync of an open folder; files sync as ever) first asks
// `answer` with the folder's path, every link in it resolved: false fails the sync as a disk would
// (EIO), true lets it through. By default every folder sync fails.
class FolderSyncFault {
  public:
    explicit FolderSyncFault(std::function<bool(const QString& folder)> answer = {});
    ~FolderSyncFault();
    FolderSyncFault(const FolderSyncFault&) = delete;
    FolderSyncFault& operator=(const FolderSyncFault&) = delete;
};
