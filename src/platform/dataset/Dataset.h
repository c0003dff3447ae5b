#pragma once

#include "platform/dataset/DatasetState.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDef.h"
#include "platform/dataset/Record.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class Database;
class DatasetNotifier;
class RowCache;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // the field's value begins with the given text
};

// A cursor over an ordered list of records: the common part of Table and Query.
// The list of record keys is held in memory and records are read on demand
// through a small cache, so record count, record number and jumps are cheap.
// Moving, filtering, re-ordering and closing post a modified pending edit (or one with
// unwritten input, see holdsUnwrittenInput) and cancel an unmodified one first.
// A forward-only dataset (Query::setForwardOnly) holds no list: it reads its rows one at a
// time as next() moves on and keeps only the current one. first() is allowed at its start
// only; moves back, jumps, locate and refresh throw; recordCount() counts the rows read so far.
class Dataset {
  public:
    Dataset();
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    // --- open and close
    void open();
    void close(); // runs beforeClose, then cancels what is still pending
    bool isActive() const { return state_ != DatasetState::Inactive; }
    void setActive(bool active);
    DatasetState state() const { return calcTarget_ ? DatasetState::CalcFields : state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    virtual bool canModify() const { return false; }
    // The database the rows are read from; changing it closes the dataset first.
    Database* database() const { return database_; }
    void setDatabase(Database* database);
    bool isForwardOnly() const { return forwardOnly_; }

    // --- fields (stored fields in table order, then calculated fields)
    QList<Field*> fields() const;
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    Field& field(int index) const;
    Field& fieldByName(const QString& name) const; // throws FieldNotFound; name without regard to case
    Field* findField(const QString& name) const;
    // Declared before the first open; kept with their settings and handlers.
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);
    bool isModified() const { return modified_; }

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance actually moved
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const;    // no record and no pending insert
    int recordCount() const; // records in the list; a pending insert is not counted
    int recNo() const;       // 1-based; 0 without a current stored record
    void setRecNo(int recNo);
    // Moves to the first record (in the current order and filter) whose fields
    // ("A;B") hold the values; false leaves the cursor where it was.
    bool locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& keyField, const QVariant& value, LocateOptions options = {});
    void refresh(); // re-reads the list of records; stays on the current record when it is still there
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // --- editing
    void append();
    void insert();
    void edit(); // on an empty dataset: append()
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();

    // --- events (all optional)
    std::function<void(Dataset&)> onNewRecord;
    std::function<void(Dataset&)> beforePost;
    std::function<void(Dataset&)> afterPost;
    std::function<void(Dataset&)> beforeDelete;
    std::function<void(Dataset&)> afterDelete;
    std::function<void(Dataset&)> beforeClose;
    std::function<void(Dataset&)> onCalcFields;
    // True while an editor holds input for the pending edit that no field holds yet (text that
    // reads as no value): leaving the record then posts the edit, for beforePost to refuse,
    // instead of cancelling it as unmodified and losing the input.
    std::function<bool(const Dataset&)> holdsUnwrittenInput;
    using ErrorHandler = std::function<void(Dataset&, const EngineError&, ErrorAction&)>;
    ErrorHandler onPostError;   // a save failed
    ErrorHandler onEditError;   // starting an edit failed
    ErrorHandler onDeleteError; // a delete failed

    // --- the shared cursor, as lists and editors see it
    DatasetNotifier* notifier() const { return notifier_.get(); }
    int viewRowCount() const;   // records plus a pending insert
    int currentViewRow() const; // -1 when there is none
    void moveToViewRow(int row);
    QVariant valueAt(int row, const Field& field) const; // without moving the cursor
    QString displayTextAt(int row, const Field& field) const;

  protected:
    // Implemented by Table and Query.
    virtual QList<FieldDef> openCursor() = 0; // returns the stored fields; keys via keys()
    virtual void closeCursor() = 0;
    virtual std::vector<qint64> readKeys() = 0;         // the ordered list of record keys
    virtual bool fetch(qint64 key, Record& record) = 0; // stored columns; false when gone
    // Forward-only: the stored columns of the next row into record, which holds the row before
    // (its memory is reused); false at the end, record untouched.
    virtual bool readNextRow(Record& record);
    // Where a batch of consecutive rows of the list begins: at the list's start, right after a
    // row whose stored values are known, or somewhere else (neither set).
    struct BatchStart {
        bool listStart = false;
        qint64 previousKey = -1;
        const Record* previous = nullptr;
    };
    // The stored columns of several rows, records[i] for keys[i]; a row that is gone is marked
    // missing. A list paints a screen of rows at a time: reading them together is faster.
    virtual void fetchMany(const std::vector<qint64>& keys, std::vector<Record>& records,
                           const BatchStart& start);
    virtual qint64 insertRow(const Record& record);
    virtual void updateRow(qint64 key, const Record& original, const Record& changed);
    virtual void deleteRow(qint64 key, const Record& original);
    // The stored columns of the row saved last, with the key, as a read would give them, where
    // they are known without one; false when not.
    virtual bool writtenRow(qint64 key, Record& record);
    // Re-reads the row before an edit; throws RecordChanged when it differs.
    virtual void checkRowUnchanged(qint64 key, const Record& original);
    // Where a posted row belongs in the list without it: -1 when outside the filter. keys holds
    // the key at self (-1: not there), which is passed over, so the list needs no copy or shift.
    // hint: the row's former place, checked first.
    virtual int placeOf(qint64 key, const std::vector<qint64>& keys, int self, int hint);
    // The first matching key in list order, or -1.
    virtual int locateRow(const QStringList& fields, const QVariantList& values, LocateOptions options);

    void setForwardOnlyMode(bool forwardOnly); // while closed
    std::vector<qint64>& keys() { return keys_; }
    const Record* currentRecord() const;
    const Record* recordAtRow(int row) const; // row in keys
    void invalidateCache();
    void resetList(); // re-reads the keys, keeping the current record when possible
    QVariant storedValueOf(const Record& record, int fieldIndex) const;
    int storedFieldCount() const { return storedCount_; }
    void emitReset();

    void requireActive() const;
    void requireModify() const;
    void closeWithoutHandlers(); // a close that runs no handlers (destructors, a failed disconnect)
    void leaveDatabase();        // for destructors: closes without handlers and unregisters

  private:
    friend class Field;
    friend class Database;
    // Used by Database: the database is destroyed; rows were changed through SQL or a rollback.
    void databaseGone() { database_ = nullptr; }
    void dataChangedElsewhere();
    void rolledBack(); // re-reads the list, staying on the current record where it is still there
    void handleError(const ErrorHandler& handler, const EngineError& error);
    // Runs step until it succeeds, each failure handed to handler (which fails, aborts or retries);
    // false when stillWanted, asked after a failure, says there is nothing left to retry.
    bool retryUntilDone(const ErrorHandler& handler, const std::function<void()>& step,
                        const std::function<bool()>& stillWanted = {});
    void checkRequired() const;
    QVariant currentValue(int index) const;
    void setCurrentValue(Field& field, const QVariant& value);
    void computeCalcFields(Record& record) const;
    void startInsert(int row);
    void doPost();
    void leaveEditState();
    void moveTo(int row);
    void moveToEnd(bool last); // first() or last()
    void requireScrollable() const;
    bool readOnward();            // forward-only: the next row becomes the current one
    int moveOnward(int distance); // forward-only moveBy
    template <typename Signal, typename... Args> void notify(Signal signal, Args... args) const;
    void notifyCurrent();

    Database* database_ = nullptr;
    std::vector<std::unique_ptr<Field>> fields_;
    int storedCount_ = 0;
    std::vector<qint64> keys_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    Record buffer_;   // the record being edited or inserted
    Record original_; // the record as read when the edit began
    qint64 editKey_ = -1;
    int insertRow_ = -1; // view row of a pending insert
    int rowBeforeInsert_ = -1;
    bool modified_ = false;
    mutable Record* calcTarget_ = nullptr;
    mutable std::unique_ptr<RowCache> cache_;
    mutable int readSize_ = 0; // rows of the last read from the table
    mutable std::vector<Record> spareRecords_;
    mutable qint64 writtenKey_ = -1; // the row saved last, known from what was written until read
    mutable Record spareSaved_;
    int disableCount_ = 0;
    mutable bool changedWhileDisabled_ = false;
    std::unique_ptr<DatasetNotifier> notifier_;
    bool forwardOnly_ = false;
    Record streamed_;     // forward-only: the current row
    int streamedRows_ = 0; // forward-only: the rows read, the current one among them
};
