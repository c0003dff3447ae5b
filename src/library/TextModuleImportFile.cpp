/*
 * Runs one import of an exchange file into the collection's table. run picks a reader by kind and
 * turns its content into an Outcome. When the content is not Ok, run returns at once, so nothing
 * is stored. Otherwise it hands the modules to store, which writes them through TextModuleStore
 * while a wait notice shows each code, and turns refused modules or engine errors into a German
 * message. show then shows the outcome: a plain box or a dialog under the instruction.
 */
#include "library/TextModuleImportFile.h"

#include "frame/QXDB.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXProg.h"
#include "library/TQXTextbausteine.h"
#include "library/TbsFile.h"
#include "library/TextModuleDbfFile.h"
#include "library/TextModuleProblemList.h"
#include "library/TextModuleSqliteFile.h"
#include "library/TextModuleWaitInfo.h"
#include "platform/dataset/Database.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"

#include <QFileInfo>

namespace {

// Appended to whatever message the store produced when the .tbs reader left items out.
const QString UnknownItems =
    QStringLiteral("Einige Einträge der Datei sind von unbekannter Art und wurden übergangen.");

// Maps the .tbs reader's status onto the shared content type; Missing keeps its empty message, so
// nothing is shown later.
TextModuleFileContent fromTbs(const TbsFile::Content& tbs)
{
    TextModuleFileContent content;
    switch (tbs.status) {
    case TbsFile::Status::Ok:
        content.modules = tbs.modules;
        content.unknownItems = tbs.unknownItems;
        return content;
    case TbsFile::Status::Missing:
        content.status = TextModuleFileContent::Status::Missing;
        return content;
    case TbsFile::Status::BadHeader:
        // An empty instruction makes show use a plain information box instead of the error dialog.
        return TextModuleFileContent::refused(tbs.message, QString()); // a plain message box
    default:
        // Every other failure, such as unreadable, too large, broken or unknown content, becomes a
        // refusal under the default instruction.
        return TextModuleFileContent::refused(tbs.message);
    }
}

TextModuleFileContent read(TextModuleImportFile::Kind kind, const QString& fileName)
{
    switch (kind) {
    case TextModuleImportFile::Kind::Tbs:
        return fromTbs(TbsFile::read(fileName));
    case TextModuleImportFile::Kind::Dbf:
        return TextModuleDbfFile::read(fileName);
    case TextModuleImportFile::Kind::Sqlite:
        // The SQLite case leaves the switch, so the SQLite reader after it is also reached by any
        // kind not handled above.
        break;
    }
    // The password is asked for only if the SQLite reader calls the lambda. Without a program
    // object the private folder is empty, and the reader then refuses the file because it cannot
    // make its copy.
    return TextModuleSqliteFile::read(
        fileName, [](const QString& file) { return GetSQLiteFilePassword(file); },
        QXProgObj ? QXProgObj->TMPDir : QString());
}

} // namespace

namespace TextModuleImportFile {

Kind kindOf(const QString& fileName)
{
    // The suffix is upper-cased, so "x.tbs" and "X.TBS" are both .tbs files.
    const QString suffix = QFileInfo(fileName).suffix().toUpper();
    if (suffix == QLatin1String("TBS"))
        return Kind::Tbs;
    if (suffix == QLatin1String("DBF"))
        return Kind::Dbf;
    return Kind::Sqlite;
}

Outcome run(TQXTextbausteine& collection, Kind kind, const QString& fileName,
            const TextModuleStore::Overrides& overrides, std::optional<int> deleteCollection)
{
    const TextModuleFileContent content = read(kind, fileName);
    // Missing and Cancelled carry no message, so show stays silent for them; only Refused marks
    // the outcome as failed.
    if (content.status != TextModuleFileContent::Status::Ok) {
        Outcome outcome;
        outcome.failed = content.status == TextModuleFileContent::Status::Refused;
        outcome.instruction = content.instruction;
        outcome.message = content.message;
        outcome.kind = content.kind;
        return outcome;
    }
    Outcome outcome = store(collection, content.modules, overrides, deleteCollection);
    if (content.unknownItems) {
        // A store that already set its own instruction, for refused modules, keeps it; otherwise
        // the note about skipped items gets one of its own.
        if (outcome.instruction.isEmpty())
            outcome.instruction = QStringLiteral("Nicht alle Einträge der Datei wurden übernommen");
        // Separated by a blank line when the store already wrote a message.
        outcome.message =
            outcome.message.isEmpty() ? UnknownItems : outcome.message + QStringLiteral("\n\n") + UnknownItems;
    }
    return outcome;
}

Outcome store(TQXTextbausteine& collection, const QList<TQXTextbaustein>& modules,
              const TextModuleStore::Overrides& overrides, std::optional<int> deleteCollection)
{
    Outcome outcome;
    Database* database = collection.QY.database();
    // Without a database nothing is attempted, and the outcome is marked as failed.
    if (!database) {
        outcome.failed = true;
        outcome.instruction = QStringLiteral("Fehler beim Importieren der Textbausteine");
        outcome.message = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return outcome;
    }
    TextModuleWaitInfo wait;
    try {
        const TextModuleStore::Result stored =
            TextModuleStore(*database).store(modules, overrides, deleteCollection, [&wait](const QString& code) {
                wait.show(QStringLiteral("Textbaustein ") + code);
            });
        if (!stored.failed.isEmpty()) {
            // The instruction tells apart an import where not a single module was stored from one
            // where only some were refused.
            outcome.instruction = stored.stored == 0 ? QStringLiteral("Es wurden keine Bausteine übernommen")
                                                     : QStringLiteral("Nicht alle Bausteine wurden übernommen");
            outcome.message = TextModuleProblemList::text(
                QStringLiteral("Diese Bausteine konnten nicht gespeichert werden:"), stored.failed);
            outcome.refused = stored.failedModules;
        }
    } catch (const EngineError& error) {
        outcome.failed = true;
        outcome.instruction = QStringLiteral("Fehler beim Importieren der Textbausteine");
        outcome.message = QStringLiteral("Es wurde nichts übernommen: %1").arg(error.message());
    }
    return outcome;
}

void show(const Outcome& outcome)
{
    // An empty message means there is nothing to tell: a clean import, a missing file or a
    // cancelled password.
    if (outcome.message.isEmpty())
        return;
    if (outcome.instruction.isEmpty())
        Ask::information(nullptr, QString(), outcome.message);
    else
        QXMessageDlg(nullptr, outcome.instruction, LightMarkup::escape(outcome.message), outcome.kind);
}

} // namespace TextModuleImportFile
