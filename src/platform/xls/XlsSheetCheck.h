#pragma once

#include <QString>

struct XlsSheet;

// What keeps a sheet out of the file format, as a German message naming the place;
// empty when the sheet can be written. Nothing is ever cut to fit.
QString xlsSheetProblem(const XlsSheet& sheet);

// The column's letters as shown in a spreadsheet: 0 is "A", 26 is "AA".
QString xlsColumnName(int column);
