#pragma once

#include <QDate>
#include <QString>

// The filter texts of the main list, in the engine's filter dialect. A value typed by the user
// always travels as a quoted literal with its quotes doubled, so it stays data.
namespace ListFilterText {

// 'value' with every single quote inside doubled.
QString quoted(const QString& value);

// 'yyyy-mm-dd'.
QString dateLiteral(const QDate& date);

// The events that start on the days from to to, each day whole: "(TStart>='from')" and
// "(TStart<'day after to')", joined by " AND ". An invalid bound is left open; both invalid
// give an empty text (all events).
QString periodFilterText(const QDate& from, const QDate& to);

// Only marked events.
QString markFilterText();

} // namespace ListFilterText

// The first condition becomes the filter as it is; every further one is appended as
// " AND (" + condition + ")". An empty condition adds nothing.
QString AddFilterCondition(const QString& filter, const QString& condition);
