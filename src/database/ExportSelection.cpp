#include "database/ExportSelection.h"

#include "platform/dataset/Query.h"

int ExportSelection::forEach(Database& database, const std::function<bool(const ExchangeEvent&)>& visit) const
{
    Query query(&database);
    query.addSql(QStringLiteral("SELECT ID, Ereignis, Kategorie, Startdatum, Startzeit, Enddatum, Endzeit,"));
    query.addSql(QStringLiteral("Ort, Internet, Bemerkung, Text FROM zeitbuch WHERE ID IS NOT NULL"));
    if (homepage)
        query.addSql(QStringLiteral("AND Internet=TRUE"));
    if (mark)
        query.addSql(QStringLiteral("AND M=TRUE"));
    if (!kategorie.isEmpty())
        query.addSql(QStringLiteral("AND Kategorie=:Kategorie"));
    if (!ort.isEmpty())
        query.addSql(QStringLiteral("AND Ort=:Ort"));
    // Up to the day after the last one, exclusive: events later on the last day count too.
    if (datumA > 1)
        query.addSql(QStringLiteral("AND TStart >= :DatumA"));
    if (datumE > 1)
        query.addSql(QStringLiteral("AND TStart < :DatumE"));
    query.addSql(QStringLiteral("ORDER BY TStart"));
    if (!kategorie.isEmpty())
        query.paramByName(QStringLiteral("Kategorie")).setAsString(kategorie);
    if (!ort.isEmpty())
        query.paramByName(QStringLiteral("Ort")).setAsString(ort);
    if (datumA > 1)
        query.paramByName(QStringLiteral("DatumA")).setAsDate(DateTimeValue::dateOf(datumA));
    if (datumE > 1)
        query.paramByName(QStringLiteral("DatumE")).setAsDate(DateTimeValue::dateOf(datumE) + 1);
    query.open();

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
        ++count;
        if (!visit(event))
            break;
    }
    return count;
}
