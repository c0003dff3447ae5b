/*
 * Holds the data of one letter and answers a letter template's placeholders from it. Placeholder
 * names are looked up first in a static table that maps a name to a pointer to a string member.
 * Names that need formatting or a default value are matched one by one after that, and any other
 * name hands the caller's old text back. QXDatenFromDB clears the record and then copies the
 * recipient from a dataset row through a second name table. One global instance is created by
 * QXBriefInitialization and destroyed by QXBriefFinalization.
 */
#include "library/TQXBrief.h"

#include "frame/QXText.h"
#include "frame/Qxdate.h"
#include "platform/dataset/Dataset.h"
#include "platform/system/Clock.h"

#include <QHash>

// Null until QXBriefInitialization runs, and null again after QXBriefFinalization.
TQXBrief* QXBriefObj = nullptr;

namespace {

using Member = QString TQXBrief::*;

// The placeholders that give a text field as it is.
const QHash<QString, Member>& plainFields()
{
    // Built once, on the first call. Two names lead to one member: "Ort" and "AbsenderOrt" both
    // give the sender's town. In recipientFields, by contrast, "Ort" fills EMPFOrt.
    static const QHash<QString, Member> fields = {
        {QStringLiteral("Versandart"), &TQXBrief::Versandart},
        {QStringLiteral("Ort"), &TQXBrief::AbsenderOrt},
        {QStringLiteral("Kopfzeile1"), &TQXBrief::Kopfzeile1},
        {QStringLiteral("Kopfzeile2"), &TQXBrief::Kopfzeile2},
        {QStringLiteral("Kopfzeile3"), &TQXBrief::Kopfzeile3},
        {QStringLiteral("Betreff"), &TQXBrief::Betreff},
        {QStringLiteral("Bearbeiter"), &TQXBrief::Bearbeiter},
        {QStringLiteral("IhrZeichen"), &TQXBrief::IhrZeichen},
        {QStringLiteral("MeinZeichen"), &TQXBrief::MeinZeichen},
        {QStringLiteral("AbsenderPLZ"), &TQXBrief::AbsenderPLZ},
        {QStringLiteral("AbsenderOrt"), &TQXBrief::AbsenderOrt},
        {QStringLiteral("AbsenderStrasse"), &TQXBrief::AbsenderStrasse},
        {QStringLiteral("AbsenderHausNr"), &TQXBrief::AbsenderHausNr},
        {QStringLiteral("AbsenderTelefon"), &TQXBrief::AbsenderTelefon},
        {QStringLiteral("AbsenderFax"), &TQXBrief::AbsenderFax},
        {QStringLiteral("AbsenderEMail"), &TQXBrief::AbsenderEMail},
        {QStringLiteral("AbsenderInternet"), &TQXBrief::AbsenderInternet},
        {QStringLiteral("EMPFAnrede"), &TQXBrief::EMPFAnrede},
        {QStringLiteral("EMPFName1"), &TQXBrief::EMPFName1},
        {QStringLiteral("EMPFName2"), &TQXBrief::EMPFName2},
        {QStringLiteral("EMPFName3"), &TQXBrief::EMPFName3},
        {QStringLiteral("EMPFStrasse"), &TQXBrief::EMPFStrasse},
        {QStringLiteral("EMPFHausNr"), &TQXBrief::EMPFHausNr},
        {QStringLiteral("EMPFStaat"), &TQXBrief::EMPFStaat},
        {QStringLiteral("EMPFPLZ"), &TQXBrief::EMPFPLZ},
        {QStringLiteral("EMPFOrt"), &TQXBrief::EMPFOrt},
        {QStringLiteral("EMPFTelefon"), &TQXBrief::EMPFTelefon},
        {QStringLiteral("EMPFFax"), &TQXBrief::EMPFFax},
        {QStringLiteral("EMPFInternet"), &TQXBrief::EMPFInternet},
        {QStringLiteral("EMPFName"), &TQXBrief::EMPFName},
        {QStringLiteral("EMPFVorname"), &TQXBrief::EMPFVorname},
        {QStringLiteral("Grussformel"), &TQXBrief::Grussformel},
    };
    return fields;
}

// The dataset fields copied as text into the recipient.
const QList<std::pair<QString, Member>>& recipientFields()
{
    // The dataset's column names differ from the placeholder names. For example, column "Name1"
    // fills EMPFName1 and column "Telefon1" fills EMPFTelefon. "Geburtstag" is kept out of this
    // list because it is read as a date-time, not as text.
    static const QList<std::pair<QString, Member>> fields = {
        {QStringLiteral("Briefanrede"), &TQXBrief::Briefanrede},
        {QStringLiteral("Anrede"), &TQXBrief::EMPFAnrede},
        {QStringLiteral("Name1"), &TQXBrief::EMPFName1},
        {QStringLiteral("Name2"), &TQXBrief::EMPFName2},
        {QStringLiteral("Name3"), &TQXBrief::EMPFName3},
        {QStringLiteral("Strasse"), &TQXBrief::EMPFStrasse},
        {QStringLiteral("HausNr"), &TQXBrief::EMPFHausNr},
        {QStringLiteral("Staat"), &TQXBrief::EMPFStaat},
        {QStringLiteral("PLZ"), &TQXBrief::EMPFPLZ},
        {QStringLiteral("Ort"), &TQXBrief::EMPFOrt},
        {QStringLiteral("Telefon1"), &TQXBrief::EMPFTelefon},
        {QStringLiteral("Fax"), &TQXBrief::EMPFFax},
        {QStringLiteral("EMail"), &TQXBrief::EMPFEMail},
        {QStringLiteral("Internet"), &TQXBrief::EMPFInternet},
        {QStringLiteral("Vorname"), &TQXBrief::EMPFVorname},
        {QStringLiteral("Name"), &TQXBrief::EMPFName},
        {QStringLiteral("Geschlecht"), &TQXBrief::EMPFGeschlecht},
    };
    return fields;
}

QString orDefault(const QString& value, const QString& fallback)
{
    // A value is treated as missing only when it is empty; a value made of spaces is returned as
    // it is.
    return value.isEmpty() ? fallback : value;
}

TDateTime today()
{
    // Clock::today() converted to a TDateTime, used as the default letter date.
    return DateTimeValue::fromDate(Clock::today());
}

} // namespace

