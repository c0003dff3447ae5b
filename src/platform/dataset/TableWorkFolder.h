#pragma once

#include "platform/system/FileIdentity.h"
#include "platform/system/FolderHandle.h"

#include <QString>

// A folder of our own (mode 0700, ".zbwork-<6 letters>") made in a table's folder, where SQLite
// writes a new table file by name: no other user can put anything under a name in it. The new
// file is checked by device and file number before it is renamed over the table in one step, so
// only the file written ever becomes the table. The folder goes with whatever is left in it;
// folders of this kind that a killed run left are removed after an hour by the next work there.
class TableWorkFolder {
  public:
    // Throws EngineError General when the folder cannot be made in tableFolder.
    explicit TableWorkFolder(SharedFolder tableFolder);
    ~TableWorkFolder();
    TableWorkFolder(const TableWorkFolder&) = delete;
    TableWorkFolder& operator=(const TableWorkFolder&) = delete;

    // Where SQLite writes the new file for the table file tableFile ("zeitbuch.dat").
    QString pathFor(const QString& tableFile) const;
    const SharedFolder& folder() const { return work_; }
    // Removes the work folders in tableFolder that runs which ended without removing them left, for
    // a caller that holds that folder exclusively (then none is in use); limit: only those not
    // written to for an hour, for one that does not.
    enum class Age { Any, Stale };
    static void removeLeftovers(const FolderHandle& tableFolder, Age age = Age::Any);
    // The table's folder of a file: the folder it lies in, or for a file in a work folder the
    // folder that holds that one (a password prompt names the database by it).
    static QString tableFolderOf(const QString& file);

    // The new file written goes in the place of the table file of that name, with the old file's
    // rights (those the folder gives a new file where there was none). A journal beside the table
    // belongs to the old file and is removed first: the caller holds the folder exclusively. Throws
    // EngineError when the file is not the one written or cannot be renamed (nothing changed then).
    // Answers a warning when the folder could not be synced afterwards, else empty.
    QString replace(const QString& tableFile, const FileIdentity& written);

  private:
    SharedFolder table_;
    SharedFolder work_;
    QString name_;
};
