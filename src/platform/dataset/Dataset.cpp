/*
 * Keeps a dataset's fields, a row cursor and an edit buffer over rows that subclasses supply
 * through virtual hooks (openCursor, readKeys, fetchMany or fetch, readNextRow, insertRow,
 * updateRow, deleteRow, placeOf). A scrollable dataset holds the ordered row keys in keys_ and
 * reads row contents on demand, in batches, into a RowCache. A forward-only dataset streams one
 * record at a time into streamed_. Edits go to buffer_ while original_ keeps the row as read; post
 * writes them through the hooks and moves the saved key to its new place. Each change is announced
 * through DatasetNotifier, except while controls are disabled, when one reset follows re-enabling.
 * The base class's write hooks only check that the data may be modified, and its read hooks find
 * nothing.
 */
#include "platform/dataset/Dataset.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/DatasetNotifier.h"
#include "platform/dataset/IndexDef.h"
#include "platform/dataset/RowCache.h"
#include "platform/dataset/SilentAbort.h"

#include <algorithm>

namespace {

constexpr int kScreenRows = 40;   // about one screen of a list
constexpr int kLongestRead = 64; // rows of one read while walking on
// The cache holds four of the longest reads, 4 × 64 = 256 rows.
constexpr int kCacheSize = 4 * kLongestRead;

EngineError asEngineError(const std::exception& error)
{
    // Wraps exceptions that are not engine errors, so error handlers see a single error type.
    return EngineError(EngineError::General, QString::fromUtf8(error.what()));
}

} // namespace

Dataset::Dataset()
    : cache_(std::make_unique<RowCache>(kCacheSize)), notifier_(std::make_unique<DatasetNotifier>())
{
}

Dataset::~Dataset() = default;

template <typename Signal, typename... Args> void Dataset::notify(Signal signal, Args... args) const
{
    // While controls are disabled, signals are dropped and only remembered; enableControls then
    // sends one full reset instead.
    if (disableCount_ > 0) {
        changedWhileDisabled_ = true;
        return;
    }
    (notifier_.get()->*signal)(args...);
}

// --- open and close

void Dataset::open()
{
    if (isActive())
        return;
    // The cursor opens before rowsAboutToBeReset, so a failure to open sends no signal at all.
    const QList<FieldDef> stored = openCursor();
    notify(&DatasetNotifier::rowsAboutToBeReset);
    try {
        // Field objects of the same name (ignoring case) and kind are carried over with a
        // refreshed definition, so Field pointers held outside stay valid across a reopen.
        std::vector<std::unique_ptr<Field>> previous = std::move(fields_);
        fields_.clear();
        auto takePrevious = [&](const QString& name, FieldKind kind) -> std::unique_ptr<Field> {
            for (auto& field : previous)
                if (field && field->kind() == kind && field->name().compare(name, Qt::CaseInsensitive) == 0)
                    return std::move(field);
            return nullptr;
        };
        for (const FieldDef& def : stored) {
            std::unique_ptr<Field> field = takePrevious(def.name, FieldKind::Data);
            if (field)
                field->def_ = def;
            else
                field = std::make_unique<Field>(this, def, FieldKind::Data);
            fields_.push_back(std::move(field));
        }
        // Stored fields take indices 0 to storedCount_-1 and calculated ones follow. The loops
        // over calculated fields rely on this split.
        storedCount_ = static_cast<int>(fields_.size());
        // Calculated fields survive a reopen. Stored fields the file no longer has are dropped
        // along with previous.
        for (auto& field : previous)
            if (field && field->isCalculated())
                fields_.push_back(std::move(field));
        for (int i = 0; i < fieldCount(); ++i)
            fields_[i]->index_ = i;
        // A forward-only read fetches its first row at once; a scrollable one reads all keys up
        // front.
        if (forwardOnly_) {
            keys_.clear();
            streamed_ = Record();
            streamedRows_ = 0;
            readOnward();
        } else {
            keys_ = readKeys();
        }
    } catch (...) {
        // On failure the cursor closes and rowsReset balances the rowsAboutToBeReset already sent.
        closeCursor();
        keys_.clear();
        notify(&DatasetNotifier::rowsReset);
        throw;
    }
    invalidateCache();
    state_ = DatasetState::Browse;
    // The cursor stands on the first row, or at -1 when the dataset is empty; bof is set and eof
    // is set only when empty.
    cur_ = recordCount() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = cur_ < 0;
    emitReset();
    notify(&DatasetNotifier::stateChanged);
}

