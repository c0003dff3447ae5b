// The school data as report variables.
#include "database/TQXSchule.h"

#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

#include <QHash>

#include <functional>

namespace {

using Value = std::function<QString(const TQXSchule&, const QString& cr)>;

// The three adapters turn a member pointer into a Value that ignores the line separator.
Value field(QString TQXSchule::*member)
{
    return [member](const TQXSchule& s, const QString&) { return s.*member; };
}

Value number(int TQXSchule::*member)
{
    return [member](const TQXSchule& s, const QString&) { return QString::number(s.*member); };
}

Value date(TDateTime TQXSchule::*member)
{
    // No format is passed here, unlike the fixed stored format used for the INI file.
    return [member](const TQXSchule& s, const QString&) { return Qxdate::FormatDateStr(s.*member); };
}

QString plzOrt(const TQXSchule& s)
{
    // An empty plz leaves a leading space, and both empty give a single space.
    return s.plz + QLatin1Char(' ') + s.ort;
}

QString postanschrift(const TQXSchule& s, const QString& cr)
{
    // A set postal address is returned with its own line breaks; cr is not applied to it.
    if (!s.BriefPostanschrift.isEmpty())
        return s.BriefPostanschrift;
    QStringList lines;
    // Empty lines are skipped, but plzOrt always holds at least a space, so its line is always
    // included.
    for (const QString& line : {s.schulname1, s.schulname2, s.schulname3, s.strasse, plzOrt(s)}) {
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(cr);
}

QString telFaxMail(const TQXSchule& s, const QString& cr)
{
    QStringList lines;
    if (!s.Telefon.isEmpty())
        lines.append(QStringLiteral("Tel. ") + s.Telefon);
    if (!s.fax.isEmpty())
        lines.append(QStringLiteral("Fax ") + s.fax);
    if (!s.email.isEmpty())
        lines.append(QStringLiteral("E-Mail ") + s.email);
    // With no telephone, fax or e-mail the result is empty.
    return lines.join(cr);
}

// Field names in lower case and their values.
const QHash<QString, Value>& table()
{
    // Built once on first use; later calls return the same table.
    static const QHash<QString, Value> values = [] {
        QHash<QString, Value> t;
        const auto add = [&t](std::initializer_list<const char*> names, const Value& value) {
            // Names are stored in lower case, matching the lowered lookup in FieldText; "Straße"
            // is stored as "straße". A name added twice keeps the later value, since insert
            // replaces.
            for (const char* name : names)
                t.insert(QString::fromUtf8(name).toLower(), value);
        };
        add({"Schulname", "Schulname1"}, field(&TQXSchule::schulname1));
        add({"Schulname2"}, field(&TQXSchule::schulname2));
        add({"Schulname3"}, field(&TQXSchule::schulname3));
        add({"Straße", "Strasse"}, field(&TQXSchule::strasse));
        add({"PLZOrt"}, [](const TQXSchule& s, const QString&) { return plzOrt(s); });
        add({"PLZ"}, field(&TQXSchule::plz));
        add({"Ort"}, field(&TQXSchule::ort));
        add({"Ortsteil"}, field(&TQXSchule::ortsteil));
        add({"Telefon"}, field(&TQXSchule::Telefon));
        add({"Fax"}, field(&TQXSchule::fax));
        add({"EMail", "E-Mail"}, field(&TQXSchule::email));
        add({"Internet"}, field(&TQXSchule::internet));
        add({"Schulnummer"}, field(&TQXSchule::schulnummer));
        add({"Schulträger", "Schultraeger"}, field(&TQXSchule::schultraeger));
        add({"Landkreis"}, field(&TQXSchule::Landkreis));
        add({"Bezirksregierung", "Schulbehoerde"}, field(&TQXSchule::bezirksregierung));
        add({"Bundesland"}, field(&TQXSchule::bundesland));
        add({"Schulform", "Schulformen"}, field(&TQXSchule::schulformen));
        // Only the text before the first comma: "GS,HS" gives "GS", and a list without a comma is
        // returned whole.
        add({"Schulform1"},
            [](const TQXSchule& s, const QString&) { return s.schulformen.section(QLatin1Char(','), 0, 0); });
        add({"Gruppenbezeichnung"}, field(&TQXSchule::Gruppenbezeichnung));
        add({"StufeVon"}, number(&TQXSchule::StufeVon));
        add({"StufeBis"}, number(&TQXSchule::StufeBis));
        add({"Unfallverband"}, field(&TQXSchule::Unfallverband));
        add({"UnfallverbandMitgliedsNr"}, field(&TQXSchule::UnfallverbandMitgliedsNr));
        add({"LeitungName"}, field(&TQXSchule::LeitungName));
        add({"LeiterUnterschrift", "UnterschriftSL"}, field(&TQXSchule::LeitungUnterschrift));
        add({"Schuljahr"}, field(&TQXSchule::Schuljahr));
        add({"Halbjahr"}, [](const TQXSchule& s, const QString&) {
            // The value 3 gives "1. und 2.", any other value its number with a dot, so 2 gives
            // "2.".
            return s.Halbjahr == 3 ? QStringLiteral("1. und 2.") : QString::number(s.Halbjahr) + QLatin1Char('.');
        });
        add({"StrasseOrt"},
            [](const TQXSchule& s, const QString&) { return s.strasse + QStringLiteral(", ") + plzOrt(s); });
        add({"OrtDatum"}, [](const TQXSchule& s, const QString&) {
            // Uses today's date with a fixed format, independent of the default date format.
            return s.ort + QStringLiteral(", den ")
                + Qxdate::FormatDateStr(DateTimeValue::fromDate(Clock::today()), QStringLiteral("d.m.yyyy"));
        });
        add({"KontoInhaber"}, field(&TQXSchule::KontoInhaber));
        add({"KontoNummer"}, field(&TQXSchule::KontoNr));
        add({"KontoBLZ"}, field(&TQXSchule::KontoBLZ));
        add({"KontoBank"}, field(&TQXSchule::KontoBank));
        add({"KontoIBAN"}, field(&TQXSchule::KontoIBAN));
        add({"KontoBIC"}, field(&TQXSchule::KontoBIC));
        add({"DatZeugnisausgabe"}, date(&TQXSchule::DatZeugnisausgabe));
        add({"DatZeugniskonferenz"}, date(&TQXSchule::DatZeugniskonferenz));
        add({"DatErsterSchultagHJ1"}, date(&TQXSchule::DatErsterSchultagHJ1));
        add({"DatErsterSchultagHJ2"}, date(&TQXSchule::DatErsterSchultagHJ2));
        add({"DatLetzterSchultagHJ1"}, date(&TQXSchule::DatLetzterSchultagHJ1));
        add({"DatLetzterSchultagHJ2"}, date(&TQXSchule::DatLetzterSchultagHJ2));
        add({"DatZeugnisausgabeHJ1"}, date(&TQXSchule::DatZeugnisAusgabeHJ1));
        add({"DatZeugnisausgabeHJ2"}, date(&TQXSchule::DatZeugnisAusgabeHJ2));
        add({"DatZeugnisausgabeAbgaenger"}, date(&TQXSchule::DatZeugnisausgabeAbgaenger));
        add({"DatEinschulung"}, date(&TQXSchule::DatEinschulung));
        add({"DatSLEKonferenz"}, date(&TQXSchule::DatSLEKonferenz));
        add({"DatSLEAusgabe"}, date(&TQXSchule::DatSLEAusgabe));
        // The older and the newer name give the same value.
        add({"EM_KDatum", "SLEDatumEMKonferenz"}, field(&TQXSchule::SLEDatumEMKonferenz));
        add({"EM_ADatum", "SLEDatumEMAusgabe"}, field(&TQXSchule::SLEDatumEMAusgabe));
        add({"SLESchuleHS"}, field(&TQXSchule::SLESchuleHS));
        add({"SLESchuleRS"}, field(&TQXSchule::SLESchuleRS));
        add({"SLESchuleGY"}, field(&TQXSchule::SLESchuleGY));
        add({"SLESchuleGE"}, field(&TQXSchule::SLESchuleGE));
        add({"Elternsprechtag"}, field(&TQXSchule::Elternsprechtag));
        add({"Unterrichtsbeginn"}, field(&TQXSchule::Unterrichtsbeginn));
        add({"BriefkopfZ1"}, field(&TQXSchule::BriefkopfZ1));
        add({"BriefkopfZ2"}, field(&TQXSchule::BriefkopfZ2));
        add({"BriefkopfZ3"}, field(&TQXSchule::BriefkopfZ3));
        add({"BriefUnterschrift"}, field(&TQXSchule::BriefUnterschrift));
        add({"BriefBearbeitet"}, field(&TQXSchule::BriefBearbeitet));
        add({"BriefAdresszeile"}, [](const TQXSchule& s, const QString&) {
            // An empty address line falls back to the first school name followed by plz and ort.
            return s.BriefAdresszeile.isEmpty() ? s.schulname1 + QLatin1Char(' ') + plzOrt(s) : s.BriefAdresszeile;
        });
        // These entries use cr to join their lines.
        add({"BriefPostanschrift", "Postanschrift"}, postanschrift);
        add({"BriefTelFaxMail", "Brief_TelFaxMail"}, telFaxMail);
        return t;
    }();
    return values;
}

} // namespace

QString TQXSchule::GetFieldText(const QString& FieldName, const QString& OldText, const QString& aCR) const
{
    // Unknown names keep the caller's OldText, so text passes through unchanged.
    return FieldText(FieldName, aCR).value_or(OldText);
}

std::optional<QString> TQXSchule::FieldText(const QString& FieldName, const QString& aCR) const
{
    // Lowering the name makes the lookup ignore case, e.g. "SCHULNAME" finds "schulname".
    const auto it = table().constFind(FieldName.toLower());
    if (it == table().constEnd())
        return std::nullopt;
    return (*it)(*this, aCR);
}
