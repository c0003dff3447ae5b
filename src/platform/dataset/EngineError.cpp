#include "platform/dataset/EngineError.h"

EngineError::EngineError(int code, const QString& message)
    : code_(code), message_(message), utf8_(message.toUtf8())
{
}

const char* EngineError::what() const noexcept
{
    return utf8_.constData();
}
