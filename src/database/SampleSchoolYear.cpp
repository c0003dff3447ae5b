/*
 * Shifts the sample data in the zeitbuch table by whole school years, so that the earliest
 * Startdatum falls in today's school year. It opens its own session and database on the folder and
 * reads every event's ID and five date fields. It then finds the earliest start and, when the
 * school-year difference is not zero, rewrites all events in one transaction. Each value keeps its
 * time of day, only values that are there are written, and whole-day fields are bound as dates.
 */
#include "database/SampleSchoolYear.h"

#include "frame/Qxdate.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"

#include <QScopeGuard>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace SampleSchoolYear {

namespace {

struct DateField {
    const char* name;
    // Whole-day fields are bound with setAsDate, the others with setAsDateTime, which keeps the
    // time.
    bool wholeDays;
};

constexpr std::array<DateField, 5> kFields = {{
    {"Startdatum", true},
    {"Enddatum", true},
    {"TStart", false},
    {"TEnde", false},
    {"AlarmTime", false},
}};

struct Event {
    QString id;
    // Indexed like kFields, so values[0] is always Startdatum.
    std::array<TDateTime, kFields.size()> values{}; // 0: empty or the zero date, both left as they are
};

int schoolYearOf(const QDate& date)
{
    // The calendar year in which the school year containing the date begins.
    return DateTimeValue::toDate(Qxdate::SchoolYearStart(DateTimeValue::fromDate(date))).year();
}

std::vector<Event> readEvents(Database& database)
{
    Query query(&database);
    query.setForwardOnly(true);
    QString columns = QStringLiteral("ID");
    for (const DateField& f : kFields)
        columns += QStringLiteral(", ") + QLatin1String(f.name);
    query.setSql(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM zeitbuch"));
    query.open();
    std::vector<Event> events;
    for (query.first(); !query.eof(); query.next()) {
        Event event;
        event.id = query.fieldByName(QStringLiteral("ID")).asString();
        for (size_t i = 0; i < kFields.size(); ++i) {
            const Field& field = query.fieldByName(QLatin1String(kFields[i].name));
            // NULL becomes None, so firstStart and writeEvent skip it.
            event.values[i] = field.isNull() ? DateTimeValue::None : field.asDateTime();
        }
        events.push_back(event);
    }
    return events;
}

std::optional<QDate> firstStart(const std::vector<Event>& events)
{
    std::optional<TDateTime> first;
    for (const Event& event : events) {
        const TDateTime start = event.values[0];
        // Empty starts are ignored; when every start is empty there is no first, and nothing is
        // moved.
        if (!DateTimeValue::isNone(start) && (!first || start < *first))
            first = start;
    }
    if (!first)
        return std::nullopt;
    return DateTimeValue::toDate(*first);
}

// Sets only the values there are: a parameter of 0 would store NULL where the zero date stood.
void writeEvent(Query& update, const Event& event, int years)
{
    QStringList assignments;
    for (size_t i = 0; i < kFields.size(); ++i) {
        if (!DateTimeValue::isNone(event.values[i]))
            assignments << QLatin1String(kFields[i].name) + QStringLiteral("=:") + QLatin1String(kFields[i].name);
    }
    // An event without any date gets no UPDATE.
    if (assignments.isEmpty())
        return;
    // The statement is rebuilt for each event, since each may set a different set of columns.
    update.setSql(QStringLiteral("UPDATE zeitbuch SET ") + assignments.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE ID=:ID"));
    update.paramByName(QStringLiteral("ID")).setAsString(event.id);
    for (size_t i = 0; i < kFields.size(); ++i) {
        if (DateTimeValue::isNone(event.values[i]))
            continue;
        QueryParam& param = update.paramByName(QLatin1String(kFields[i].name));
        if (kFields[i].wholeDays)
            param.setAsDate(moved(event.values[i], years));
        else
            param.setAsDateTime(moved(event.values[i], years));
    }
    update.execSql();
}

void writeEvents(Database& database, const std::vector<Event>& events, int years)
{
    Query update(&database);
    database.startTransaction();
    // If a write throws before commit, the guard rolls back, so the events move either all
    // together or not at all.
    const auto rollback = qScopeGuard([&database] {
        if (database.inTransaction())
            database.rollback();
    });
    for (const Event& event : events)
        writeEvent(update, event, years);
    database.commit();
}

} // namespace

int yearsToToday(const QDate& firstEvent, const QDate& today)
{
    // Example: a first event in the school year beginning 2019 and today in the one beginning 2024
    // give 5.
    return schoolYearOf(today) - schoolYearOf(firstEvent);
}

TDateTime moved(TDateTime value, int years)
{
    // Empty values and a shift of 0 years come back unchanged.
    if (DateTimeValue::isNone(value) || years == 0)
        return value;
    const QDate day = DateTimeValue::toDate(value).addYears(years); // 29.2. -> 28.2.
    // The time of day is reattached unchanged to the shifted day.
    return DateTimeValue::combine(DateTimeValue::fromDate(day), DateTimeValue::timeOf(value));
}

void moveToToday(const QString& folder, const QDate& today)
{
    Session session(QStringLiteral("Musterdaten"));
    Database database(&session, QStringLiteral("Musterdaten"));
    database.setDirectory(folder);
    database.connect();
    const std::vector<Event> events = readEvents(database);
    const std::optional<QDate> first = firstStart(events);
    if (!first)
        return;
    const int years = yearsToToday(*first, today);
    // A difference of 0 years writes nothing.
    if (years != 0)
        writeEvents(database, events, years);
    database.disconnect();
}

} // namespace SampleSchoolYear
