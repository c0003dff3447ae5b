#pragma once

#include "library/TextModuleExportRow.h"
#include "library/TextModuleWriteResult.h"

#include <QString>

// The Excel workbook (.xls): one sheet "Textbausteine", row 1 "KZ", "Text", "Fachbereich" and
// "Wertung", then one row per module, every value as text.
namespace TextModuleXlsFile {

// Written under a temporary name and put in place when complete. A module with a value longer
// than a cell holds is left out and named: nothing is cut.
TextModuleWriteResult write(const QString& fileName, const QList<TextModuleExportRow>& rows);

} // namespace TextModuleXlsFile
