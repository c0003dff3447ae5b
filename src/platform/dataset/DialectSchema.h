#pragma once

#include "platform/dataset/FieldDef.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A table as the dialect sees it: the field types decide how literals compare
// (a date literal against a DateTime field means that day's midnight).
struct DialectTable {
    QString name;   // the table's name in SQLite, e.g. "zeitbuch"
    QString schema; // the attached database that holds it; empty: written unqualified
    QList<FieldDef> fields;

    // Case-insensitive look-up; nullptr when the table has no such field.
    const FieldDef* field(const QString& fieldName) const;
};

// Finds a table by the name written in the text, without regard to case. A file name such as
// "zeitbuch.dat" arrives without its extension ("zeitbuch"). std::nullopt: no such table.
using DialectTableResolver = std::function<std::optional<DialectTable>(const QString& tableName)>;