void Dataset::close()
{
    if (!isActive())
        return;
    if (beforeClose)
        beforeClose(*this);
    closeWithoutHandlers();
}

void Dataset::setForwardOnlyMode(bool forwardOnly)
{
    if (isActive())
        throw EngineError(EngineError::General,
                          QStringLiteral("Die Leseart einer Abfrage wird vor dem Öffnen festgelegt."));
    forwardOnly_ = forwardOnly;
}

void Dataset::setDatabase(Database* database)
{
    if (database == database_)
        return;
    // The dataset closes with its handlers on the old database before it moves.
    close();
    if (database_)
        database_->unregisterDataset(this);
    database_ = database;
    if (database_)
        database_->registerDataset(this);
}

void Dataset::leaveDatabase()
{
    // The handlers are skipped here, unlike in setDatabase.
    closeWithoutHandlers();
    if (database_)
        database_->unregisterDataset(this);
    database_ = nullptr;
}

void Dataset::closeWithoutHandlers()
{
    if (!isActive())
        return;
    notify(&DatasetNotifier::rowsAboutToBeReset);
    state_ = DatasetState::Inactive;
    insertRow_ = -1;
    modified_ = false;
    buffer_ = Record();
    original_ = Record();
    try {
        // Errors of closeCursor are swallowed so the state below is reset in any case.
        closeCursor();
    } catch (...) {
        // closing reports nothing: the cursor is gone either way
    }
    keys_.clear();
    streamed_ = Record();
    streamedRows_ = 0;
    invalidateCache();
    // Reads reuse these rows and keep a value whose stored text repeats; the file opened next
    // may lay out its columns otherwise, so no row read here is kept.
    cache_ = std::make_unique<RowCache>(kCacheSize);
    spareRecords_.clear();
    spareSaved_ = Record();
    cur_ = -1;
    bof_ = eof_ = true;
    emitReset();
    notify(&DatasetNotifier::stateChanged);
}

void Dataset::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void Dataset::requireActive() const
{
    if (!isActive())
        throw EngineError(EngineError::NotOpen, QStringLiteral("Die Tabelle ist nicht geöffnet."));
}

void Dataset::requireModify() const
{
    requireActive();
    if (!canModify())
        throw EngineError(
            EngineError::ReadOnly,
            QStringLiteral("Die Daten sind schreibgeschützt und können nicht geändert werden."));
}

// --- fields

QList<Field*> Dataset::fields() const
{
    QList<Field*> list;
    for (const auto& field : fields_)
        list.append(field.get());
    return list;
}

Field& Dataset::field(int index) const
{
    // at() throws std::out_of_range for an index outside the fields.
    return *fields_.at(static_cast<size_t>(index));
}

Field* Dataset::findField(const QString& name) const
{
    // Names are nearly always spelled as declared: that look-up is a plain comparison.
    for (const auto& field : fields_)
        if (field->name() == name)
            return field.get();
    // The case-insensitive pass runs only when no exact spelling matched, so "Name" wins over
    // "NAME" when both exist.
    for (const auto& field : fields_)
        if (field->name().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* found = findField(name))
        return *found;
    throw EngineError(EngineError::FieldNotFound, QStringLiteral("Feld „%1“ nicht gefunden.").arg(name));
}

Field& Dataset::addCalculatedField(const QString& name, FieldType type, int size)
{
    // Calculated fields must come after the stored ones, whose layout open() fixes, so they can
    // only be added while closed.
    if (isActive())
        throw EngineError(
            EngineError::General,
            QStringLiteral("Berechnete Felder werden vor dem Öffnen festgelegt („%1“).").arg(name));
    if (findField(name))
        throw EngineError(EngineError::General, QStringLiteral("Das Feld „%1“ gibt es schon.").arg(name));
    fields_.push_back(
        std::make_unique<Field>(this, FieldDef{name, type, size, false}, FieldKind::Calculated));
    fields_.back()->index_ = fieldCount() - 1;
    return *fields_.back();
}

QVariant Dataset::storedValueOf(const Record& record, int fieldIndex) const
{
    // Short records, such as an empty buffer, yield an invalid QVariant instead of failing.
    return fieldIndex < record.values.size() ? record.values.at(fieldIndex) : QVariant();
}

QVariant Dataset::currentValue(int index) const
{
    // Order of lookup: the record being calculated, then the edit buffer, then the cache, then a
    // read. This lets onCalcFields read fields of the very record it computes.
    const Record* record = calcTarget_ ? calcTarget_ : isEditing() ? &buffer_ : nullptr;
    if (!record && cur_ >= 0 && cur_ < static_cast<int>(keys_.size()))
        record = cache_->find(cur_, keys_[static_cast<size_t>(cur_)]); // a walk finds nearly every row read
    if (!record)
        record = currentRecord();
    return record && index < record->values.size() ? record->values.at(index) : QVariant();
}

