#pragma once

#include <QVariant>
#include <QVector>

// One record as a dataset holds it: the stored columns exactly as read from
// SQLite (for the "changed by another user" check) and the typed values of all
// fields (stored fields first, then calculated ones).
struct Record {
    QVector<QVariant> raw;
    QVector<QVariant> values;
    bool missing = false; // the row was deleted by someone else since the list was read
};
