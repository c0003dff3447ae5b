/*
 * Builds the choice lists of the school data dialog, the school years and the state codes, and
 * appends a stored value that the fixed list lacks so the dialog can still show it.
 */
#include "database/SchuldatenChoices.h"

namespace SchuldatenChoices {

QStringList Schuljahre(const QDate& today, const QString& stored)
{
    // The school year begins on 1 August.
    const int current = today.month() >= 8 ? today.year() : today.year() - 1;
    QStringList years;
    // For 15 March 2024, current is 2023 and the last entry is "2024/2025"; for 1 August 2024 it
    // runs to "2025/2026".
    for (int year = 2000; year <= current + 1; ++year)
        years.append(QString::number(year) + QLatin1Char('/') + QString::number(year + 1));
    if (!stored.isEmpty() && !years.contains(stored))
        years.append(stored);
    return years;
}

QStringList Bundeslaender(const QString& stored)
{
    QStringList codes = {"BB", "BE", "BW", "BY", "HB", "HE", "HH", "MV", "NI",
                         "NW", "RP", "SH", "SL", "SN", "ST", "TH", "--"};
    if (!stored.isEmpty() && !codes.contains(stored))
        codes.append(stored);
    return codes;
}

} // namespace SchuldatenChoices