void Dataset::setCurrentValue(Field& field, const QVariant& value)
{
    const int index = field.index();
    // Calculated values can be set only through calcTarget_, that is, from inside onCalcFields.
    if (field.isCalculated()) {
        if (!calcTarget_)
            throw EngineError(EngineError::NotEditing,
                              QStringLiteral("Das berechnete Feld „%1“ wird nur beim Berechnen gesetzt.")
                                  .arg(field.name()));
        calcTarget_->values[index] = field.convert(value);
        return;
    }
    if (!isEditing())
        throw EngineError(
            EngineError::NotEditing,
            QStringLiteral("Der Datensatz ist nicht im Bearbeitungs- oder Einfügemodus (Feld „%1“).")
                .arg(field.name()));
    const QVariant converted = field.convert(value);
    // The previous value is kept so that a validator that throws leaves the buffer as it was.
    const QVariant previous = buffer_.values[index];
    buffer_.values[index] = converted;
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            buffer_.values[index] = previous;
            throw;
        }
    }
    modified_ = true;
    // Calculated fields are recomputed from the accepted buffer before views hear of the change.
    computeCalcFields(buffer_);
    notify(&DatasetNotifier::rowChanged, currentViewRow());
    notify(&DatasetNotifier::dataChanged, &field);
}

void Dataset::computeCalcFields(Record& record) const
{
    // Skipped when there is no handler, no calculated field (storedCount_ equals fieldCount) or a
    // row that could not be read.
    if (!onCalcFields || storedCount_ == fieldCount() || record.missing)
        return;
    // Cleared first, so a handler that sets only some fields leaves the others empty rather than
    // stale.
    for (int i = storedCount_; i < fieldCount(); ++i)
        record.values[i] = QVariant();
    // Saving and restoring calcTarget_ keeps the outer target intact when the handler's own reads
    // compute other rows.
    Record* previous = calcTarget_;
    calcTarget_ = &record;
    try {
        onCalcFields(const_cast<Dataset&>(*this));
    } catch (const std::exception& error) {
        // a list paints whatever the handler computed; it never fails a read
        qWarning("calculated fields: %s", error.what());
    } catch (...) {
    }
    calcTarget_ = previous;
}

// --- rows

const Record* Dataset::recordAtRow(int row) const
{
    if (forwardOnly_)
        return row >= 0 && row == cur_ ? &streamed_ : nullptr;
    if (row < 0 || row >= static_cast<int>(keys_.size()))
        return nullptr;
    const qint64 key = keys_[static_cast<size_t>(row)];
    if (const Record* cached = cache_->find(row, key))
        return cached;
    // writtenKey_ is set by doPost. The row just saved is taken from writtenRow once, instead of
    // from a batch read, and the key is cleared first so this happens only once.
    if (key == writtenKey_) {
        writtenKey_ = -1;
        Record& saved = spareSaved_;
        if (const_cast<Dataset*>(this)->writtenRow(key, saved)) {
            saved.values.resize(fieldCount());
            for (int i = storedCount_; i < fieldCount(); ++i)
                saved.values[i] = QVariant();
            computeCalcFields(saved);
            cache_->put(row, key, saved);
            return cache_->find(row, key);
        }
    }
    // A list asks for a screen of rows at a time; a walk reads on in ever larger batches,
    // each read in one go.
    int first = row;
    int end = row + kScreenRows;
    // endRow is the row just past the cached range. Example: rows 0–39 are cached and row 40 is
    // asked for: this counts as forwards, readSize_ becomes min(80, 64) = 64, and rows 40–103 are
    // read.
    const bool forwards = !cache_->empty() && row == cache_->endRow();
    const bool backwards = !cache_->empty() && row + 1 == cache_->firstRow();
    // A read that does not continue the cached range reads one screen. Example: asking for row 500
    // with the cache elsewhere reads rows 500–539.
    readSize_ = forwards || backwards ? std::min(readSize_ * 2, kLongestRead) : kScreenRows;
    if (forwards)
        end = row + readSize_;
    if (backwards) {
        // Example of a read backwards: the cache starts at row 100, row 99 is asked for with
        // readSize_ 64, and rows 36–99 are read.
        first = std::max(0, row + 1 - readSize_);
        end = row + 1;
    }
    // The range is clipped at the end of the list.
    end = std::min(end, static_cast<int>(keys_.size()));
    std::vector<qint64> wanted(keys_.begin() + first, keys_.begin() + end);
    std::vector<Record>& records = spareRecords_; // filled anew; their memory is reused
    records.resize(wanted.size());
    for (Record& record : records)
        record.values.resize(fieldCount());
    BatchStart start;
    // Tells the subclass whether the batch starts the list, and hands it the row before the batch
    // when that row is cached and readable.
    start.listStart = first == 0;
    if (first > 0) {
        const qint64 previousKey = keys_[static_cast<size_t>(first - 1)];
        const Record* previous = cache_->find(first - 1, previousKey);
        if (previous && !previous->missing) {
            start.previousKey = previousKey;
            start.previous = previous;
        }
    }
    const_cast<Dataset*>(this)->fetchMany(wanted, records, start);
    for (Record& record : records) {
        if (record.missing) {
            // Rows that could not be read are blanked at full width, so later index access stays
            // in range.
            record.raw.fill(QVariant(), storedCount_);
            record.values.fill(QVariant(), fieldCount());
        }
        for (int i = storedCount_; i < fieldCount(); ++i)
            record.values[i] = QVariant();
        computeCalcFields(record);
    }
    cache_->store(first, wanted, records);
    return cache_->find(row, key);
}

