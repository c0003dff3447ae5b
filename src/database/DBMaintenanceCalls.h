#pragma once

#include <QString>

#include <functional>

// The data module's maintenance operations as the backup dialog calls them. The dialog holds
// one set; tests put in their own to see what is called and to make a step fail.
struct DBMaintenanceCalls {
    std::function<void(const QString& folder)> repair;
    std::function<void(const QString& folder)> optimize;
    // Closes the database, offers the remembered password to the session and sets the new one.
    std::function<void(const QString& password)> setPassword;
    std::function<void(const QString& backupFile)> restoreEngineBackup;
    // The engine's part of deleting a database folder: its tables are dropped without a
    // further question; false when it was not done.
    std::function<bool(const QString& folder)> deleteDatabase;

    // The operations of dmData.
    static DBMaintenanceCalls ofDataModule();
};
