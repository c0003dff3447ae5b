#include "platform/widgets/TypingLimit.h"

#include "platform/system/CodePoints.h"

#include <QLineEdit>

TypingLimit::TypingLimit(int limit, QObject* parent)
    : QValidator(parent)
    , limit_(limit)
{
}

QValidator::State TypingLimit::validate(QString& input, int&) const
{
    // Shortening a text that is already too long stays possible.
    const auto* edit = qobject_cast<const QLineEdit*>(parent());
    const bool shorter = edit && input.size() < edit->text().size();
    return codePointCount(input) <= limit_ || shorter ? Acceptable : Invalid;
}