const Record* Dataset::currentRecord() const
{
    return recordAtRow(cur_);
}

void Dataset::invalidateCache()
{
    cache_->clear();
    writtenKey_ = -1;
}

void Dataset::dataChangedElsewhere()
{
    // Only the cached rows are dropped; keys and cursor stay as they are.
    notify(&DatasetNotifier::rowsAboutToBeReset);
    invalidateCache();
    emitReset();
}

void Dataset::rolledBack()
{
    if (!isActive() || forwardOnly_)
        return; // a forward-only read goes on, or fails, with its statement
    try {
        resetList();
    } catch (const EngineError&) {
        dataChangedElsewhere(); // unreadable now: at least no row is shown as it was read before
    }
}

void Dataset::resetList()
{
    requireScrollable();
    // The current key is remembered so the cursor follows the record rather than the row number.
    const qint64 current =
        cur_ >= 0 && cur_ < static_cast<int>(keys_.size()) ? keys_[static_cast<size_t>(cur_)] : -1;
    // Keys are read before any signal, so a failure leaves the list and the views untouched.
    std::vector<qint64> fresh = readKeys();
    notify(&DatasetNotifier::rowsAboutToBeReset);
    keys_ = std::move(fresh);
    invalidateCache();
    const auto found = std::find(keys_.begin(), keys_.end(), current);
    const int count = static_cast<int>(keys_.size());
    if (found != keys_.end())
        cur_ = static_cast<int>(found - keys_.begin());
    else
        cur_ = count == 0 ? -1 : std::clamp(cur_, 0, count - 1);
    bof_ = eof_ = count == 0;
    insertRow_ = std::min(insertRow_, count); // a pending insert, when a rollback took rows away
    emitReset();
}

void Dataset::emitReset()
{
    notify(&DatasetNotifier::rowsReset);
    notifyCurrent();
}

void Dataset::notifyCurrent()
{
    notify(&DatasetNotifier::currentRowChanged, currentViewRow());
    notify(&DatasetNotifier::dataChanged, static_cast<Field*>(nullptr));
}

// --- navigation

void Dataset::moveTo(int row)
{
    // Both flags are cleared here; callers that stop at an end set them afterwards.
    cur_ = row;
    bof_ = eof_ = false;
    notifyCurrent();
}

void Dataset::first()
{
    moveToEnd(false);
}

void Dataset::last()
{
    moveToEnd(true);
}

