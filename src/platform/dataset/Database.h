#pragma once

#include "platform/dataset/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Connection;
class Dataset;
class Session;

// A named connection to a database folder: every table of the folder is one
// file "<table>.dat" in it. Tables and queries bound to the database share its
// one SQLite connection; disconnecting closes them (their beforeClose handlers
// run first, so a pending edit can still be saved).
class Database {
  public:
    explicit Database(Session* session = nullptr, const QString& name = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    Session* session() const { return session_; }
    void setSession(Session* session) { session_ = session; }
    const QString& directory() const { return directory_; }
    void setDirectory(const QString& folder); // disconnects first; stored with a trailing "/"

    void connect();    // throws FolderNotFound when the folder is missing
    void disconnect(); // closes every dataset on it; errors of their handlers pass on after all are closed
    bool isConnected() const;
    std::function<void(Database&)> afterConnect;

    // Milliseconds a locked file is waited for before TableLocked (10241).
    int busyTimeout() const { return busyTimeout_; }
    void setBusyTimeout(int ms);

    // Table names of the folder: the base names of its "*.dat" files, sorted.
    QStringList tableNames() const;
    static QStringList tableNamesIn(const QString& folder);
    QString tableFileName(const QString& tableName) const; // "zeitbuch" or "zeitbuch.dat" -> full path

    // Whether a table file and its folder can be written (else it opens read-only).
    static bool writableFile(const QString& path);

    // Writes a new table file in a work folder of our own (TableWorkFolder) and renames it into
    // place when complete; refuses to replace a file that holds anything (an empty one is
    // replaced). An empty password leaves the file unencrypted. Answers a warning when the table
    // is there but its folder could not be synced.
    QString createTable(const QString& tableName, const TableDef& def, const QString& password = {});

    // Every table of the folder is reachable from SQL inside the transaction.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // --- used by Table and Query
    Connection& connection();
    void registerDataset(Dataset* dataset);
    void unregisterDataset(Dataset* dataset);
    // Rows changed through SQL: every other dataset drops its cached rows.
    void datasetsChanged(const Dataset* except = nullptr);

  private:
    void requireConnected() const;
    static void refuseExisting(const QString& path);
    void unpin();
    void widenCache(const QString& schema);

    QString name_;
    Session* session_ = nullptr;
    QString directory_;
    int busyTimeout_ = 5000;
    std::unique_ptr<Connection> connection_;
    QList<Dataset*> datasets_;
    QStringList pinned_; // files attached for the running transaction
    QList<std::pair<QString, qint64>> cacheSizes_; // their schemas' cache sizes before it
};
