/*
 * Builds the shared setup: a temporary folder holding an event table created from eventDef, a
 * database connected to that folder, and a table object bound to its file. The addEvent overloads
 * fill rows field by field and post them; the first overload opens the fixture's table on demand.
 * column walks a table from its first row to collect one field's text. secondDatabase opens
 * another connection on the same folder, and errorCode turns engine exceptions into numbers so
 * tests can compare outcomes.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/system/TDateTime.h"

#include <QDate>
#include <QTime>

EngineFixture::EngineFixture()
{
    // The same busy timeout of 50 is used in secondDatabase, so both connections wait alike on a
    // lock.
    database.setDirectory(dir.path());
    database.setBusyTimeout(50);
    database.createTable(QStringLiteral("events"), eventDef());
    database.connect();
    // The table object names the file events.dat in that folder. SQL in the tests reaches the
    // table inside it as events.
    table.setTableName(QStringLiteral("events.dat"));
}

EngineFixture::~EngineFixture() = default;

TableDef EngineFixture::eventDef()
{
    TableDef def;
    def.fields = {
        {QStringLiteral("ID"), FieldType::String, 40, false},
        {QStringLiteral("M"), FieldType::Boolean, 0, false},
        {QStringLiteral("Ereignis"), FieldType::String, 150, true},
        {QStringLiteral("Startdatum"), FieldType::Date, 0, false},
        {QStringLiteral("Startzeit"), FieldType::Time, 0, false},
        {QStringLiteral("TStart"), FieldType::DateTime, 0, false},
        {QStringLiteral("Kategorie"), FieldType::String, 80, false},
        {QStringLiteral("Ort"), FieldType::String, 40, false},
        {QStringLiteral("Bereich"), FieldType::Integer, 0, false},
        {QStringLiteral("Bemerkung"), FieldType::Memo, 0, false},
    };
    // The unnamed index on ID is the only one with its two leading flags set. The named indexes
    // each end in TStart.
    def.indexes = {
        {QString(), {QStringLiteral("ID")}, true, true, false},
        {QStringLiteral("ixDatum"), {QStringLiteral("TStart")}, false, false, false},
        {QStringLiteral("ixEreignis"),
         {QStringLiteral("Ereignis"), QStringLiteral("TStart")},
         false,
         false,
         false},
        {QStringLiteral("ixOrt"), {QStringLiteral("Ort"), QStringLiteral("TStart")}, false, false, false},
    };
    def.properties.description = QStringLiteral("Ereignisse");
    return def;
}

void EngineFixture::addEvent(const QString& id, const QString& title, const QString& date,
                             const QString& time, const QString& category, const QString& place, bool mark)
{
    if (!table.isActive())
        table.open();
    addEvent(table, id, title, date, time, category, place, mark);
}

void EngineFixture::addEvent(Table& target, const QString& id, const QString& title, const QString& date,
                             const QString& time, const QString& category, const QString& place, bool mark)
{
    // An empty time counts as 0.0, so TStart is the day alone. A time of 10:30 adds 10.5/24 =
    // 0.4375 to the day.
    const TDateTime day = DateTimeValue::fromDate(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
    const TDateTime clock =
        time.isEmpty() ? 0.0 : DateTimeValue::fromTime(QTime::fromString(time, QStringLiteral("hh:mm")));
    target.append();
    target.fieldByName(QStringLiteral("ID")).setAsString(id);
    target.fieldByName(QStringLiteral("Ereignis")).setAsString(title);
    target.fieldByName(QStringLiteral("Startdatum")).setAsDateTime(day);
    // Startzeit is only set when a time was given, so it stays null for events without one while
    // TStart still holds the day.
    if (!time.isEmpty())
        target.fieldByName(QStringLiteral("Startzeit")).setAsDateTime(clock);
    target.fieldByName(QStringLiteral("TStart")).setAsDateTime(day + clock);
    target.fieldByName(QStringLiteral("Kategorie")).setAsString(category);
    target.fieldByName(QStringLiteral("Ort")).setAsString(place);
    target.fieldByName(QStringLiteral("M")).setAsBoolean(mark);
    // Each call posts its own row, so the next addEvent can append at once.
    target.post();
}

void EngineFixture::addThreeEvents()
{
    addEvent("{1}", "Alpha", "2024-01-01");
    addEvent("{2}", "Beta", "2024-01-02");
    addEvent("{3}", "Gamma", "2024-01-03");
}

QStringList EngineFixture::column(Table& target, const QString& field)
{
    QStringList values;
    // Starting from first gives the table's current order and filter, and the loop leaves the
    // cursor at eof.
    for (target.first(); !target.eof(); target.next())
        values.append(target.fieldByName(field).asString());
    return values;
}

std::unique_ptr<Database> EngineFixture::secondDatabase()
{
    // A separate Database object on the fixture's session and temporary folder.
    auto other = std::make_unique<Database>(&session, QStringLiteral("Other"));
    other->setDirectory(dir.path());
    other->setBusyTimeout(50);
    other->connect();
    return other;
}

// Exceptions of any other type pass through to the test.
int EngineFixture::errorCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EngineError& error) {
        return error.code();
    } catch (const SilentAbort&) {
        return -1;
    }
    return 0;
}
