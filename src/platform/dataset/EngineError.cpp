/*
 * Holds an engine error's code and message and keeps a UTF-8 copy of the message, so what()
 * returns a pointer that lives as long as the error object.
 */
#include "platform/dataset/EngineError.h"

EngineError::EngineError(int code, const QString& message)
    : code_(code), message_(message), utf8_(message.toUtf8())
{
}

EngineError EngineError::fieldTooLong(const QString& field, qsizetype length, qsizetype maxLength)
{
    return EngineError(FieldTooLong,
                       QStringLiteral("Der Text für das Feld „%1“ ist zu lang: %2 Zeichen, erlaubt sind höchstens %3.")
                           .arg(field)
                           .arg(length)
                           .arg(maxLength));
}

const char* EngineError::what() const noexcept
{
    return utf8_.constData();
}
