#include "ui/ListFilterText.h"

namespace ListFilterText {

QString quoted(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString dateLiteral(const QDate& date)
{
    return quoted(date.toString(QStringLiteral("yyyy-MM-dd")));
}

QString periodFilterText(const QDate& from, const QDate& to)
{
    QString filter;
    if (from.isValid())
        filter = QStringLiteral("(TStart>=") + dateLiteral(from) + QLatin1Char(')');
    // The engine compares TStart with a date as with that day's midnight, so the last day
    // ends where the next one begins.
    const QDate next = to.addDays(1);
    if (next.isValid() && next.year() <= 9999) {
        const QString upper = QStringLiteral("(TStart<") + dateLiteral(next) + QLatin1Char(')');
        filter = filter.isEmpty() ? upper : filter + QStringLiteral(" AND ") + upper;
    }
    return filter;
}

QString markFilterText()
{
    return QStringLiteral("M=True");
}

} // namespace ListFilterText

QString AddFilterCondition(const QString& filter, const QString& condition)
{
    if (condition.isEmpty())
        return filter;
    if (filter.isEmpty())
        return condition;
    return filter + QStringLiteral(" AND (") + condition + QLatin1Char(')');
}
