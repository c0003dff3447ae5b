#include "database/EventImport.h"

#include "database/EventTable.h"
#include "database/XmlCharacters.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/Table.h"

#include <QHash>
#include <QSet>

#include <algorithm>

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

// The dialect's UPPER and LOWER, quicker for IDs of plain ASCII (a GUID), which both map alike.
bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

QString upperOf(const QString& text)
{
    return isAscii(text) ? text.toUpper() : dialectUpper(text);
}

QString lowerOf(const QString& text)
{
    return isAscii(text) ? text.toLower() : dialectLower(text);
}

// Finds a stored event by its ID without regard to letter case (as the dialect's UPPER maps it)
// through the table's index on ID. Most IDs are stored in upper case and found by that spelling.
// The few in mixed case are held by their upper-case form, and so are those in lower case while
// they are few: then a new event costs one look-up of the index, not one for each spelling.
class StoredIds {
  public:
    explicit StoredIds(Database& database) : database_(database)
    {
        Query query(&database);
        query.setForwardOnly(true);
        query.addSql(QStringLiteral("SELECT ID FROM zeitbuch WHERE ID IS NOT NULL AND ID <> UPPER(ID)"));
        query.open();
        const Field& id = query.fieldByName(QStringLiteral("ID"));
        for (query.first(); !query.eof(); query.next())
            stored(id.asString());
    }

    // Moves the table to the event with the ID; false when there is none.
    bool locate(Table& table, const QString& id) const
    {
        const auto at = [&table](const QString& spelling) { return table.locate(QStringLiteral("ID"), spelling); };
        const QString upper = upperOf(id);
        const QString lower = lowerOf(upper);
        const bool lowerMayBe = lower != id && lower != upper && (!lowerHeld_ || lower_.contains(upper));
        const auto mixed = mixed_.constFind(upper);
        QVariantList spellings{id};
        if (upper != id)
            spellings.append(upper);
        if (lowerMayBe)
            spellings.append(lower);
        if (mixed != mixed_.constEnd())
            spellings.append(*mixed);
        if (!anyStored(spellings)) // the common case: a new event
            return false;
        if (at(id) || (upper != id && at(upper)) || (lowerMayBe && at(lower)))
            return true;
        return mixed != mixed_.constEnd() && at(*mixed);
    }

    // An event with the ID has been stored.
    void stored(const QString& id)
    {
        const QString upper = upperOf(id);
        if (id == upper)
            return;
        if (id != lowerOf(upper)) {
            mixed_.insert(upper, id);
        } else if (lowerHeld_) {
            lower_.insert(upper);
            if (lower_.size() > kLowerHeld) { // too many to hold: looked up in the index instead
                lower_.clear();
                lowerHeld_ = false;
            }
        }
    }

  private:
    static constexpr qsizetype kLowerHeld = 10000;

    bool anyStored(QVariantList spellings) const
    {
        Statement& probe = database_.connection().cached(
            spellings.size() == 1 ? QStringLiteral("SELECT 1 FROM zeitbuch WHERE ID = ?")
                                  : QStringLiteral("SELECT 1 FROM zeitbuch WHERE ID IN (?, ?, ?, ?)"));
        while (spellings.size() > 1 && spellings.size() < 4)
            spellings.append(spellings.first());
        probe.bindAll(spellings);
        const bool found = probe.step();
        probe.reset();
        return found;
    }

    Database& database_;
    QHash<QString, QString> mixed_;
    QSet<QString> lower_;
    bool lowerHeld_ = true;
};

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

// The list as the user left it: its filter and current record, brought back afterwards and
// read afresh, so the display fields are computed again. Its controls rest meanwhile.
class ListState {
  public:
    explicit ListState(Table& table)
        : table_(table),
          currentId_(table.isEmpty() ? QString() : table.fieldByName(QStringLiteral("ID")).asString()),
          wasFiltered_(table.filtered())
    {
        table.disableControls();
    }

