/*
 * Looks up a field by name, ignoring case; the first match in fields wins.
 */
#include "platform/dataset/DialectSchema.h"

const FieldDef* DialectTable::field(const QString& fieldName) const
{
    for (const FieldDef& candidate : fields) {
        if (candidate.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &candidate;
    }
    return nullptr;
}
