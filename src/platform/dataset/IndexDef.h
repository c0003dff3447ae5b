#pragma once

#include <QString>
#include <QStringList>

// One index of a table definition. The primary index has an empty name and is
// the table's primary key. Text fields of named indexes sort in German order.
struct IndexDef {
    QString name;       // empty for the primary index
    QStringList fields; // in key order
    bool primary = false;
    bool unique = false;
    bool descending = false;

    // "Ereignis;TStart" -> {"Ereignis", "TStart"}
    static QStringList splitFields(const QString& fieldList);
};
