#pragma once

#include <QMap>
#include <QList>
#include <QString>
#include <QStringList>

// One worksheet of text cells: the rows from row 1, each from column A, and the sizes
// of columns and rows in screen pixels.
struct XlsSheet {
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxCellText = 32767;
    static constexpr int MaxNameLength = 31;

    QString name;
    QList<QStringList> rows;
    int defaultColumnWidth = 80;
    QMap<int, int> columnWidths; // column (0 for A) to pixels
    QMap<int, int> rowHeights;   // row (0 for row 1) to pixels
};
