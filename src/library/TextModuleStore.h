#pragma once

#include "library/TQXTextbaustein.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;

// Stores the modules of an import file in the table "Textbausteine" in one transaction: a
// module updates the module of its collection with the same code (a to z compared in upper
// case), or without a code the one with the same text, else it is added; a module without
// text is passed over. Either every statement of the import stands, or none.
class TextModuleStore {
public:
    // Values that replace those of the file: a collection or group above 0, an area not empty,
    // a mark when given (else a new module is unmarked and a module updated keeps its mark).
    struct Overrides {
        int sammlungID = 0;
        int gruppeID = 0;
        QString fachbereich;
        std::optional<bool> mark;
    };
    struct Result {
        int stored = 0;
        QStringList failed;             // codes of modules the table refused, each with the reason
        QList<qsizetype> failedModules; // their places in the list given
    };

    explicit TextModuleStore(Database& database)
        : database_(database)
    {
    }

    // deleteCollection: first deletes that collection, every collection when negative, and with
    // 0 and no collection override the collections the file brings. Throws
    // EngineError when the transaction cannot be completed; the table is then as it was.
    Result store(const QList<TQXTextbaustein>& modules, const Overrides& overrides,
                 std::optional<int> deleteCollection = std::nullopt,
                 const std::function<void(const QString&)>& progress = {});

private:
    Database& database_;
};
