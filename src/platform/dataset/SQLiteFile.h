#pragma once

#include "platform/dataset/EngineError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite file on its own connection, for files that are handed on or in rather than
// tables of a database folder: open or create it, with a key or none (an empty key leaves
// the file plain, so any SQLite tool reads it), run statements with bound values, begin and
// commit, read its schema. Values: NULL <-> invalid QVariant, integers <-> qint64, reals <->
// double, text <-> QString, blobs <-> QByteArray, bool -> 0/1. Errors throw EngineError.
class SQLiteFile {
  public:
    enum class Mode { ReadOnly, OpenExisting, Create };

    // A statement prepared once and run with new values many times.
    class Statement {
      public:
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Binds the values (1-based, in order) after resetting the statement.
        void bindAll(const QVariantList& values);
        bool step(); // true while a row is there
        // Binds the values and runs the statement to its end.
        void run(const QVariantList& values);
        int columnCount() const;
        QVariant column(int index) const;

      private:
        friend class SQLiteFile;
        Statement(SQLiteFile& file, sqlite3_stmt* statement) : file_(file), statement_(statement) {}
        SQLiteFile& file_;
        sqlite3_stmt* statement_;
    };

    struct Column {
        QString name;
        QString declaredType;
        bool primaryKey = false;
    };

    SQLiteFile() = default;
    ~SQLiteFile();
    SQLiteFile(const SQLiteFile&) = delete;
    SQLiteFile& operator=(const SQLiteFile&) = delete;

    // ReadOnly and OpenExisting need the file; Create makes it when it is missing. The key is checked by a first read:
    // a wrong key or a file that is no SQLite file throws NotATable.
    void open(const QString& path, Mode mode, const QString& key = {});
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }

    std::unique_ptr<Statement> prepare(const QString& sql);
    // Runs one statement with its values.
    void exec(const QString& sql, const QVariantList& values = {});
    // The rows of a query, at most maxRows of them (more throws General).
    QList<QVariantList> select(const QString& sql, const QVariantList& values = {}, int maxRows = 100000);

    void begin();
    void commit();
    void rollback(); // never throws; does nothing outside a transaction

    QStringList tableNames();
    QList<Column> columns(const QString& table);

    // Whether the file is an SQLite file that opens without a key.
    static bool opensWithoutKey(const QString& path);
    static QString quoted(const QString& identifier);

  private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* db_ = nullptr;
    QString path_;
};