void Dataset::moveToEnd(bool last)
{
    requireActive();
    checkBrowseMode();
    // Going back to the start is allowed in forward-only mode only while no more than the first
    // row has been read.
    if (forwardOnly_ && !last && streamedRows_ <= 1) {
        bof_ = true; // at the start already
        eof_ = streamedRows_ == 0;
        return;
    }
    requireScrollable();
    if (keys_.empty()) {
        cur_ = -1;
        bof_ = eof_ = true;
        return;
    }
    moveTo(last ? static_cast<int>(keys_.size()) - 1 : 0);
    (last ? eof_ : bof_) = true;
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

void Dataset::requireScrollable() const
{
    if (forwardOnly_)
        throw EngineError(EngineError::General,
                          QStringLiteral("Die Abfrage liest ihre Datensätze nur einmal vorwärts; "
                                         "zurück oder zu einem anderen Datensatz kann sie nicht."));
}

bool Dataset::readOnward()
{
    // Values are sized before the read, so the subclass can fill them by index.
    streamed_.values.resize(fieldCount());
    if (!readNextRow(streamed_))
        return false;
    for (int i = storedCount_; i < fieldCount(); ++i)
        streamed_.values[i] = QVariant();
    computeCalcFields(streamed_);
    ++streamedRows_;
    return true;
}

int Dataset::moveOnward(int distance)
{
    if (distance < 0)
        requireScrollable();
    int moved = 0;
    // Reads up to distance rows. At streamed row 3 (streamedRows_ 4), next() reads one row and
    // moves to row 4. Fewer rows than asked sets eof.
    while (moved < distance && !eof_ && readOnward())
        ++moved;
    if (moved > 0)
        moveTo(streamedRows_ - 1);
    eof_ = moved < distance;
    // bof survives only a move of zero.
    bof_ = bof_ && distance == 0;
    return moved;
}

int Dataset::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    if (forwardOnly_)
        return moveOnward(distance);
    const int count = static_cast<int>(keys_.size());
    if (count == 0) {
        bof_ = eof_ = true;
        return 0;
    }
    if (distance == 0)
        return 0;
    // Computed in 64 bits so cur_ + distance cannot overflow. Example: 10 rows at row 8, moveBy(5)
    // gives target 9, moved 1 and eof true.
    const int target = std::clamp(static_cast<qint64>(cur_) + distance, qint64(0), qint64(count - 1));
    const int moved = target - cur_;
    if (moved != 0)
        moveTo(target);
    eof_ = distance > 0 && moved < distance;
    bof_ = distance < 0 && moved > distance;
    return moved;
}

bool Dataset::isEmpty() const
{
    // A dataset with no rows but a pending insert is not empty, since the new row shows.
    return recordCount() == 0 && state_ != DatasetState::Insert;
}

int Dataset::recordCount() const
{
    return forwardOnly_ ? streamedRows_ : static_cast<int>(keys_.size());
}

int Dataset::recNo() const
{
    // recNo is 1-based; 0 means no row or a pending insert.
    if (state_ == DatasetState::Insert || cur_ < 0)
        return 0;
    return cur_ + 1;
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    checkBrowseMode();
    if (forwardOnly_ && recNo == this->recNo())
        return;
    requireScrollable();
    if (keys_.empty())
        return;
    // Clamped: 0 or below goes to the first row, beyond the count to the last.
    moveTo(std::clamp(recNo, 1, static_cast<int>(keys_.size())) - 1);
}

bool Dataset::locate(const QString& keyFields, const QVariantList& values, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    const QStringList names = IndexDef::splitFields(keyFields);
    if (names.isEmpty() || names.size() != values.size())
        throw EngineError(
            EngineError::General,
            QStringLiteral("Suchfelder und Suchwerte passen nicht zusammen („%1“).").arg(keyFields));
    // Called only for its throw, so an unknown name fails before any row is read.
    for (const QString& name : names)
        fieldByName(name);
    requireScrollable();
    const int row = locateRow(names, values, options);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

bool Dataset::locate(const QString& keyField, const QVariant& value, LocateOptions options)
{
    return locate(keyField, QVariantList{value}, options);
}

int Dataset::locateRow(const QStringList& names, const QVariantList& values, LocateOptions options)
{
    QList<Field*> fields;
    for (const QString& name : names)
        fields.append(&fieldByName(name));
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // A linear scan that reads rows through the cache in batches; its cost grows with the list.
    for (int row = 0; row < recordCount(); ++row) {
        const Record* record = recordAtRow(row);
        bool match = record && !record->missing;
        for (int i = 0; match && i < fields.size(); ++i) {
            const QVariant have = record->values.value(fields[i]->index());
            const QVariant want = fields[i]->convert(values[i]);
            // An empty value matches only an empty value.
            if (!want.isValid() || !have.isValid())
                match = !want.isValid() && !have.isValid();
            else if (FieldTypes::isText(fields[i]->type()))
                match = options.partialKey ? have.toString().startsWith(want.toString(), cs)
                                           : have.toString().compare(want.toString(), cs) == 0;
            else
                match = have == want;
        }
        if (match)
            return row;
    }
    return -1;
}

void Dataset::refresh()
{
    requireActive();
    checkBrowseMode();
    resetList();
}

void Dataset::disableControls()
{
    ++disableCount_;
}

void Dataset::enableControls()
{
    // Nested calls count; an extra enable is ignored. Only the outermost enable sends anything,
    // and only when a signal was held back.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (!changedWhileDisabled_)
        return;
    changedWhileDisabled_ = false;
    notify(&DatasetNotifier::rowsAboutToBeReset);
    notify(&DatasetNotifier::rowsReset);
    notify(&DatasetNotifier::stateChanged);
    notifyCurrent();
}

// --- the shared cursor

int Dataset::viewRowCount() const
{
    // The view has one extra row while an insert is pending.
    return recordCount() + (state_ == DatasetState::Insert ? 1 : 0);
}

int Dataset::currentViewRow() const
{
    return state_ == DatasetState::Insert ? insertRow_ : cur_;
}

void Dataset::moveToViewRow(int row)
{
    if (state_ == DatasetState::Insert && row == insertRow_)
        return;
    // View rows after the pending row shift down by one: with insertRow_ 3, view row 5 is record
    // row 4.
    if (state_ == DatasetState::Insert && row > insertRow_)
        --row;
    if (forwardOnly_ || row < 0 || row >= recordCount())
        return;
    // Saving a pending record may shift the rows: aim at the record, not the row number.
    const qint64 key = keys_[static_cast<size_t>(row)];
    // checkBrowseMode may post and move rows, so the key was taken first and is searched again
    // here.
    checkBrowseMode();
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found != keys_.end() && found - keys_.begin() != cur_)
        moveTo(static_cast<int>(found - keys_.begin()));
}

