/*
 * Lists a data folder's sub-folders in German collation order and filters them to database names.
 * Because databases() filters the already sorted list from subFolders(), both lists keep the same
 * order.
 */
#include "database/DBFolderList.h"

#include <QCollator>
#include <QDir>
#include <QLocale>

#include <algorithm>

namespace DBFolderList {

bool isDatabaseName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('_')))
        return false;
    return name.compare(QLatin1String("BACKUP"), Qt::CaseInsensitive) != 0
        && name.compare(QLatin1String("FORMULARE"), Qt::CaseInsensitive) != 0;
}

void sortGerman(QStringList& names)
{
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // Ties from the case-insensitive collator fall back to a plain code comparison, so
        // std::sort gets a strict order. For example, "abc" and "Abc" compare equal, and 'A' (65)
        // < 'a' (97) puts "Abc" first.
        return order != 0 ? order < 0 : a < b;
    });
}

QStringList subFolders(const QString& dataDir)
{
    if (dataDir.isEmpty())
        return {};
    const QDir dir(dataDir);
    if (!dir.exists())
        return {};
    // Hidden dot-folders are listed here too; only databases() drops them.
    QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    sortGerman(names);
    return names;
}

QStringList databases(const QString& dataDir)
{
    QStringList names = subFolders(dataDir);
    names.removeIf([](const QString& name) { return !isDatabaseName(name); });
    return names;
}

} // namespace DBFolderList
