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

// Day 0 is no date; a day before 30.12.1899 is a negative one.
void setDateAndTime(Field& date, Field& time, TDateTime value)
{
    if (DateTimeValue::isNone(value))
        return;
    date.setAsDateTime(DateTimeValue::dateOf(value));
    const TDateTime clock = DateTimeValue::timeOf(value);
    if (clock > 0)
        time.setAsDateTime(clock);
}

// The table's handlers while an import runs. A refused event is counted, not shown one box
// at a time. The display fields are for lists, and the list shows nothing while the events
// come in. Reading a saved event back costs a read of the table, so the start date that the
// rules remember after a save is taken as the event is saved. The handlers return afterwards.
class RulesForImport {
  public:
    RulesForImport(Table& table, const std::function<void(TDateTime)>& rememberStart)
        : table_(table), postError_(table.onPostError), beforePost_(table.beforePost),
          afterPost_(table.afterPost), calcFields_(table.onCalcFields)
    {
        table.onPostError = [this](Dataset&, const EngineError& error, ErrorAction& action) {
            refusal = error;
            action = ErrorAction::Abort;
        };
        table.beforePost = [this](Dataset& dataset) {
            if (beforePost_)
                beforePost_(dataset);
            savedStart_ = dataset.fieldByName(QStringLiteral("Startdatum")).asDateTime();
        };
        table.afterPost = [this, rememberStart](Dataset&) {
            if (rememberStart)
                rememberStart(savedStart_);
        };
        table.onCalcFields = nullptr;
    }

    ~RulesForImport()
    {
        table_.onPostError = postError_;
        table_.beforePost = beforePost_;
        table_.afterPost = afterPost_;
        table_.onCalcFields = calcFields_;
    }

    RulesForImport(const RulesForImport&) = delete;
    RulesForImport& operator=(const RulesForImport&) = delete;

    EngineError refusal{EngineError::General, QString()};

  private:
    Table& table_;
    const Dataset::ErrorHandler postError_;
    const std::function<void(Dataset&)> beforePost_;
    const std::function<void(Dataset&)> afterPost_;
    const std::function<void(Dataset&)> calcFields_;
    TDateTime savedStart_ = 0;
};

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
            // Read afresh, so the display fields are computed again.
            if (wasFiltered)
                table_.setFiltered(true);
            else
                table_.refresh();
            if (!currentId.isEmpty())
                table_.locate(QStringLiteral("ID"), currentId);
        } catch (const std::exception&) {
            // The list shows what it can; the import's own outcome is reported.
        }
        table_.enableControls();
    });
    // Every event is found, also those outside the list's filter.
    table_.setFiltered(false);

    RulesForImport rules(table_, rememberStart_);
    database_.startTransaction();
    try {
        const Summary summary = applyAll(events, ids, rules.refusal);
        database_.commit();
        return summary;
    } catch (...) {
        try {
            table_.cancel();
            database_.rollback();
        } catch (const std::exception&) {
            // the first error is the one to report
        }
        throw;
    }
}

EventImport::Summary EventImport::applyAll(const QList<ExchangeEvent>& events, QHash<QString, QString>& ids,
                                           EngineError& refusal)
{
    Summary summary;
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
