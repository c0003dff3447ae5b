#pragma once

#include "library/TextModuleStore.h"

#include <QString>

#include <optional>

class TQXTextbausteine;

// One import of an exchange file into the collection's table: the file is read and checked
// completely first, then its modules are stored in one transaction (after deleting a
// collection when asked), so a refused or failing file leaves the table as it was. Modules
// from elsewhere (a table typed or pasted) are stored the same way.
namespace TextModuleImportFile {

enum class Kind { Tbs, Dbf, Sqlite };

// ".tbs" and ".dbf" (any letter case) by name, every other file as SQLite.
Kind kindOf(const QString& fileName);

// What the import has to tell: nothing (done, or a missing file, or a cancelled password), a
// refusal of the file, or modules the table refused. The message is German; an empty
// instruction means a plain message box.
struct Outcome {
    bool failed = false; // nothing of the file was stored
    QString instruction;
    QString message;
    QString kind = QStringLiteral("W");
    QList<qsizetype> refused; // the modules the table refused, by their places in the list stored
};

Outcome run(TQXTextbausteine& collection, Kind kind, const QString& fileName,
            const TextModuleStore::Overrides& overrides, std::optional<int> deleteCollection = std::nullopt);
// Stores modules in one transaction with the field limits and messages of a file's import.
Outcome store(TQXTextbausteine& collection, const QList<TQXTextbaustein>& modules,
              const TextModuleStore::Overrides& overrides, std::optional<int> deleteCollection = std::nullopt);

// Shows the outcome's message, if any.
void show(const Outcome& outcome);

} // namespace TextModuleImportFile
