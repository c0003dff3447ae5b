#pragma once

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/IndexDef.h"
#include "platform/dataset/TableProperties.h"

#include <QList>

// Everything needed to create a table file: fields in physical order,
// indexes in creation order (the primary index first), and its properties.
struct TableDef {
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    TableProperties properties;

    const FieldDef* findField(const QString& name) const; // without regard to case
};
