#pragma once

#include <QString>

// Field types and how they are stored in SQLite:
// String (VARCHAR(size)) and Memo (TEXT) as text, NULL for empty;
// Boolean as 0/1; SmallInt, Integer, Word, LargeInt as integers; Float as real;
// Date 'yyyy-mm-dd', Time 'hh:mm:ss', DateTime 'yyyy-mm-dd hh:mm:ss' as text;
// Blob as bytes. In memory dates and times are TDateTime values.
enum class FieldType {
    Unknown,
    String,
    Memo,
    Boolean,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    Float,
    Date,
    Time,
    DateTime,
    Blob,
};

enum class FieldKind {
    Data,       // stored in the table
    Calculated, // computed by the calc-fields handler for every record
};

namespace FieldTypes {

// The declared SQLite column type, e.g. "VARCHAR(150)", "DATE", "BOOLEAN".
QString declaredType(FieldType type, int size);
// The reverse; size is set for VARCHAR(n). Unknown declarations map by affinity.
FieldType fromDeclaredType(const QString& declared, int* size = nullptr);

bool isText(FieldType type);     // String, Memo
bool isInteger(FieldType type);  // SmallInt, Integer, Word, LargeInt
bool isDateTime(FieldType type); // Date, Time, DateTime

} // namespace FieldTypes
