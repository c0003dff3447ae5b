/*
 * Imports events from a table file of the predecessor program into the event table target_. run
 * opens the file read-only through its own Database over the file's folder, checks the expected
 * columns and the record count, and reports the start through started. importAll then walks every
 * record under a TargetForImport guard, which prepares the target table and restores it
 * afterwards, even after an exception. importRecord matches each event by start and title, so that
 * it updates an existing event instead of adding a duplicate, and counts the record as skipped,
 * updated or inserted in the Outcome.
 */
#include "ui/PredecessorImport.h"

#include "database/EventTable.h"
#include "database/XmlCharacters.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Table.h"
#include "platform/system/TDateTime.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// run relies on this lookup to fail for a missing column inside its try.
Field& field(const Dataset& dataset, const char* name)
{
    return dataset.fieldByName(QLatin1String(name));
}

// The source's text as it enters the event table (XmlCharacters::entered).
QString entered(const Dataset& source, const char* name)
{
    // The field's label and the record's Ereignis text are passed as the context that
    // XmlCharacters::entered receives.
    return XmlCharacters::entered(field(source, name).asString(), EventTable::fieldLabel(QLatin1String(name)),
                                  field(source, "Ereignis").asString());
}

void copyDate(Field& to, const Field& from)
{
    // A null source value clears the target field instead of writing some date value.
    if (from.isNull())
        to.clear();
    else
        to.setAsDateTime(from.asDateTime());
}

// A save refused by the table passes on as its error instead of a message box of its own;
// the list's filter is off, so every event is found. Both return afterwards.
class TargetForImport {
public:
    explicit TargetForImport(Table& table)
        : table_(table), postError_(table.onPostError), wasFiltered_(table.filtered())
    {
        table.checkBrowseMode();
        // Disabling controls keeps the list and its linked editors from following every record the
        // import moves through.
        table.disableControls();
        // With Fail, a refused post throws out of importRecord and ends the import, and run
        // catches it.
        table.onPostError = [](Dataset&, const EngineError&, ErrorAction& action) { action = ErrorAction::Fail; };
        // The filter is switched off so locate can find events that the current list would hide.
        table.setFiltered(false);
    }

    ~TargetForImport()
    {
        // The handler is restored before anything that might throw.
        table_.onPostError = postError_;
        try {
            // A record left in edit or insert mode after a failed post is cancelled, not kept.
            if (table_.state() == DatasetState::Edit || table_.state() == DatasetState::Insert)
                table_.cancel();
            // Switching the filter back on reloads the list; otherwise refresh shows the imported
            // rows.
            if (wasFiltered_)
                table_.setFiltered(true);
            else
                table_.refresh();
        } catch (const std::exception&) {
            // the list shows what it can; the import's own outcome is reported
        }
        // This stays outside the try, so the controls are always enabled again.
        table_.enableControls();
    }

    TargetForImport(const TargetForImport&) = delete;
    TargetForImport& operator=(const TargetForImport&) = delete;

private:
    Table& table_;
    const Dataset::ErrorHandler postError_;
    const bool wasFiltered_;
};

} // namespace

PredecessorImport::Outcome PredecessorImport::run(const QString& sourceFile)
{
    Outcome outcome;
    const QFileInfo info(sourceFile);
    // A separate Database named "Import" over the source folder lives only for this run, apart
    // from the program's own database.
    Database database(session_, QStringLiteral("Import"));
    database.setDirectory(info.absolutePath());
    Table source(&database);
    try {
        database.connect();
        source.setTableName(info.fileName());
        source.setReadOnly(true);
        source.open();
        for (const char* name : {"ADatum", "AZeit", "EDatum", "EZeit", "Ereignis", "Kategorie", "AL", "Bemerkung"})
            field(source, name);
        // A source with more than MaxRecords records returns with opened still false, as a failure
        // to open does.
        if (source.recordCount() > MaxRecords)
            return outcome;
    } catch (const std::exception&) {
        return outcome;
    }
    outcome.opened = true;
    if (started)
        started(source.recordCount());
    try {
        importAll(source, outcome);
    } catch (const SilentAbort&) {
        outcome.error = QStringLiteral("Der Datensatz wurde nicht gespeichert.");
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
        // An engine error's own message takes the place of the text from what().
        if (const auto* engine = dynamic_cast<const EngineError*>(&error))
            outcome.error = engine->message();
    }
    return outcome;
}

void PredecessorImport::importAll(Table& source, Outcome& outcome)
{
    // The guard lives across the whole loop, and its destructor restores the target before run's
    // catch handlers run.
    const TargetForImport guard(target_);
    for (source.first(); !source.eof(); source.next()) {
        importRecord(source, outcome);
        // advanced is called after every record, including skipped ones, so progress reaches the
        // count given to started.
        if (advanced)
            advanced();
    }
}

void PredecessorImport::importRecord(const Table& source, Outcome& outcome)
{
    // An empty title in the source is skipped, checked before any entering.
    if (field(source, "Ereignis").asString().isEmpty()) {
        ++outcome.skipped;
        return;
    }
    const QString title = entered(source, "Ereignis");
    const QString kategorie = entered(source, "Kategorie");
    const QString bemerkung = entered(source, "Bemerkung");
    const TDateTime start =
        DateTimeValue::combine(field(source, "ADatum").asDateTime(), field(source, "AZeit").asDateTime());
    // The match uses the entered title and the combined start date and time, the same values that
    // get written, so a repeated import updates its own earlier events.
    const bool existing = target_.locate(QStringLiteral("TStart;Ereignis"), {start, title});
    if (existing)
        target_.edit();
    else
        target_.append();
    copyDate(field(target_, "Startdatum"), field(source, "ADatum"));
    copyDate(field(target_, "Startzeit"), field(source, "AZeit"));
    // A missing end date takes the start date, so every imported event has an end date.
    copyDate(field(target_, "Enddatum"), DateTimeValue::isNone(field(source, "EDatum").asDateTime())
                                             ? field(source, "ADatum")
                                             : field(source, "EDatum"));
    copyDate(field(target_, "Endzeit"), field(source, "EZeit"));
    field(target_, "Ereignis").setAsString(title);
    field(target_, "Kategorie").setAsString(kategorie);
    field(target_, "Internet").setAsBoolean(field(source, "AL").asBoolean());
    field(target_, "Bemerkung").setAsString(bemerkung);
    target_.post();
    // Only a successful post is counted, because a refused post throws before this line.
    ++(existing ? outcome.updated : outcome.inserted);
}
