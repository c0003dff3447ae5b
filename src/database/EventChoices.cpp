/*
 * Asks the global data module for the values of one field of "Zeitbuch"; a missing module or an
 * engine error gives an empty list.
 */
#include "database/EventChoices.h"

#include "database/TdmData.h"
#include "platform/dataset/EngineError.h"

QStringList EventChoices(const QString& field)
{
    QStringList values;
    if (!dmData)
        return values;
    try {
        dmData->SetAuswahlliste(QStringLiteral("Zeitbuch"), field, values);
    } catch (const EngineError&) {
        values.clear();
    }
    return values;
}
