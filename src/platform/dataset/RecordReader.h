#pragma once

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/Record.h"

#include <QList>

class Statement;

// Fills the stored columns of a record from the current row of a statement, the
// fields' columns starting at firstColumn: each value read once, in its field's
// type, the text kept as stored for the "changed by another user" check.
// record.values keeps its size when it already holds more (calculated) fields.
void readRecord(const Statement& statement, int firstColumn, const QList<FieldDef>& fields, Record& record);

// Fills the stored columns of a record from stored values, as readRecord does from a statement
// that reads them.
void recordFromStored(const QVector<QVariant>& stored, const QList<FieldDef>& fields, Record& record);
