#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A table as spreadsheets put it on the clipboard: cells separated by tabs, rows by CRLF or LF.
// A cell that holds a tab, a line break or a quote comes quoted, its quotes doubled. A line
// break after the last row adds no row.
namespace ClipboardTable {

struct Limits {
    qsizetype maxChars = 8 * 1024 * 1024;
    qsizetype maxCells = 200'000;
};

struct Result {
    QList<QStringList> rows;
    QString error; // a German message when the text is beyond the limits; rows are then empty
    bool ok() const { return error.isEmpty(); }
};

Result parse(const QString& text, const Limits& limits = {});

} // namespace ClipboardTable
