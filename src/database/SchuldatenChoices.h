#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The fixed lists of the school data dialog, grown so that a stored value is never lost.
namespace SchuldatenChoices {

// "2000/2001" up to the school year after today's; a stored year outside that range is added.
QStringList Schuljahre(const QDate& today, const QString& stored);
// The state codes of the list; a stored code outside it (e.g. "CH") is added.
QStringList Bundeslaender(const QString& stored);

} // namespace SchuldatenChoices
