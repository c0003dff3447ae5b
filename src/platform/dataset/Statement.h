#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3_stmt;
class Connection;

// One prepared SQLite statement. Values: NULL <-> invalid QVariant, integers
// <-> qint64, reals <-> double, text <-> QString, blobs <-> QByteArray.
// Errors become EngineErrors through the connection.
class Statement {
  public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int position, const QVariant& value); // 1-based
    void bindAll(const QVariantList& values);
    bool step(); // true while a row is there
    void reset();
    // Stepped to a row and neither reset nor run to its end: it holds the file's read lock.
    bool pending() const { return pending_; }
    const QString& sql() const { return sql_; }

    int columnCount() const;
    QVariant column(int index) const;
    qint64 columnInt64(int index) const;
    // The storage class of a column of the current row: SQLITE_INTEGER, SQLITE_TEXT, ...
    int columnType(int index) const;
    double columnDouble(int index) const;
    QString columnText(int index) const;
    QByteArrayView columnUtf8(int index) const; // valid until the next step or reset
    QString columnName(int index) const;
    QString declaredType(int index) const;

  private:
    Connection& connection_;
    sqlite3_stmt* statement_ = nullptr;
    QString sql_;
    bool readOnly_ = true;
    bool pending_ = false;
};
