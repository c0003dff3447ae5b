/*
 * Makes one value safe for a text list by replacing its separator.
 */
#include "library/CSVFeldText.h"

QString CSVFeldText(const QString& value, const QString& separator)
{
    // An empty separator leaves the value unchanged.
    if (separator.isEmpty())
        return value;
    QString replacement = QStringLiteral(" ");
    if (separator == QLatin1String(";"))
        replacement = QStringLiteral(",");
    else if (separator == QLatin1String(","))
        replacement = QStringLiteral(";");
    // Works on a copy, e.g. "Deutsch; Mathe" with ";" gives "Deutsch, Mathe".
    return QString(value).replace(separator, replacement);
}