QVariant Dataset::valueAt(int row, const Field& field) const
{
    if (state_ == DatasetState::Insert) {
        // The buffer is shown for the row being inserted or edited.
        if (row == insertRow_)
            return storedValueOf(buffer_, field.index());
        if (row > insertRow_)
            --row;
    } else if (state_ == DatasetState::Edit && row == cur_) {
        return storedValueOf(buffer_, field.index());
    }
    const Record* record = recordAtRow(row);
    return record ? storedValueOf(*record, field.index()) : QVariant();
}

QString Dataset::displayTextAt(int row, const Field& field) const
{
    return field.formatValue(valueAt(row, field));
}

// --- editing

void Dataset::startInsert(int row)
{
    requireModify();
    checkBrowseMode();
    // Kept so that cancelling the insert returns to this row.
    rowBeforeInsert_ = cur_;
    buffer_ = Record();
    buffer_.raw.resize(storedCount_);
    buffer_.values.resize(fieldCount());
    original_ = Record();
    editKey_ = -1;
    // Clamped to 0 through recordCount; recordCount means after the last row.
    row = std::clamp(row, 0, recordCount());
    // Sent before the state changes, since viewRowCount grows once the state is Insert.
    notify(&DatasetNotifier::rowAboutToBeInserted, row);
    insertRow_ = row;
    state_ = DatasetState::Insert;
    modified_ = false;
    notify(&DatasetNotifier::rowInserted, insertRow_);
    try {
        computeCalcFields(buffer_);
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        // A failing handler removes the new row again before the error passes on.
        leaveEditState();
        throw;
    }
    // Values set by onNewRecord are defaults, not input, so an untouched new row is cancelled
    // rather than posted by checkBrowseMode.
    modified_ = false;
    computeCalcFields(buffer_);
    notify(&DatasetNotifier::stateChanged);
    notifyCurrent();
}

void Dataset::append()
{
    requireModify();
    checkBrowseMode();
    startInsert(recordCount());
}

void Dataset::insert()
{
    requireModify();
    checkBrowseMode();
    startInsert(cur_ < 0 ? 0 : cur_);
}

void Dataset::handleError(const ErrorHandler& handler, const EngineError& error)
{
    // Without a handler the error fails. Retry returns so the loop tries again; Abort throws
    // SilentAbort.
    ErrorAction action = ErrorAction::Fail;
    if (handler)
        handler(*this, error, action);
    switch (action) {
    case ErrorAction::Retry:
        return;
    case ErrorAction::Abort:
        throw SilentAbort();
    case ErrorAction::Fail:
        break;
    }
    throw error;
}

bool Dataset::retryUntilDone(const ErrorHandler& handler, const std::function<void()>& step,
                             const std::function<bool()>& stillWanted)
{
    // Answers true once step succeeds, and false when stillWanted reports after a failed try that
    // the target is gone. SilentAbort passes through unchanged.
    for (;;) {
        try {
            step();
            return true;
        } catch (const EngineError& error) {
            handleError(handler, error);
        } catch (const SilentAbort&) {
            throw;
        } catch (const std::exception& error) {
            handleError(handler, asEngineError(error));
        }
        if (stillWanted && !stillWanted())
            return false;
    }
}