// Every other member keeps its in-class default, so a new letter is empty except for its date.
TQXBrief::TQXBrief() : Datum(today()) {}

void TQXBrief::Clear()
{
    // A freshly constructed record already carries today's date, so Clear resets the date without
    // setting it here.
    TQXBrief cleared;
    cleared.Kopfzeile1 = Kopfzeile1;
    cleared.Kopfzeile2 = Kopfzeile2;
    cleared.Kopfzeile3 = Kopfzeile3;
    *this = std::move(cleared);
}

QString TQXBrief::GetFieldText(const QString& FieldName, const QString& OldText) const
{
    // The hash lookup is case-sensitive. A table name returns its member even when that member is
    // empty, so these names never fall back to OldText.
    if (const auto it = plainFields().constFind(FieldName); it != plainFields().constEnd())
        return this->*(*it);
    if (FieldName == QLatin1String("Datum"))
        return Qxdate::FormatDateStr(Datum, QStringLiteral("dd.mm.yyyy"));
    // A zero or negative date counts as "no birth date" and gives an empty string instead of a
    // formatted date.
    if (FieldName == QLatin1String("EMPFGeburtsdatum"))
        return EMPFGeburtsdatum <= 0 ? QString() : Qxdate::FormatDateStr(EMPFGeburtsdatum, Qxdate::DefaultDateFormat());
    if (FieldName == QLatin1String("Briefanrede"))
        return orDefault(Briefanrede, QStringLiteral("Sehr geehrte Damen und Herren"));
    if (FieldName == QLatin1String("AbsenderAdresszeile"))
        return orDefault(AbsenderAdresszeile, QStringLiteral("*** Adresszeile ***"));
    // A stored Postanschrift wins; when it is empty, the address is built from the single
    // recipient fields.
    if (FieldName == QLatin1String("EMPFPostanschrift"))
        return orDefault(Postanschrift, ComposedAddress());
    // Names that are not the letter's leave the template text unchanged.
    return OldText;
}

QString TQXBrief::ComposedAddress() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString address;
    // The salutation and the three name lines come first, in this order.
    for (const QString& line : {EMPFAnrede, EMPFName1, EMPFName2, EMPFName3})
        address = QXText::AppendWithSep(address, line, crlf);
    // The street line is added only when none of the lines so far contains "Postfach", so a P.O.
    // box address gets no street.
    if (!address.contains(QLatin1String("Postfach")))
        address = QXText::AppendWithSep(address, QXText::AppendWithSep(EMPFStrasse, EMPFHausNr, QStringLiteral(" ")), crlf);
    // Country code "D" is left off; any other code is put before the postcode, for example "A"
    // with "1010" and "Wien" gives "A 1010  Wien".
    const QString staat = EMPFStaat == QLatin1String("D") ? QString() : EMPFStaat;
    // The postcode and the town are joined by two spaces, not one.
    const QString place = QXText::AppendWithSep(EMPFPLZ, EMPFOrt, QStringLiteral("  "));
    return QXText::AppendWithSep(address, QXText::AppendWithSep(staat, place, QStringLiteral(" ")), crlf);
}

void TQXBrief::QXDatenFromDB(const Dataset* ADataSet)
{
    // A null or inactive dataset returns before Clear, so the letter keeps all its current values.
    if (!ADataSet || !ADataSet->isActive())
        return;
    // Clear runs first, so recipient fields whose column is missing end up empty rather than
    // keeping the previous recipient.
    Clear();
    for (const auto& [name, member] : recipientFields())
        if (const Field* field = ADataSet->findField(name))
            this->*member = field->asString();
    // When there is no "Geburtstag" column, the birth date stays 0 from Clear, which the
    // placeholder shows as empty.
    if (const Field* field = ADataSet->findField(QStringLiteral("Geburtstag")))
        EMPFGeburtsdatum = field->asDateTime();
}

void QXBriefInitialization()
{
    // Calling this again keeps the existing instance and its data.
    if (!QXBriefObj)
        QXBriefObj = new TQXBrief;
}

void QXBriefFinalization()
{
    delete QXBriefObj;
    // Resetting the pointer lets a later initialization create a new instance.
    QXBriefObj = nullptr;
}
