/*
 * Reads, writes and converts the value of one field of a dataset's current record. The value is
 * not held here: value() and setValue() go through the dataset by the field's index. convert() is
 * the check that turns any QVariant into the field's stored type or throws InvalidValue or
 * FieldTooLong. The typed getters read the current value and also accept text held in it, while
 * the typed setters pass their value on to setValue(). Display text uses DisplayFormat when a date
 * or time field has a display format, and ValueCodec's German text otherwise.
 */
#include "platform/dataset/Field.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DisplayFormat.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/ValueCodec.h"
#include "platform/system/CodePoints.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <limits>

namespace {

// A QVariant counts as null when it holds no type at all or holds a null value.
bool isNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

std::optional<bool> parseBool(const QString& input)
{
    // Accepts English and German words and 1/0, in any case and with spaces around; anything else,
    // such as "yes", gives no answer.
    const QString text = input.trimmed().toLower();
    if (text == u"true" || text == u"wahr" || text == u"ja" || text == u"1")
        return true;
    if (text == u"false" || text == u"falsch" || text == u"nein" || text == u"0")
        return false;
    return std::nullopt;
}

std::optional<double> parseNumber(const QString& input)
{
    const QString text = input.trimmed();
    bool ok = false;
    // The C locale is tried first, and the German locale is asked only when the C locale refuses
    // the text, so "1.5" is read as one and a half.
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale(QLocale::German, QLocale::Germany).toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// A number held as text, as read by asLargeInt() and asFloat().
double numberFromText(const QString& text, const QString& fieldName)
{
    const auto parsed = parseNumber(text);
    if (!parsed)
        throw EngineError(EngineError::InvalidValue,
                          QStringLiteral("„%1“ ist keine gültige Zahl (Feld „%2“).").arg(text, fieldName));
    return *parsed;
}

} // namespace

Field::Field(Dataset* dataset, const FieldDef& def, FieldKind kind)
    : dataset_(dataset), def_(def), kind_(kind)
{
}

bool Field::isNull() const
{
    return isNullValue(value());
}

void Field::clear()
{
    setValue(QVariant());
}

QVariant Field::value() const
{
    // The value lives in the dataset; the field only knows its index in the current record.
    return dataset_->currentValue(index_);
}

void Field::setValue(const QVariant& value)
{
    // Storing is the dataset's job; the field passes itself so the dataset knows which field is
    // being set.
    dataset_->setCurrentValue(*this, value);
}

QVariant Field::convert(const QVariant& value) const
{
    // A null input gives null for every type, before any check runs.
    if (isNullValue(value))
        return {};
    auto invalid = [&](const QString& what) {
        return EngineError(
            EngineError::InvalidValue,
            QStringLiteral("„%1“ ist %2 für das Feld „%3“.").arg(value.toString(), what, def_.name));
    };
    const bool isText = value.typeId() == QMetaType::QString;
    switch (def_.type) {
    case FieldType::String: {
        // A non-empty text within the size is returned as the same QVariant; an empty or too-long
        // text falls through to the checks below.
        if (isText) { // the common case: the text as it is, without a copy
            const qsizetype size = static_cast<const QString*>(value.constData())->size();
            if (size > 0 && (def_.size <= 0 || size <= def_.size))
                return value;
        }
        // Other values are read as text, and empty text becomes null. The size check compares code
        // units first, since there are never fewer of them than characters, and counts code points
        // only then: 12 units holding 11 characters pass a size of 11.
        const QString text = value.toString();
        if (text.isEmpty())
            return {};
        // The size counts characters: an emoji is one, though QString holds it in two units.
        if (def_.size > 0 && text.size() > def_.size && codePointCount(text) > def_.size)
            throw EngineError::fieldTooLong(def_.name, codePointCount(text), def_.size);
        return text;
    }
    case FieldType::Memo: {
        const QString text = value.toString();
        // An empty memo is stored as null too; memos have no size limit.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FieldType::Boolean: {
        // Text goes through parseBool; other types use QVariant's own bool conversion.
        if (isText) {
            const auto parsed = parseBool(value.toString());
            if (!parsed)
                throw invalid(QStringLiteral("kein gültiger Wahrheitswert"));
            return *parsed;
        }
        return value.toBool();
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt: {
        bool ok = false;
        qint64 number = value.toLongLong(&ok);
        // A finite double that toLongLong refuses is rounded to the nearest integer with halves
        // going away from zero, so 2.5 gives 3; a bool it refuses counts as 1 or 0.
        if (!ok && value.typeId() == QMetaType::Double && std::isfinite(value.toDouble())) {
            number = std::llround(value.toDouble());
            ok = true;
        }
        if (!ok && value.typeId() == QMetaType::Bool) {
            number = value.toBool() ? 1 : 0;
            ok = true;
        }
        // The bounds depend on the type: int range for Integer, -32768..32767 for SmallInt,
        // 0..65535 for Word and the full qint64 range for LargeInt, so 70000 fits Integer but not
        // Word.
        qint64 low = std::numeric_limits<int>::min();
        qint64 high = std::numeric_limits<int>::max();
        if (def_.type == FieldType::SmallInt) {
            low = -32768;
            high = 32767;
        } else if (def_.type == FieldType::Word) {
            low = 0;
            high = 65535;
        } else if (def_.type == FieldType::LargeInt) {
            low = std::numeric_limits<qint64>::min();
            high = std::numeric_limits<qint64>::max();
        }
        if (!ok || number < low || number > high)
            throw invalid(QStringLiteral("keine gültige Zahl"));
        // Only LargeInt keeps a qint64; the others return an int, which the range check above
        // keeps within int.
        return def_.type == FieldType::LargeInt ? QVariant(number) : QVariant(static_cast<int>(number));
    }
    case FieldType::Float: {
        if (isText) {
            const auto parsed = parseNumber(value.toString());
            if (!parsed)
                throw invalid(QStringLiteral("keine gültige Zahl"));
            return *parsed;
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            throw invalid(QStringLiteral("keine gültige Zahl"));
        return number;
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        // Each kind of input becomes a TDateTime first, and the field type then cuts it down
        // below.
        TDateTime stamp = 0.0;
        if (value.typeId() == QMetaType::QDate)
            stamp = DateTimeValue::fromDate(value.toDate());
        else if (value.typeId() == QMetaType::QTime)
            stamp = DateTimeValue::fromTime(value.toTime());
        else if (value.typeId() == QMetaType::QDateTime)
            stamp = DateTimeValue::fromDateTime(value.toDateTime());
        else if (isText) {
            // Blank text means null here, not an error.
            if (value.toString().trimmed().isEmpty())
                return {};
            const auto parsed = ValueCodec::parseGermanDateTime(value.toString());
            if (!parsed)
                throw invalid(def_.type == FieldType::Time ? QStringLiteral("keine gültige Uhrzeit")
                                                           : QStringLiteral("kein gültiges Datum"));
            stamp = *parsed;
        } else {
            // Any other value is taken as a day number; infinity or NaN is refused.
            bool ok = false;
            stamp = value.toDouble(&ok);
            if (!ok || !std::isfinite(stamp))
                throw invalid(QStringLiteral("kein gültiges Datum"));
        }
        // A Date keeps only the day part and a Time only the time of day, both through
        // DateTimeValue's helpers.
        if (def_.type == FieldType::Date)
            return DateTimeValue::dateOf(stamp);
        if (def_.type == FieldType::Time)
            return DateTimeValue::timeOf(stamp);
        return stamp;
    }
    case FieldType::Blob:
        // Blob takes the bytes as QVariant gives them, with no check.
        return value.toByteArray();
    case FieldType::Unknown:
        break;
    }
    // Unknown types keep the value unchanged.
    return value;
}

QString Field::asString() const
{
    // The text comes from ValueCodec's German text for the field type, not from the display
    // format.
    return ValueCodec::germanText(def_.type, value());
}

void Field::setAsString(const QString& text)
{
    setValue(text);
}

int Field::asInteger() const
{
    return static_cast<int>(asLargeInt());
}

void Field::setAsInteger(int value)
{
    setValue(value);
}

// Null reads as 0; text is parsed as a number and rounded, so "2.5" gives 3, and a text that is no
// number throws InvalidValue.
qint64 Field::asLargeInt() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::QString)
        return std::llround(numberFromText(v.toString(), def_.name));
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

void Field::setAsLargeInt(qint64 value)
{
    setValue(value);
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0.0;
    // Text that is no number throws InvalidValue here, unlike asBoolean, which falls back to
    // false.
    if (v.typeId() == QMetaType::QString)
        return numberFromText(v.toString(), def_.name);
    return v.toDouble();
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString)
        return parseBool(v.toString()).value_or(false);
    return v.toBool();
}

void Field::setAsBoolean(bool value)
{
    setValue(value);
}

TDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return DateTimeValue::None;
    // A text that cannot be read as a German date gives DateTimeValue::None rather than an error;
    // other values are taken as day numbers.
    if (v.typeId() == QMetaType::QString)
        return ValueCodec::parseGermanDateTime(v.toString()).value_or(DateTimeValue::None);
    return v.toDouble();
}

void Field::setAsDateTime(TDateTime value)
{
    // A text field gets the value as German DateTime text so it stays readable there; other fields
    // get the day number.
    if (FieldTypes::isText(def_.type))
        setValue(ValueCodec::germanText(FieldType::DateTime, value));
    else
        setValue(value);
}

QString Field::displayText() const
{
    return formatValue(value());
}

QString Field::formatValue(const QVariant& value) const
{
    if (isNullValue(value))
        return {};
    // A display format applies only to date and time fields, and the value is then read as its day
    // number.
    if (FieldTypes::isDateTime(def_.type) && !displayFormat_.isEmpty())
        return DisplayFormat::formatDateTime(displayFormat_, value.toDouble());
    return ValueCodec::germanText(def_.type, value);
}

void Field::setText(const QString& text)
{
    // A set onSetText handler takes the text in place of the default, which stores it through
    // setAsString.
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}
