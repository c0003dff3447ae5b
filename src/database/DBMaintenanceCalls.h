#pragma once

#include <QString>

class FolderHandle;

#include <functional>

// The data module's maintenance operations as the backup dialog calls them. The dialog holds
// one set; tests put in their own to see what is called and to make a step fail.
struct DBMaintenanceCalls {
    std::function<void(const QString& folder)> repair;
    std::function<void(const QString& folder)> optimize;
    // Closes the database, offers the remembered password to the session and sets the new one.
    std::function<void(const QString& password)> setPassword;
    std::function<void(const QString& backupFile)> restoreEngineBackup;
    // Deletes a database folder without a further question: its tables are dropped and the folder
    // removed under one exclusive hold; false when it was not done. The folder was opened before
    // the question: what its name names by then must still be that folder. Whether the folder is
    // gone, the caller sees.
    std::function<bool(const FolderHandle& folder)> deleteDatabase;

    // The operations of dmData.
    static DBMaintenanceCalls ofDataModule();
};
