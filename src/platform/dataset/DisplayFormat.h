#pragma once

#include "platform/system/TDateTime.h"

#include <QString>

// Formats a date or time with the field display tokens d dd ddd m mm yy yyyy
// h hh n nn s ss; "m"/"mm" right after an hour token means minutes; text in
// single or double quotes is copied. Weekdays and numbers are German and fixed.
namespace DisplayFormat {

QString formatDateTime(const QString& format, TDateTime value);

} // namespace DisplayFormat