void Dataset::edit()
{
    if (isEditing())
        return;
    requireModify();
    // Editing an empty scrollable dataset starts an append instead.
    if (keys_.empty()) {
        append();
        return;
    }
    // checkRowUnchanged does nothing in the base class. A subclass may throw from it, and the edit
    // error handler can then retry.
    retryUntilDone(onEditError, [this] {
        const Record* record = currentRecord();
        if (!record)
            throw EngineError(EngineError::EmptyDataset,
                              QStringLiteral("Kein aktueller Datensatz vorhanden."));
        checkRowUnchanged(keys_[static_cast<size_t>(cur_)], *record);
    });
    const Record* record = currentRecord();
    buffer_ = *record;
    // original_ keeps the row as read; updateRow receives it along with the buffer.
    original_ = *record;
    editKey_ = keys_[static_cast<size_t>(cur_)];
    state_ = DatasetState::Edit;
    modified_ = false;
    notify(&DatasetNotifier::stateChanged);
    notify(&DatasetNotifier::dataChanged, static_cast<Field*>(nullptr));
}

void Dataset::checkRequired() const
{
    // Only stored fields are checked; an invalid or null value counts as missing.
    for (int i = 0; i < storedCount_; ++i) {
        const Field& f = *fields_[static_cast<size_t>(i)];
        const QVariant& value = buffer_.values.at(i);
        if (f.isRequired() && (!value.isValid() || value.isNull()))
            throw EngineError(EngineError::RequiredField,
                              QStringLiteral("Feld „%1“ muss einen Wert haben.").arg(f.name()));
    }
}

void Dataset::post()
{
    if (!isEditing())
        return;
    // Runs once, outside the retry loop.
    if (beforePost)
        beforePost(*this);
    retryUntilDone(onPostError, [this] {
        checkRequired();
        doPost();
    });
    if (afterPost)
        afterPost(*this);
}

void Dataset::doPost()
{
    const int oldRow = currentViewRow();
    qint64 key = editKey_;
    if (state_ == DatasetState::Insert)
        key = insertRow(buffer_);
    else
        updateRow(editKey_, original_, buffer_);
    // The list is searched with the saved row passed over: taking it out and back in would
    // shift a long list twice, which costs more than the save itself.
    const int from = state_ == DatasetState::Edit && cur_ >= 0 && cur_ < recordCount() &&
                             keys_[static_cast<size_t>(cur_)] == key
                         ? cur_
                         : -1;
    // Fallback place when placeOf throws: the old row clamped to the list without the saved row.
    // Editing row 5 of 10 gives from 5 and place clamp(5, 0, 9) = 5.
    int place = std::clamp(oldRow, 0, recordCount() - (from >= 0 ? 1 : 0));
    try {
        // placeOf answers the saved row's index among the other keys, or a negative value when it
        // leaves the list.
        place = placeOf(key, keys_, from, oldRow);
    } catch (const EngineError&) {
        // saved; the row keeps its place in the list until the next refresh
    }
    // Views hear of the removal or move before the state changes.
    if (place < 0)
        notify(&DatasetNotifier::rowAboutToBeRemoved, oldRow);
    else if (place != oldRow)
        notify(&DatasetNotifier::rowAboutToBeMoved, oldRow, place);
    state_ = DatasetState::Browse;
    insertRow_ = -1;
    modified_ = false;
    buffer_ = Record();
    original_ = Record();
    // The saved row is read again; the others keep what was read of them.
    if (from >= 0)
        cache_->eraseRow(from);
    else if (editKey_ >= 0)
        invalidateCache(); // the edited row was not where the list had it
    if (place >= 0)
        cache_->insertRow(place);
    // Whoever reads the saved row first (an after-post handler, the list) takes what was written.
    writtenKey_ = place >= 0 ? key : -1;
    if (place < 0) {
        if (from >= 0)
            keys_.erase(keys_.begin() + from);
        const int count = recordCount();
        cur_ = count == 0 ? -1 : std::clamp(oldRow, 0, count - 1);
        notify(&DatasetNotifier::rowRemoved, oldRow);
    } else {
        const auto at = [this](int row) { return keys_.begin() + row; };
        if (from < 0)
            keys_.insert(at(place), key);
        else if (place > from)
            std::rotate(at(from), at(from + 1), at(place + 1));
        else if (place < from)
            std::rotate(at(place), at(from), at(from + 1));
        cur_ = place;
        if (place == oldRow)
            notify(&DatasetNotifier::rowChanged, place);
        else
            notify(&DatasetNotifier::rowMoved, oldRow, place);
    }
    bof_ = eof_ = keys_.empty();
    notify(&DatasetNotifier::stateChanged);
    notifyCurrent();
}

