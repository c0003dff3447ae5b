/*
 * Builds the exception, keeping the message both as QString and as std::runtime_error text.
 */
#include "platform/dataset/DialectError.h"

DialectError::DialectError(const QString& message, int position)
    : std::runtime_error(message.toStdString()), message_(message), position_(position)
{
}
