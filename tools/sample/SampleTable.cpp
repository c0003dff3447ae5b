/*
 * Builds the sample event table in a given folder through the dataset engine. write creates the
 * table file, binds the event rules to a Table opened on it, and then hands each event to append.
 * append fills one record field by field and posts it, so every record goes through the table the
 * rules were bound to. stableId gives each record an ID that depends only on its title and start
 * date.
 */
#include "SampleTable.h"

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"
#include "platform/system/TDateTime.h"

#include <QUuid>

namespace SampleTable {

namespace {

// The key is title, a bar and the ISO start date. For example, "Sportfest" on 2024-06-14 gives
// "Sportfest|2024-06-14", and the name-based UUID of that key under the fixed namespace is written
// in braces and upper case. Two events with the same title and start date get the same ID.
QString stableId(const SampleEvent& e)
{
    static const QUuid kNamespace(QStringLiteral("{3b0f6a52-8d1e-4c7a-9f25-6e4d2b7c1a90}"));
    const QString key = e.ereignis + QLatin1Char('|') + e.startdatum.toString(Qt::ISODate);
    return QUuid::createUuidV5(kNamespace, key).toString(QUuid::WithBraces).toUpper();
}

// An invalid date means "none" in SampleEvent, so the field is not touched and keeps whatever the
// new record has.
void setDate(Table& table, const char* field, const QDate& date)
{
    if (date.isValid())
        table.fieldByName(QLatin1String(field)).setAsDateTime(DateTimeValue::fromDate(date));
}

void setTime(Table& table, const char* field, const QTime& time)
{
    if (time.isValid())
        table.fieldByName(QLatin1String(field)).setAsDateTime(DateTimeValue::fromTime(time));
}

// The rules are already bound to the table when this is called. The record is filled between
// append and post, so post stores it complete.
void append(Table& table, const SampleEvent& e)
{
    table.append();
    table.fieldByName(QStringLiteral("ID")).setAsString(stableId(e));
    table.fieldByName(QStringLiteral("Ereignis")).setAsString(e.ereignis);
    setDate(table, "Startdatum", e.startdatum);
    setTime(table, "Startzeit", e.startzeit);
    setDate(table, "Enddatum", e.enddatum);
    setTime(table, "Endzeit", e.endzeit);
    table.fieldByName(QStringLiteral("Kategorie")).setAsString(e.kategorie);
    table.fieldByName(QStringLiteral("Ort")).setAsString(e.ort);
    table.fieldByName(QStringLiteral("Text")).setAsString(e.text);
    table.fieldByName(QStringLiteral("Bemerkung")).setAsString(e.bemerkung);
    table.fieldByName(QStringLiteral("M")).setAsBoolean(e.m);
    table.fieldByName(QStringLiteral("Internet")).setAsBoolean(e.internet);
    table.post();
}

} // namespace

void write(const QString& folder, const QList<SampleEvent>& events)
{
    Session session(QStringLiteral("Sample"));
    Database database(&session, QStringLiteral("Sample"));
    database.setDirectory(folder);
    database.connect();
    // The table file has to exist before the Table below can be opened on it.
    database.createTable(QLatin1String(EventTable::FileName), EventTable::definition());

    TQXZeitbuch settings;
    // The rules work on a default TQXZeitbuch, not on the sample's own settings.
    EventRules rules(settings);
    Table table(&database);
    table.setTableName(QLatin1String(EventTable::FileName));
    rules.bind(table);
    // No one is there to answer: engine errors end the run instead of asking.
    table.onPostError = nullptr;
    table.onEditError = nullptr;
    table.onDeleteError = nullptr;
    table.beforeClose = nullptr;
    table.open();
    // bindFields runs after open, while bind runs before it.
    rules.bindFields(table);
    for (const SampleEvent& e : events)
        append(table, e);
    table.close();
    database.disconnect();
}

} // namespace SampleTable
