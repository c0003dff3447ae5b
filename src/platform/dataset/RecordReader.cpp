#include "platform/dataset/RecordReader.h"

#include "platform/dataset/Statement.h"
#include "platform/dataset/ValueCodec.h"

#include <sqlcipher/sqlite3.h>

#include <type_traits>
#include <utility>

namespace {

// Puts a value into a slot that may already hold one of its type: then the slot's own value is
// assigned, without the variant's type-erased destruction and copy. A walk reuses its records,
// so nearly every slot holds the type of its column already.
template <typename T> void put(QVariant& slot, T&& value)
{
    using Plain = std::decay_t<T>;
    if (slot.metaType() == QMetaType::fromType<Plain>())
        *static_cast<Plain*>(slot.data()) = std::forward<T>(value);
    else
        slot = QVariant::fromValue(std::forward<T>(value));
}

// Empties a slot; one that is empty already, as NULL columns mostly are row after row, is left alone.
void clear(QVariant& slot)
{
    if (slot.isValid())
        slot = QVariant();
}

// Copies an ASCII text into text, which keeps its memory where it has room; false (text
// undefined) when the text is not ASCII.
bool copyAscii(QString& text, QByteArrayView utf8)
{
    const qsizetype size = utf8.size();
    if (text.size() != size)
        text.resize(size);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    unsigned char high = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        high |= c;
        out[i] = c;
    }
    return high < 0x80;
}

// Whether a stored text equals the ASCII text a reused slot holds; dates repeat from row to row.
bool sameAscii(const QVariant& slot, QByteArrayView utf8)
{
    if (slot.metaType() != QMetaType::fromType<QString>())
        return false;
    const QString& text = *static_cast<const QString*>(slot.constData());
    if (text.size() != utf8.size())
        return false;
    const char16_t* held = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (held[i] != static_cast<unsigned char>(utf8[i]))
            return false;
    }
    return true;
}

// A short ASCII text, as dates and most words are stored, goes into the text the value already
// holds: a walk reuses its records, so the text's memory is there and nothing needs decoding.
// An empty text keeps the form the decoding gives it.
void setText(QVariant& value, QByteArrayView utf8)
{
    constexpr qsizetype kShort = 256;
    if (utf8.size() > 0 && utf8.size() <= kShort && value.metaType() == QMetaType::fromType<QString>() &&
        copyAscii(*static_cast<QString*>(value.data()), utf8))
        return;
    value = QString::fromUtf8(utf8);
}

// The stored and the typed value of one column; the common cases need no second conversion.
void readValue(const Statement& statement, int column, FieldType type, QVariant& raw, QVariant& value)
{
    const int storage = statement.columnType(column);
    if (storage == SQLITE_NULL) {
        clear(raw);
        clear(value);
        return;
    }
    if (storage == SQLITE_TEXT && (type == FieldType::String || type == FieldType::Memo)) {
        if (value.metaType() == QMetaType::fromType<QString>())
            static_cast<QString*>(value.data())->clear(); // the raw text alone, so it can take the new one
        setText(raw, statement.columnUtf8(column));
        put(value, *static_cast<const QString*>(raw.constData())); // shares the text
        return;
    }
    if (storage == SQLITE_TEXT && FieldTypes::isDateTime(type)) {
        const QByteArrayView text = statement.columnUtf8(column);
        if (value.isValid() && sameAscii(raw, text))
            return; // the row before had the same date: both values stand
        setText(raw, text);
        put(value, ValueCodec::dateTimeFromStoredText(type, text));
        return;
    }
    if (storage == SQLITE_INTEGER) {
        const qint64 number = statement.columnInt64(column);
        put(raw, number);
        switch (type) {
        case FieldType::Boolean:
            put(value, number != 0);
            return;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
            put(value, static_cast<int>(number));
            return;
        case FieldType::LargeInt:
            put(value, number);
            return;
        default:
            break;
        }
    } else {
        raw = statement.column(column);
    }
    value = ValueCodec::fromStored(type, raw);
}

// The typed value of a stored one, as readValue gives it.
QVariant typedValue(FieldType type, const QVariant& stored)
{
    if (stored.typeId() == QMetaType::QString && FieldTypes::isDateTime(type))
        return QVariant(ValueCodec::dateTimeFromStoredText(type, stored.toString().toUtf8()));
    if (stored.typeId() == QMetaType::QString && FieldTypes::isText(type))
        return stored;
    return ValueCodec::fromStored(type, stored);
}

} // namespace

void recordFromStored(const QVector<QVariant>& stored, const QList<FieldDef>& fields, Record& record)
{
    const int count = static_cast<int>(fields.size());
    record.raw = stored;
    if (record.values.size() < count)
        record.values.resize(count);
    for (int i = 0; i < count; ++i)
        record.values[i] = typedValue(fields.at(i).type, stored.at(i));
    record.missing = false;
}

void readRecord(const Statement& statement, int firstColumn, const QList<FieldDef>& fields, Record& record)
{
    const int count = static_cast<int>(fields.size());
    record.raw.resize(count);
    if (record.values.size() < count)
        record.values.resize(count);
    QVariant* raw = record.raw.data();
    QVariant* values = record.values.data();
    for (int i = 0; i < count; ++i)
        readValue(statement, firstColumn + i, fields.at(i).type, raw[i], values[i]);
    record.missing = false;
}
