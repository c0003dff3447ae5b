#pragma once

#include <QByteArray>

struct XlsSheet;

// The "Workbook" stream of an .xls file (BIFF8) holding one sheet of text cells: the
// globals (code page UTF-16, window, fonts, formats, shared strings, the sheet's
// entry), then the sheet (column widths, row heights, cells). The sheet must have
// passed xlsSheetProblem().
QByteArray biffWorkbookStream(const XlsSheet& sheet);
