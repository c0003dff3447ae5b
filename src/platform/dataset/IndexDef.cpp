/*
 * Splits a semicolon-separated field list, trimming each name and dropping empty ones: " a; ;b "
 * gives {"a", "b"}.
 */
#include "platform/dataset/IndexDef.h"

QStringList IndexDef::splitFields(const QString& fieldList)
{
    QStringList fields;
    for (const QString& part : fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            fields.append(name);
    }
    return fields;
}
