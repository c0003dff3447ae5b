/*
 * Prefers the engine's own message when the exception is an EngineError, otherwise the UTF-8 text
 * of what(), and "Unbekannter Fehler" when that text is empty.
 */
#include "database/MaintenanceErrorText.h"

#include "platform/dataset/EngineError.h"

namespace MaintenanceErrorText {

QString of(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->message();
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? QStringLiteral("Unbekannter Fehler") : text;
}

} // namespace MaintenanceErrorText
