#pragma once

#include "platform/dataset/DialectSchema.h"

#include <QString>
#include <QVariant>

// The stored text of a literal compared with or assigned to a column of the kind target:
// Date 'yyyy-mm-dd'; DateTime 'yyyy-mm-dd hh:mm:ss', where a bare date means its midnight;
// Time 'hh:mm:ss' (from 'hh:mm' too). Other kinds keep the text. An invalid QVariant when the
// text is no valid value of a date or time kind.
QVariant dialectStoredLiteral(const QString& text, FieldType target);

// A bound value in the stored form of the kind target: QDate, QTime, QDateTime, a TDateTime day
// number (double, 0 = none -> NULL) for Date/Time/DateTime; date texts as above; bool -> 0/1.
// Values it does not know stay as they are; a null value gives a null value.
QVariant dialectStoredValue(const QVariant& value, FieldType target);
