#pragma once

#include "platform/xls/XlsSheet.h"

#include <QString>

// An Excel workbook (.xls, the binary format of Excel 97 to 2003) with one sheet of
// text cells. A text too long for a cell, or a grid too large for a sheet, refuses
// the whole file with a German message naming the place; nothing is cut.
//
// save() writes through a temporary of our own beside the target (AtomicFile), so an
// older file of that name stays until the new one is complete.
class XlsWorkbook {
public:
    explicit XlsWorkbook(const QString& sheetName);

    // Rows from row 1, each from column A; an empty text leaves its cell empty.
    void setRows(const QList<QStringList>& rows) { sheet_.rows = rows; }
    // Widths and heights in screen pixels; columns and rows count from 0.
    void setDefaultColumnWidth(int pixels) { sheet_.defaultColumnWidth = pixels; }
    void setColumnWidth(int column, int pixels) { sheet_.columnWidths.insert(column, pixels); }
    void setRowHeight(int row, int pixels) { sheet_.rowHeights.insert(row, pixels); }

    bool save(const QString& fileName);
    const QString& errorString() const { return error_; }

private:
    XlsSheet sheet_;
    QString error_;
};
