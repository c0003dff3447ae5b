#pragma once

#include "platform/dataset/FieldType.h"
#include "platform/system/TDateTime.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// Conversions between the typed values of fields and what SQLite stores:
// dates 'yyyy-mm-dd', times 'hh:mm:ss', date-times 'yyyy-mm-dd hh:mm:ss'
// (whole seconds), Booleans 0/1, NULL for empty. Day 0 is stored as
// 30.12.1899, so only a cleared field is empty.
namespace ValueCodec {

// The calendar date and the time of day of a value, rounded to whole seconds as stored.
struct DateTimeParts {
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
DateTimeParts partsOf(TDateTime value);

QString dateText(TDateTime value);
QString timeText(TDateTime value);
QString dateTimeText(TDateTime value);

// Reads 'yyyy-mm-dd', 'hh:mm[:ss]' and 'yyyy-mm-dd hh:mm:ss' (also with "T").
std::optional<TDateTime> parseStoredDateTime(const QString& text);
// Reads what a user types: "dd.mm.yyyy", "dd.mm.yyyy hh:mm[:ss]", "hh:mm[:ss]" or the stored forms.
std::optional<TDateTime> parseGermanDateTime(const QString& text);

// Typed value (see Field::value) -> SQLite value; invalid -> NULL.
QVariant toStored(FieldType type, const QVariant& typed);
// SQLite value -> typed value of the field type; Unknown keeps the value.
QVariant fromStored(FieldType type, const QVariant& stored);
// The same for the stored text of a date, time or date-time field, as SQLite hands it out.
TDateTime dateTimeFromStoredText(FieldType type, QByteArrayView utf8);

// German texts: "05.03.2024", "14:05:00", decimal comma.
QString germanText(FieldType type, const QVariant& typed);

} // namespace ValueCodec
