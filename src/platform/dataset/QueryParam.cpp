/*
 * Each typed setter passes its value to setValue, which records it with a field type. sqlValue
 * hands both to ValueCodec::toStored, so the type from the last setter decides how the value
 * reaches SQLite.
 */
#include "platform/dataset/QueryParam.h"

#include "platform/dataset/ValueCodec.h"

void QueryParam::setAsString(const QString& value)
{
    setValue(value, FieldType::String);
}

void QueryParam::setAsInteger(qint64 value)
{
    setValue(value, FieldType::LargeInt);
}

void QueryParam::setAsFloat(double value)
{
    setValue(value, FieldType::Float);
}

void QueryParam::setAsBoolean(bool value)
{
    setValue(value, FieldType::Boolean);
}

void QueryParam::setAsDate(TDateTime value)
{
    // Only the date part of the value is kept, so a Date parameter carries no time of day.
    setValue(DateTimeValue::dateOf(value), FieldType::Date);
}

void QueryParam::setAsTime(TDateTime value)
{
    setValue(DateTimeValue::timeOf(value), FieldType::Time);
}

void QueryParam::setAsDateTime(TDateTime value)
{
    setValue(value, FieldType::DateTime);
}

void QueryParam::setValue(const QVariant& value, FieldType type)
{
    value_ = value;
    type_ = type;
}

QVariant QueryParam::sqlValue() const
{
    return ValueCodec::toStored(type_, value_);
}
