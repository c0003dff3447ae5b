/*
 * Resolves the variable names used in report templates to text. frxReport1GetValue splits a name
 * at its first dot, then hands the part after it to the resolver for that prefix. The Zeitbuch
 * resolver reads the current row of the dataset it is given through Row. The Benutzer, Auswahl,
 * Schule and Schueler resolvers read global objects or print-selection values. Names without a dot
 * go to bare. Exceptions thrown while reading fields are caught once, at the top level.
 */
#include "reports/ReportValues.h"

#include <exception>

#include "database/PrintSelection.h"
#include "database/TQXSchule.h"
#include "database/TQXSchueler.h"
#include "database/TQXZeitbuch.h"
#include "frame/GermanDateText.h"
#include "frame/QXProg.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/Clock.h"

namespace ReportValues {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Compares ignoring case, so "ort", "Ort" and "ORT" all match "Ort".
bool is(const QString& name, const char* expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// Reads fields of the current row; a missing field or dataset throws, which the resolver
// turns into an empty value.
class Row {
public:
    explicit Row(const Dataset* table) : table_(table) {}

    QString text(const char* name) const { return field(name).asString(); }
    int integer(const char* name) const { return field(name).asInteger(); }
    TDateTime value(const char* name) const { return field(name).asDateTime(); }
    QString date(const char* name, const char* format) const
    {
        return GermanDateText::format(QString::fromLatin1(format), value(name));
    }

private:
    const Field& field(const char* name) const
    {
        // An inactive dataset is treated the same as a missing one, so the caller gets an empty
        // text rather than stale values.
        if (!table_ || !table_->isActive())
            throw std::runtime_error("no dataset");
        return table_->fieldByName(QString::fromLatin1(name));
    }

    const Dataset* table_;
};

// Gives the start date, plus the end date on a second line only when an end is set and falls on
// another day. For example, with "dd.mm.", a start on 3 May and an end on 5 May give "03.05.\r\n-
// 05.05.", while an end on 3 May gives "03.05." alone.
QString withEnd(const Row& row, const char* format)
{
    QString text = row.date("Startdatum", format);
    const TDateTime end = row.value("Enddatum");
    if (!DateTimeValue::isNone(end) && DateTimeValue::dateOf(end) != DateTimeValue::dateOf(row.value("Startdatum")))
        text += LineBreak + QStringLiteral("- ") + row.date("Enddatum", format);
    return text;
}

// Each time is added only when it is set. With a start and an end the result is "start - end".
// With only a start it is the start alone. With only an end it is " - " followed by the end.
QString zeit(const Row& row)
{
    QString text;
    if (!DateTimeValue::isNone(row.value("Startzeit")))
        text = row.date("Startzeit", "hh:nn");
    if (!DateTimeValue::isNone(row.value("Endzeit")))
        text += QStringLiteral(" - ") + row.date("Endzeit", "hh:nn");
    return text;
}

// The event text as the print selection asks for it; two line breaks between the parts.
QString eventText(const Row& row)
{
    QString text;
    // PrintText and PrintBemerkung are print-selection values. For example, Text "A" and Bemerkung
    // "B" give "A\r\n\r\nB". If either part is empty, no separator is added.
    if (PrintText)
        text = row.text("Text");
    if (PrintBemerkung) {
        const QString bemerkung = row.text("Bemerkung");
        if (!text.isEmpty() && !bemerkung.isEmpty())
            text += LineBreak + LineBreak;
        text += bemerkung;
    }
    return text;
}

// The template field names differ from the column names. Beschreibung reads Bemerkung,
// Kurzbeschreibung reads Text, and Tag takes its date from Startdatum. An unknown field gives an
// empty text, not nullopt.
QString zeitbuch(const QString& field, const Dataset* table)
{
    const Row row(table);
    if (is(field, "Ereignis"))
        return row.text("Ereignis");
    if (is(field, "Jahr"))
        return QString::number(row.integer("Jahr"));
    if (is(field, "Beschreibung"))
        return row.text("Bemerkung");
    if (is(field, "Kurzbeschreibung"))
        return row.text("Text");
    if (is(field, "Text"))
        return eventText(row);
    if (is(field, "Ort"))
        return row.text("Ort");
    if (is(field, "Kategorie"))
        return row.text("Kategorie");
    if (is(field, "Startdatum"))
        return row.date("Startdatum", "dd.mm.yyyy");
    if (is(field, "Enddatum"))
        return row.date("Enddatum", "dd.mm.yyyy");
    if (is(field, "Startzeit"))
        return row.date("Startzeit", "hh:nn");
    if (is(field, "Endzeit"))
        return row.date("Endzeit", "hh:nn");
    if (is(field, "Tag"))
        return row.date("Startdatum", "ddd");
    if (is(field, "Datum"))
        return withEnd(row, "dd.mm.");
    if (is(field, "DatumTTMMJJJJ"))
        return withEnd(row, "dd.mm.yyyy");
    if (is(field, "Zeit"))
        return zeit(row);
    return {};
}

QString benutzer(const QString& field)
{
    // Without a Zeitbuch object every Benutzer field is empty.
    if (!QXZeitbuchObj)
        return {};
    if (is(field, "Name"))
        return QXZeitbuchObj->BNName1;
    if (is(field, "Ort"))
        return QXZeitbuchObj->BNOrt;
    return {};
}

QString auswahl(const QString& field)
{
    if (is(field, "Titel"))
        return PrintTitel;
    if (is(field, "Titel2"))
        return PrintTitel2;
    if (is(field, "Datenfeld"))
        return PrintDatenfeld;
    return {};
}

// Unknown names give nullopt, unlike the prefixed resolvers, which give an empty text. Today's
// date is read again on every call.
std::optional<QString> bare(const QString& name)
{
    const QDate today = Clock::today();
    if (is(name, "Datum"))
        return today.toString(QStringLiteral("dd.MM.yyyy"));
    if (is(name, "Jahr"))
        return today.toString(QStringLiteral("yyyy"));
    if (is(name, "Monat"))
        return today.toString(QStringLiteral("MM"));
    // When the program object is absent, the name is still answered, as an empty text.
    if (is(name, "PName"))
        return QXProgObj ? QXProgObj->PName : QString();
    if (is(name, "PVersion"))
        return QXProgObj ? QXProgObj->PVersion : QString();
    return std::nullopt;
}

} // namespace

// For example, "Zeitbuch.Ort.x" gives prefix "Zeitbuch" and field "Ort", because section keeps
// only the part up to the next dot. "Datum" has no dot and goes to bare.
std::optional<QString> frxReport1GetValue(const QString& VarName, const Dataset* FTable)
{
    const qsizetype dot = VarName.indexOf(QLatin1Char('.'));
    const QString prefix = dot < 0 ? VarName : VarName.left(dot);
    const QString field = dot < 0 ? QString() : VarName.mid(dot + 1).section(QLatin1Char('.'), 0, 0);
    try {
        if (dot < 0)
            return bare(VarName);
        if (prefix == QLatin1String("Zeitbuch"))
            return zeitbuch(field, FTable);
        if (prefix == QLatin1String("Benutzer"))
            return benutzer(field);
        if (prefix == QLatin1String("Auswahl"))
            return auswahl(field);
        // When the school or pupil object is absent, control falls through to nullopt, as for an
        // unknown prefix.
        if (prefix == QLatin1String("Schule") && QXSchuleObj)
            return QXSchuleObj->FieldText(field, QStringLiteral("\n"));
        if (prefix == QLatin1String("Schueler") && QXSchuelerObj)
            return QXSchuelerObj->FieldText(field, QStringLiteral("\n"));
    } catch (const std::exception&) {
        return QString();
    }
    return std::nullopt;
}

} // namespace ReportValues
