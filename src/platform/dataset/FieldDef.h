#pragma once

#include "platform/dataset/FieldType.h"

#include <QString>

// One stored field of a table definition.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters for String; 0 otherwise
    bool required = false;
};