    ~ListState()
    {
        try {
            if (wasFiltered_)
                table_.setFiltered(true);
            else
                table_.refresh();
            if (!currentId_.isEmpty())
                table_.locate(QStringLiteral("ID"), currentId_);
        } catch (const std::exception&) {
            // The list shows what it can; the import's own outcome is reported.
        }
        table_.enableControls();
    }

    ListState(const ListState&) = delete;
    ListState& operator=(const ListState&) = delete;

  private:
    Table& table_;
    const QString currentId_;
    const bool wasFiltered_;
};

} // namespace

// The table made ready for the import, from the first event on, and the open transaction.
class EventImport::Running {
  public:
    Running(Table& table, Database& database, const std::function<void(TDateTime)>& rememberStart)
        : table_(table), database_(database), list_(table), ids_(database), rules_(table, rememberStart)
    {
        // Every event is found, also those outside the list's filter.
        table.setFiltered(false);
        database.startTransaction();
    }

    ~Running()
    {
        if (committed_)
            return;
        try {
            table_.cancel();
            database_.rollback();
        } catch (const std::exception&) {
            // the error that ended the import is the one to report
        }
    }

    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    void commit()
    {
        database_.commit();
        committed_ = true;
    }

    StoredIds& ids() { return ids_; }
    // The error of the event refused last (set by the post error handler of the import).
    EngineError& refusal() { return rules_.refusal; }

  private:
    Table& table_;
    Database& database_;
    ListState list_;
    StoredIds ids_;
    RulesForImport rules_;
    bool committed_ = false;
};

EventImport::EventImport(Table& table, Database& database, std::function<void(TDateTime)> rememberStart)
    : table_(table), database_(database), rememberStart_(std::move(rememberStart))
{
}

EventImport::~EventImport() = default;

void EventImport::add(const ExchangeEvent& event)
{
    if (!running_) {
        table_.checkBrowseMode();
        running_ = std::make_unique<Running>(table_, database_, rememberStart_);
    }
    EngineError& refusal = running_->refusal();
    try {
        (apply(event) ? summary_.updated : summary_.added)++;
        return;
    } catch (const SilentAbort&) {
        if (!refusesOneEvent(refusal.code()))
            throw refusal;
    } catch (const EngineError& error) {
        if (!refusesOneEvent(error.code()))
            throw;
        refusal = error;
    }
    table_.cancel();
    if (summary_.skipped++ == 0)
        summary_.firstRefusal = refusal.message();
}

EventImport::Summary EventImport::commit()
{
    if (running_)
        running_->commit();
    running_.reset();
    return summary_;
}

bool EventImport::apply(const ExchangeEvent& event)
{
    if (!event.dayZeroElement.isEmpty())
        throw EngineError(EngineError::InvalidValue,
                          QStringLiteral("Das Ereignis „%1“ hat im Feld „%2“ den 30.12.1899. Dieser Tag kann nicht "
                                         "gespeichert werden, er steht für „kein Datum“.")
                              .arg(event.ereignis, event.dayZeroElement));
    const auto field = [this](const char* name) -> Field& { return table_.fieldByName(QLatin1String(name)); };
    const bool existing = running_->ids().locate(table_, event.id);
    if (existing) {
        table_.edit();
    } else {
        table_.append();
        field("ID").setAsString(event.id);
    }
    const auto setText = [&field, &event](const char* name, const QString& text) {
        const QString label = EventTable::fieldLabel(QLatin1String(name));
        field(name).setAsString(XmlCharacters::entered(text, label, event.ereignis));
    };
    setText("Ereignis", event.ereignis);
    setText("Kategorie", event.kategorie);
    setText("Ort", event.ort);
    field("M").setAsBoolean(event.mark);
    field("Internet").setAsBoolean(event.homepage);
    setText("Text", event.text);
    setText("Bemerkung", event.bemerkung);
    setDateAndTime(field("Startdatum"), field("Startzeit"), event.start);
    setDateAndTime(field("Enddatum"), field("Endzeit"), event.ende);
    table_.post();
    if (!existing)
        running_->ids().stored(event.id);
    return existing;
}
