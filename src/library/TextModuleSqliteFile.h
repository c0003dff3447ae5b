#pragma once

#include "library/TextModuleExportRow.h"
#include "library/TextModuleFileContent.h"
#include "library/TextModuleWriteResult.h"

#include <QString>

#include <functional>

// The SQLite exchange file (.qxtbs, .db): one table "Textbausteine" with the columns ID, M,
// SammlungID, GruppeID, Nummer, Fachbereich, Text, KZ, Format and Wertung.
namespace TextModuleSqliteFile {

// Writes a plain (unkeyed) file under a temporary name and puts it in place when complete, so
// the old file stays until then. A row the file refuses is left out and named. progress gets
// each row's code.
TextModuleWriteResult write(const QString& fileName, const QList<TextModuleExportRow>& rows,
                            const std::function<void(const QString&)>& progress = {});

// The key of a file that does not open without one: what the user typed, or "***Cancel***".
using PasswordSource = std::function<QString(const QString& fileName)>;

// Reads the file's table "Textbausteine": SammlungID (1 where the file has none), GruppeID,
// Fachbereich, KZ, Text, Format and Wertung where it has them. A plain SQLite file is read so;
// for a keyed one (no plain header) the password is asked (a cancel ends silently). A file
// that is no SQLite file, is damaged, does not open with the password or lacks the table is
// refused with a German message. SQLite reads a copy in privateFolder (with the file's journal
// or write-ahead log), so that nothing is written beside the user's file.
TextModuleFileContent read(const QString& fileName, const PasswordSource& password, const QString& privateFolder);

} // namespace TextModuleSqliteFile
