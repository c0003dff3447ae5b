// The school data as an XML file for other programs.
#include "database/TQXSchule.h"

#include "frame/QXProg.h"
#include "frame/Qxdate.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"

#include <QXmlStreamWriter>

namespace {

void element(QXmlStreamWriter& xml, const char* name, const QString& value)
{
    // Empty values are still written, as empty elements.
    xml.writeTextElement(QLatin1String(name), value);
}

void dateElement(QXmlStreamWriter& xml, const char* name, TDateTime value)
{
    // Dates of 0 or 1 are left out completely instead of written empty.
    if (value > 1)
        element(xml, name, Qxdate::FormatDateStr(value));
}

} // namespace

bool TQXSchule::SaveDataXML(const QString& AFileName)
{
    // The output counts as written only when commit succeeds at the end.
    AtomicFile file(AFileName);
    if (!file.open())
        return false;
    QXmlStreamWriter xml(file.device());
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("JWD-Schuldaten"));
    element(xml, "Programm", QXProgName());
    element(xml, "Programmversion", QXProgVersion());
    // Carries the export's own date and time, not a school date.
    element(xml, "Datum", Qxdate::FormatDateStr(DateTimeValue::fromDateTime(Clock::now()),
                                                QStringLiteral("dd.mm.yyyy hh:nn:ss")));
    element(xml, "Schuljahr", Schuljahr);
    element(xml, "Halbjahr", QString::number(Halbjahr));

    xml.writeStartElement(QStringLiteral("Schule"));
    element(xml, "Schulname1", schulname1);
    element(xml, "Schulname2", schulname2);
    element(xml, "Schulname3", schulname3);
    element(xml, "Strasse", strasse);
    element(xml, "PLZ", plz);
    element(xml, "Ort", ort);
    element(xml, "Telefon", Telefon);
    element(xml, "Fax", fax);
    element(xml, "E-Mail", email);
    element(xml, "Internet", internet);
    element(xml, "Schulformen", schulformen);
    element(xml, "Land", bundesland);
    element(xml, "Schulbehoerde", bezirksregierung);
    element(xml, "Landkreis", Landkreis);
    element(xml, "Schultraeger", schultraeger);
    element(xml, "Schulleitung", LeitungName);
    element(xml, "SchulleitungUnterschrift", LeitungUnterschrift);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Bahnweiser"));
    element(xml, "SLEStandardschuleHS", SLESchuleHS);
    element(xml, "SLEStandardschuleRS", SLESchuleRS);
    element(xml, "SLEStandardschuleGY", SLESchuleGY);
    element(xml, "SLEStandardschuleGE", SLESchuleGE);
    xml.writeEndElement();

    // One school year is written, the current one.
    xml.writeStartElement(QStringLiteral("Schuljahre"));
    xml.writeStartElement(QStringLiteral("Schuljahr"));
    // Attributes must follow the start element before any child is written, so SJ and HJ come
    // first.
    xml.writeAttribute(QStringLiteral("SJ"), Schuljahr);
    xml.writeAttribute(QStringLiteral("HJ"), QString::number(Halbjahr));
    // These are the current half-year's dates, not the dates of the whole school year.
    dateElement(xml, "DatumZeugnisausgabe", DatZeugnisausgabe);
    dateElement(xml, "DatumZeugniskonferenz", DatZeugniskonferenz);
    dateElement(xml, "DatumErsterSchultag", DatErsterSchultagHJ);
    dateElement(xml, "DatumLetzterSchultag", DatLetzterSchultagHJ);
    element(xml, "Elternsprechtag", Elternsprechtag);
    element(xml, "Unterrichtsbeginn", Unterrichtsbeginn);
    xml.writeEndElement();
    xml.writeEndElement();

    // Closes the root element opened at the start.
    xml.writeEndElement();
    xml.writeEndDocument();
    // The short-circuit skips commit when the writer reported an error.
    return !xml.hasError() && file.commit();
}
