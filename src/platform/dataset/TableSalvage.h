#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Copies the rows of a table from one attached file into the same table of another, over the
// given columns. A damaged file is read as far as it can be: every row that any walk over the
// table or its indexes still reaches is copied, the rest is lost.
namespace TableSalvage {

struct Result {
    qint64 rowsCopied = 0;
    bool complete = true; // false when a part of the table could not be read
};

Result copyRows(Connection& connection, const QString& fromSchema, const QString& toSchema,
                const QString& table, const QStringList& columns);

} // namespace TableSalvage
