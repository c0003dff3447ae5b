#include "platform/dataset/RecordReader.h"

#include "platform/dataset/Statement.h"
#include "platform/dataset/ValueCodec.h"

#include <sqlcipher/sqlite3.h>

namespace {

// A short ASCII text, as dates are stored, goes into the text the value already holds: a walk
// reuses its records, so the text's memory is there and nothing needs decoding.
void setText(QVariant& value, QByteArrayView utf8)
{
    constexpr qsizetype kShort = 32;
    bool ascii = utf8.size() <= kShort && value.typeId() == QMetaType::QString;
    for (qsizetype i = 0; ascii && i < utf8.size(); ++i)
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    if (!ascii) {
        value = QString::fromUtf8(utf8);
        return;
    }
    QString& text = *static_cast<QString*>(value.data());
    text.resize(utf8.size());
    QChar* out = text.data();
    for (qsizetype i = 0; i < utf8.size(); ++i)
        out[i] = QLatin1Char(utf8[i]);
}

// The stored and the typed value of one column; the common cases need no second conversion.
void readValue(const Statement& statement, int column, FieldType type, QVariant& raw, QVariant& value)
{
    const int storage = statement.columnType(column);
    if (storage == SQLITE_NULL) {
        raw = QVariant();
        value = QVariant();
        return;
    }
    if (storage == SQLITE_TEXT && (type == FieldType::String || type == FieldType::Memo)) {
        raw = statement.columnText(column);
        value = raw; // shares the text
        return;
    }
    if (storage == SQLITE_TEXT && FieldTypes::isDateTime(type)) {
        const QByteArrayView text = statement.columnUtf8(column);
        setText(raw, text);
        value = ValueCodec::dateTimeFromStoredText(type, text);
        return;
    }
    if (storage == SQLITE_INTEGER) {
        const qint64 number = statement.columnInt64(column);
        raw = number;
        switch (type) {
        case FieldType::Boolean:
            value = number != 0;
            return;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
            value = static_cast<int>(number);
            return;
        case FieldType::LargeInt:
            value = raw;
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
        return ValueCodec::dateTimeFromStoredText(type, stored.toString().toUtf8());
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
