#pragma once

#include "library/TextModuleExportRow.h"
#include "library/TextModuleFileContent.h"
#include "library/TextModuleWriteResult.h"

#include <QString>

// The dBase exchange table (.dbf, dBASE IV with its memo file .dbt beside it, code page 850):
// M, Sammlung, Gruppe, Nummer, Fachbereich (100), KZ (20), Wertung, Titel (200), Text (memo).
namespace TextModuleDbfFile {

inline constexpr int CodeWidth = 20;

// Both files are written under temporary names and put in place when complete. A code longer
// than the field is never cut (cut codes would collide on import): that module is left out
// and named, as is one the table refuses; characters code page 850 lacks are written as "?"
// and the module is named.
TextModuleWriteResult write(const QString& fileName, const QList<TextModuleExportRow>& rows);

// Reads SammlungID (1 where the table has none), GruppeID, Fachbereich, KZ, Text and Wertung
// where the table has those fields. A damaged table is refused whole.
TextModuleFileContent read(const QString& fileName);

} // namespace TextModuleDbfFile
