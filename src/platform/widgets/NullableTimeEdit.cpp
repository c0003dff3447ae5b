/*
 * A NullableEdit for times of day. It reads typed text through the set parser or parseGermanTime,
 * stores a QTime, and shows it as "HH:mm". It emits valueChanged on every change and valueEdited
 * only for changes the user made.
 */
#include "platform/widgets/NullableTimeEdit.h"

#include <QLineEdit>
#include <QRegularExpression>

NullableTimeEdit::NullableTimeEdit(QWidget* parent)
    : NullableEdit(parent, {QStringLiteral("Uhrzeit als SS:MM eingeben; leer lassen für keine Uhrzeit"),
                            QStringLiteral("ist keine gültige Uhrzeit (SS:MM)"), QStringLiteral("00:000")})
{
}

QTime NullableTimeEdit::value() const
{
    return storedValue().toTime();
}

void NullableTimeEdit::setValue(const QTime& time)
{
    storeValue(time.isValid() ? QVariant(time) : QVariant(), false);
}

void NullableTimeEdit::setParser(Parser parser)
{
    parser_ = std::move(parser);
}

QTime NullableTimeEdit::parseGermanTime(const QString& text)
{
    // The hour takes one or two digits, the minutes exactly two, and the separator may be a colon,
    // dot or comma.
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[:.,](\\d{2})$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    const QString t = text.trimmed();
    int hour = -1;
    int minute = 0;
    if (const auto m = separated.match(t); m.hasMatch()) {
        hour = m.captured(1).toInt();
        minute = m.captured(2).toInt();
    } else if (digits.match(t).hasMatch()) {
        // Up to two digits are a bare hour; longer runs take the last two digits as minutes. So
        // "7" gives 7:00, "930" gives 9:30 and "1745" gives 17:45.
        if (t.size() <= 2) {
            hour = t.toInt();
        } else {
            hour = t.left(t.size() - 2).toInt();
            minute = t.right(2).toInt();
        }
    }
    // hour stays -1 when no pattern matched, so validation fails. Out-of-range input such as
    // "24:00" or "9:75" also gives an invalid time, which the base refuses.
    return QTime::isValid(hour, minute, 0) ? QTime(hour, minute) : QTime();
}

QVariant NullableTimeEdit::parseText(const QString& text) const
{
    const QTime time = parser_ ? parser_(text) : parseGermanTime(text);
    return time.isValid() ? QVariant(time) : QVariant();
}

QString NullableTimeEdit::formatValue(const QVariant& value) const
{
    // HH pads the hour with a zero, so 9:05 shows as "09:05".
    return value.isValid() ? value.toTime().toString(QStringLiteral("HH:mm")) : QString();
}

void NullableTimeEdit::notifyChanged(bool byUser)
{
    emit valueChanged(value());
    if (byUser)
        emit valueEdited(value());
}