void Dataset::leaveEditState()
{
    // State and row are captured first, because currentViewRow depends on the state being reset
    // below.
    const DatasetState was = state_;
    const int row = currentViewRow();
    if (was == DatasetState::Insert)
        notify(&DatasetNotifier::rowAboutToBeRemoved, row);
    state_ = DatasetState::Browse;
    insertRow_ = -1;
    modified_ = false;
    buffer_ = Record();
    original_ = Record();
    if (was == DatasetState::Insert) {
        const int count = recordCount();
        // A cancelled insert returns to the row that was current before it, clamped to the
        // remaining rows.
        cur_ = count == 0 ? -1 : std::clamp(rowBeforeInsert_, 0, count - 1);
        notify(&DatasetNotifier::rowRemoved, row);
    } else if (was == DatasetState::Edit) {
        notify(&DatasetNotifier::rowChanged, row);
    }
    notify(&DatasetNotifier::stateChanged);
    notifyCurrent();
}

void Dataset::cancel()
{
    if (isEditing())
        leaveEditState();
}

void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    // holdsUnwrittenInput lets an editor whose input is not yet in the buffer force a post.
    if (modified_ || (holdsUnwrittenInput && holdsUnwrittenInput(*this)))
        post();
    else
        cancel();
}

void Dataset::deleteRecord()
{
    requireActive();
    // Deleting a pending insert only discards it.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    requireModify();
    // An edit is cancelled, not posted, before the delete.
    cancel();
    if (beforeDelete)
        beforeDelete(*this);
    if (keys_.empty() || cur_ < 0)
        throw EngineError(EngineError::EmptyDataset,
                          QStringLiteral("Es ist kein Datensatz zum Löschen vorhanden."));
    // A retry deletes the same record again, never a neighbour that a refresh brought under the cursor.
    const qint64 key = keys_[static_cast<size_t>(cur_)];
    const bool deleted = retryUntilDone(
        onDeleteError, [this, key] { deleteRow(key, *currentRecord()); },
        // gone: a refresh in the handler took the record away
        [this, key] { return cur_ >= 0 && keys_[static_cast<size_t>(cur_)] == key; });
    if (!deleted)
        return;
    const int row = cur_;
    // The signals and the erase use the row the cursor holds after the retries.
    notify(&DatasetNotifier::rowAboutToBeRemoved, row);
    cache_->eraseRow(row);
    keys_.erase(keys_.begin() + row);
    const int count = recordCount();
    // The cursor keeps its index, or moves to the new last row when the last one was deleted.
    cur_ = count == 0 ? -1 : std::min(row, count - 1);
    notify(&DatasetNotifier::rowRemoved, row);
    bof_ = eof_ = count == 0;
    if (afterDelete)
        afterDelete(*this);
    notifyCurrent();
}

bool Dataset::readNextRow(Record&)
{
    // By default there is no streaming: a forward-only read ends at once.
    return false;
}

void Dataset::fetchMany(const std::vector<qint64>& keys, std::vector<Record>& records, const BatchStart&)
{
    for (size_t i = 0; i < keys.size(); ++i)
        records[i].missing = !fetch(keys[i], records[i]);
}

// --- defaults for datasets that cannot change rows

qint64 Dataset::insertRow(const Record&)
{
    // The base write hooks only check that the data may be modified; -1 stands for no key.
    requireModify();
    return -1;
}

void Dataset::updateRow(qint64, const Record&, const Record&)
{
    requireModify();
}

void Dataset::deleteRow(qint64, const Record&)
{
    requireModify();
}

bool Dataset::writtenRow(qint64, Record&)
{
    return false;
}

void Dataset::checkRowUnchanged(qint64, const Record&) {}

int Dataset::placeOf(qint64, const std::vector<qint64>& keys, int self, int hint)
{
    const int count = static_cast<int>(keys.size()) - (self >= 0 ? 1 : 0);
    // Default place: the hint when it lies within the list without the saved row, otherwise the
    // end. With 10 keys, self 4 and hint 12, count is 9 and the answer is 9.
    return hint >= 0 && hint <= count ? hint : count;
}
