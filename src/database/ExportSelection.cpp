/*
 * Builds one forward-only query over the zeitbuch table from the selection's filters, binds only
 * the parameters whose conditions were added, and walks the rows ordered by TStart. A single
 * ExchangeEvent is refilled for each row and handed to the visitor. Start and end each come from
 * combining a separate date column and time column. The event's mark flag stays false and
 * dayZeroElement stays empty, as neither is read here.
 */
#include "database/ExportSelection.h"

#include "platform/dataset/Query.h"

namespace {

// 0 and 1 bound nothing; a day before 30.12.1899 is negative and bounds.
bool bounds(TDateTime day)
{
    return day < 0 || day > 1;
}

// One second short of a whole day: 86399/86400 is about 0.99998843, so combining it with a day
// gives 23:59:59 of that day.
constexpr TDateTime LastSecondOfDay = 86399.0 / 86400.0;

} // namespace

int ExportSelection::forEach(Database& database, const std::function<bool(const ExchangeEvent&)>& visit) const
{
    Query query(&database);
    query.setForwardOnly(true); // events are handed on as they are read, none kept
    query.addSql(QStringLiteral("SELECT ID, Ereignis, Kategorie, Startdatum, Startzeit, Enddatum, Endzeit,"));
    query.addSql(QStringLiteral("Ort, Internet, Bemerkung, Text FROM zeitbuch WHERE ID IS NOT NULL"));
    // Each clause starts with AND, which works because the base WHERE always has its ID condition.
    if (homepage)
        query.addSql(QStringLiteral("AND Internet=TRUE"));
    if (mark)
        query.addSql(QStringLiteral("AND M=TRUE"));
    if (!kategorie.isEmpty())
        query.addSql(QStringLiteral("AND Kategorie=:Kategorie"));
    if (!ort.isEmpty())
        query.addSql(QStringLiteral("AND Ort=:Ort"));
    // Up to the last second of the last day: events later on the last day count too. (The day
    // after 29.12.1899 would be day 0, which is no value.)
    if (bounds(datumA))
        query.addSql(QStringLiteral("AND TStart >= :DatumA"));
    if (bounds(datumE))
        query.addSql(QStringLiteral("AND TStart <= :DatumE"));
    query.addSql(QStringLiteral("ORDER BY TStart"));
    // Parameters are bound under the same conditions that added their clauses above, so the two
    // lists must change together.
    if (!kategorie.isEmpty())
        query.paramByName(QStringLiteral("Kategorie")).setAsString(kategorie);
    if (!ort.isEmpty())
        query.paramByName(QStringLiteral("Ort")).setAsString(ort);
    if (bounds(datumA))
        query.paramByName(QStringLiteral("DatumA")).setAsDate(DateTimeValue::dateOf(datumA));
    if (bounds(datumE))
        query.paramByName(QStringLiteral("DatumE"))
            .setAsDateTime(DateTimeValue::combine(DateTimeValue::dateOf(datumE), LastSecondOfDay));
    query.open();

    // Fields are looked up once by name after open, not again for each row.
    const auto field = [&query](const char* name) -> const Field& {
        return query.fieldByName(QLatin1String(name));
    };
    const Field& id = field("ID");
    const Field& ereignis = field("Ereignis");
    const Field& kategorieField = field("Kategorie");
    const Field& startdatum = field("Startdatum");
    const Field& startzeit = field("Startzeit");
    const Field& enddatum = field("Enddatum");
    const Field& endzeit = field("Endzeit");
    const Field& ortField = field("Ort");
    const Field& internet = field("Internet");
    const Field& bemerkung = field("Bemerkung");
    const Field& text = field("Text");

    int count = 0;
    // One event is reused for every row, so a visitor must copy whatever it keeps past its own
    // call.
    ExchangeEvent event;
    for (query.first(); !query.eof(); query.next()) {
        event.id = id.asString();
        event.ereignis = ereignis.asString();
        event.kategorie = kategorieField.asString();
        event.start = DateTimeValue::combine(startdatum.asDateTime(), startzeit.asDateTime());
        event.ende = DateTimeValue::combine(enddatum.asDateTime(), endzeit.asDateTime());
        event.ort = ortField.asString();
        event.homepage = internet.asBoolean();
        event.bemerkung = bemerkung.asString();
        event.text = text.asString();
        // Counted before the visit, so an event whose visit answered false still counts.
        ++count;
        if (!visit(event))
            break;
    }
    return count;
}
