/*
 * Finds a table's field definition by name, comparing names without regard to letter case.
 */
#include "platform/dataset/TableDef.h"

const FieldDef* TableDef::findField(const QString& name) const
{
    for (const FieldDef& field : fields)
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}
