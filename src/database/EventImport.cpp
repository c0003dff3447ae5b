#include "database/EventImport.h"

#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Table.h"

#include <QHash>
#include <QScopeGuard>

namespace {

// Errors that concern one event only; the import goes on without it.
bool refusesOneEvent(int code)
{
    switch (code) {
    case EngineError::RequiredField:
    case EngineError::FieldTooLong:
    case EngineError::InvalidValue:
    case EngineError::KeyViolation:
        return true;
    default:
        return false;
    }
}

// The stored IDs of every event by their upper-case form.
QHash<QString, QString> storedIds(Database& database)
{
    Query query(&database);
    query.addSql(QStringLiteral("SELECT ID FROM zeitbuch WHERE ID IS NOT NULL"));
    query.open();
    QHash<QString, QString> ids;
    ids.reserve(query.recordCount());
    const Field& id = query.fieldByName(QStringLiteral("ID"));
    for (query.first(); !query.eof(); query.next())
        ids.insert(id.asString().toUpper(), id.asString());
    return ids;
}

void setDateAndTime(Field& date, Field& time, TDateTime value)
{
    if (value <= 0)
        return;
    date.setAsDateTime(DateTimeValue::dateOf(value));
    const TDateTime clock = DateTimeValue::timeOf(value);
    if (clock > 0)
        time.setAsDateTime(clock);
}

} // namespace

EventImport::Summary EventImport::run(const QList<ExchangeEvent>& events)
{
    table_.checkBrowseMode();
    QHash<QString, QString> ids = storedIds(database_);

    const QString currentId = table_.isEmpty() ? QString() : table_.fieldByName(QStringLiteral("ID")).asString();
    const bool wasFiltered = table_.filtered();
    table_.disableControls();
    const auto restore = qScopeGuard([&] {
        try {
            table_.setFiltered(wasFiltered);
            if (!currentId.isEmpty())
                table_.locate(QStringLiteral("ID"), currentId);
        } catch (const std::exception&) {
            // The list shows what it can; the import's own outcome is reported.
        }
        table_.enableControls();
    });
    // Every event is found, also those outside the list's filter.
    table_.setFiltered(false);

    // A refused event is counted, not shown one box at a time.
    EngineError refusal(EngineError::General, QString());
    const Dataset::ErrorHandler postError = table_.onPostError;
    table_.onPostError = [&refusal](Dataset&, const EngineError& error, ErrorAction& action) {
        refusal = error;
        action = ErrorAction::Abort;
    };
    const auto restoreHandler = qScopeGuard([&] { table_.onPostError = postError; });

    Summary summary;
    database_.startTransaction();
    try {
        for (const ExchangeEvent& event : events) {
            try {
                (apply(event, ids) ? summary.updated : summary.added)++;
                continue;
            } catch (const SilentAbort&) {
                if (!refusesOneEvent(refusal.code()))
                    throw refusal;
            } catch (const EngineError& error) {
                if (!refusesOneEvent(error.code()))
                    throw;
                refusal = error;
            }
            table_.cancel();
            if (summary.skipped++ == 0)
                summary.firstRefusal = refusal.message();
        }
        database_.commit();
    } catch (...) {
        try {
            table_.cancel();
            database_.rollback();
        } catch (const std::exception&) {
            // the first error is the one to report
        }
        throw;
    }
    return summary;
}

bool EventImport::apply(const ExchangeEvent& event, QHash<QString, QString>& ids)
{
    const auto field = [this](const char* name) -> Field& { return table_.fieldByName(QLatin1String(name)); };
    const QString key = event.id.toUpper();
    const auto stored = ids.constFind(key);
    const bool existing = stored != ids.constEnd() && table_.locate(QStringLiteral("ID"), *stored);
    if (existing) {
        table_.edit();
    } else {
        table_.append();
        field("ID").setAsString(event.id);
    }
    field("Ereignis").setAsString(event.ereignis);
    field("Kategorie").setAsString(event.kategorie);
    field("Ort").setAsString(event.ort);
    field("M").setAsBoolean(event.mark);
    field("Internet").setAsBoolean(event.homepage);
    field("Text").setAsString(event.text);
    field("Bemerkung").setAsString(event.bemerkung);
    setDateAndTime(field("Startdatum"), field("Startzeit"), event.start);
    setDateAndTime(field("Enddatum"), field("Endzeit"), event.ende);
    table_.post();
    if (!existing)
        ids.insert(key, event.id);
    return existing;
}
