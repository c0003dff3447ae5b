/*
 * Turns the rows of an open query into export rows, from its first row to its end. A column the
 * query does not have reads as 0, false or empty text. Only the rating remembers whether it was
 * missing or null.
 */
#include "library/TextModuleExportRow.h"

#include "platform/dataset/Query.h"

namespace {

// Looks up the column by name on every call, so a query without it yields empty text instead of
// failing.
QString text(Query& query, const char* name)
{
    const Field* field = query.findField(QString::fromLatin1(name));
    return field ? field->asString() : QString();
}

int integer(Query& query, const char* name)
{
    const Field* field = query.findField(QString::fromLatin1(name));
    // A column the query does not have gives 0.
    return field ? field->asInteger() : 0;
}

} // namespace

QList<TextModuleExportRow> TextModuleExportRow::fromQuery(Query& query)
{
    QList<TextModuleExportRow> rows;
    // An inactive query yields no rows and is not moved.
    if (!query.isActive())
        return rows;
    // Starts at the first row whatever the query's current position is, and moves the query to its
    // end.
    for (query.first(); !query.eof(); query.next()) {
        TextModuleExportRow row;
        const Field* mark = query.findField(QStringLiteral("M"));
        // Reads as false both when the column is missing and when it holds false.
        row.M = mark && mark->asBoolean();
        row.SammlungID = integer(query, "SammlungID");
        row.GruppeID = integer(query, "GruppeID");
        row.Nummer = integer(query, "Nummer");
        row.KZ = text(query, "KZ");
        row.Text = text(query, "Text");
        row.Format = text(query, "Format");
        row.Fachbereich = text(query, "Fachbereich");
        row.Titel = text(query, "Titel");
        const Field* wertung = query.findField(QStringLiteral("Wertung"));
        // Wertung stays unset when the column is missing or null, so an exporter can tell it apart
        // from a real 0.
        if (wertung && !wertung->isNull())
            row.Wertung = wertung->asInteger();
        rows.append(row);
    }
    return rows;
}
