#pragma once

#include "platform/dataset/Dataset.h"
#include "platform/dataset/TableDef.h"

#include <QString>
#include <QVariant>

#include <memory>

class Database;

// A cursor over one table file of a database folder ("zeitbuch.dat" holds the
// table zeitbuch). It opens read-only when the file or its folder cannot be
// written; an encrypted file opens with a password of the database's session.
// The index name chooses the order (empty: the primary key); the filter text
// in the program's filter dialect narrows the records while filtered is set.
// Post and delete check that the row still holds what was read (8708).
class Table : public Dataset {
  public:
    explicit Table(Database* database = nullptr);
    ~Table() override;

    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name); // "zeitbuch.dat" or "zeitbuch"
    QString fileName() const;               // the table file's full path
    bool exists() const;                    // the table file is there

    bool exclusive() const { return exclusive_; }
    void setExclusive(bool exclusive); // before open: no other connection can use the file
    void setReadOnly(bool readOnly);   // before open: open read-only on purpose
    bool isReadOnly() const;           // read-only as opened (on purpose or by the file system)
    bool canModify() const override;

    const QString& indexName() const { return indexName_; }
    void setIndexName(const QString& name); // "" = primary index; unknown names are refused
    QStringList indexFieldNames() const;    // key fields of the current index

    const QString& filter() const { return filter_; }
    void setFilter(const QString& filterText); // checked when it is applied
    bool filtered() const { return filtered_; }
    void setFiltered(bool filtered);

    // Moves to the first record whose leading key fields of the current index
    // hold the values; false leaves the cursor where it was.
    bool findKey(const QVariantList& values);

    // The table as stored (valid while open).
    TableDef tableDef() const;
    const TableProperties& properties() const;

  protected:
    QList<FieldDef> openCursor() override;
    void closeCursor() override;
    std::vector<qint64> readKeys() override;
    bool fetch(qint64 key, Record& record) override;
    void fetchMany(const std::vector<qint64>& keys, std::vector<Record>& records,
                   const BatchStart& start) override;
    qint64 insertRow(const Record& record) override;
    void updateRow(qint64 key, const Record& original, const Record& changed) override;
    void deleteRow(qint64 key, const Record& original) override;
    bool writtenRow(qint64 key, Record& record) override;
    void checkRowUnchanged(qint64 key, const Record& original) override;
    int placeOf(qint64 key, const std::vector<qint64>& keys, int self, int hint) override;
    int locateRow(const QStringList& fields, const QVariantList& values, LocateOptions options) override;

  private:
    struct Cursor;
    void applyOrderAndFilter();
    // Sets the index, filter or filter switch of the open table; a failure restores the former one.
    template <typename T> void reapplyWith(T& setting, const T& value);
    void requireWritable() const;
    void prepareInsert(int columns); // the statements that add a row
    void insertWithNewId(const QVariantList& values);
    bool insertWithReservedId(const QVariantList& values); // false: none is left
    // Reads the batch in the list's order as far as it matches the keys; returns the rows read.
    size_t readInOrder(const std::vector<qint64>& keys, std::vector<Record>& records,
                       const BatchStart& start);
    // Reads the rows from keys[from] on by their keys; a row that is gone is marked missing.
    void fetchByKeys(const std::vector<qint64>& keys, std::vector<Record>& records, size_t from);
    struct OtherKeys;
    int placeIn(qint64 key, const OtherKeys& keys, int hint);
    // Where the row belongs when the rows that sort right before and after it stand side by side
    // in the list (no values compared); -1 when that does not settle it.
    int placeBetweenNeighbours(qint64 key, const QVector<QVariant>& sortValues, const OtherKeys& keys, int hint);

    QString tableName_;
    QString indexName_;
    QString filter_;
    bool filtered_ = false;
    bool exclusive_ = false;
    bool readOnlyWanted_ = false;
    std::unique_ptr<Cursor> cursor_;
};
