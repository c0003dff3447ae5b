// The report card as placeholders.
#include "database/TQXZeugnis.h"

#include "database/TQXSchueler.h"
#include "database/TQXSchule.h"
#include "frame/GermanDateText.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXText.h"
#include "frame/Qxdate.h"

#include <QHash>

using namespace QXText;

namespace {

using Z = TQXZeugnis;
using Value = std::function<QString(const Z&, const QString& old)>;

QString dateText(TDateTime value)
{
    return Qxdate::FormatDateStr(value);
}

QString count(int n)
{
    return IntToStrMin(n, 1, QString());
}

// Uses the global pupil's Geschlecht, not the card's own field; with no pupil object, an empty
// value is passed.
QString gendered(const QString& s)
{
    return GetGeschlechtVariante(s, QXSchuelerObj ? QXSchuelerObj->Geschlecht : QString());
}

// Adapts a one-argument function by ignoring the old text.
Value pure(std::function<QString(const Z&)> f)
{
    return [f](const Z& z, const QString&) { return f(z); };
}

// Builds a value that reads the given member through a pointer to member; the helpers below work
// the same way.
Value field(QString Z::*member)
{
    return pure([member](const Z& z) { return z.*member; });
}

Value number(int Z::*member)
{
    return pure([member](const Z& z) { return QString::number(z.*member); });
}

Value date(TDateTime Z::*member)
{
    return pure([member](const Z& z) { return dateText(z.*member); });
}

Value days(int Z::*member)
{
    return pure([member](const Z& z) { return IfOne(z.*member, QStringLiteral("Tag"), QStringLiteral("Tage")); });
}

Value hours(int Z::*member)
{
    return pure([member](const Z& z) { return IfOne(z.*member, QStringLiteral("Stunde"), QStringLiteral("Stunden")); });
}

Value orOld(QString Z::*member)
{
    // An empty field returns the placeholder's old text, so a signature already in the form stays.
    return [member](const Z& z, const QString& old) { return (z.*member).isEmpty() ? old : z.*member; };
}

QString versetzungsvermerk(const Z& z)
{
    // Without the hook, the remark is empty whatever the code.
    return QXZeugnisTextModules ? QXZeugnisTextModules(z.VersetzungsvermerkKZ) : QString();
}

QString schulartempfehlung(const Z& z)
{
    // Only "HS", "RS" and "GY" are translated; any other value, including an empty one, is
    // returned as stored.
    if (z.Schulartempfehlung == QLatin1String("HS"))
        return QStringLiteral("Hauptschule");
    if (z.Schulartempfehlung == QLatin1String("RS"))
        return QStringLiteral("Realschule");
    if (z.Schulartempfehlung == QLatin1String("GY"))
        return QStringLiteral("Gymnasiums");
    return z.Schulartempfehlung;
}

// Names that must match letter for letter.
const QHash<QString, Value>& exactTable()
{
    // Built once, on the first lookup.
    static const QHash<QString, Value> values = {
        {QStringLiteral("Einschuljahr"), number(&Z::Einschuljahr)},
        {QStringLiteral("Zugangdatum"), date(&Z::Zugangdatum)},
        {QStringLiteral("Abgangdatum"), date(&Z::Abgangdatum)},
        {QStringLiteral("Text_Abgangsdatum"),
         [](const Z&, const QString& old) {
             // Reads the global pupil's leaving date, not the card's Abgangdatum. With no pupil or
             // a date that is not positive, the old text stays.
             return QXSchuelerObj && QXSchuelerObj->Abgangdatum > 0 ? dateText(QXSchuelerObj->Abgangdatum) : old;
         }},
        {QStringLiteral("Schulartempfehlung"), pure(schulartempfehlung)},
    };
    return values;
}

// Names in lower case.
const QHash<QString, Value>& table()
{
    // The lambda runs once; every key is stored in lower case.
    static const QHash<QString, Value> values = [] {
        QHash<QString, Value> t;
        // Each alias listed is mapped to the same value.
        const auto add = [&t](std::initializer_list<const char*> names, const Value& value) {
            for (const char* name : names)
                t.insert(QString::fromUtf8(name).toLower(), value);
        };
        add({"Schulname1"}, field(&Z::Schulname1));
        add({"Schulname2"}, field(&Z::Schulname2));
        add({"Schulname3"}, field(&Z::Schulname3));
        add({"Schulform"}, field(&Z::Schulform));
        add({"Schulform_BZ", "SchulformB"}, pure([](const Z& z) {
                // Without the options object, the raw Schulform code is returned.
                return QXOptionsObj ? QXOptionsObj->GetBezeichnungFromName(QStringLiteral("SCHULFORM"), z.Schulform)
                                    : z.Schulform;
            }));
        add({"Schulzweig"}, pure([](const Z& z) { return GetSchulzweigText(z.Schulform); }));
        add({"Jahr"}, pure([](const Z& z) { return GermanDateText::format(QStringLiteral("yyyy"), z.Ausstellungsdatum); }));
        add({"Monat"}, pure([](const Z& z) { return GermanDateText::format(QStringLiteral("mm"), z.Ausstellungsdatum); }));
        add({"Schuljahr"}, field(&Z::Schuljahr));
        add({"Halbjahr"}, pure([](const Z& z) {
                // For example, Halbjahr 3 gives "1. und 2.", and 2 gives "2.".
                return z.Halbjahr == 3 ? QStringLiteral("1. und 2.") : QString::number(z.Halbjahr) + QLatin1Char('.');
            }));
        add({"Stufe", "Jahrgangsstufe"}, number(&Z::Stufe));
        add({"Klasse"}, field(&Z::Klasse));
        add({"NeueStufe"},
            pure([](const Z& z) { return z.Halbjahr == 1 ? QStringLiteral("----") : QString::number(z.Stufe + 1); }));
        add({"NeuesSchuljahr"}, pure([](const Z& z) {
                const int y = GetSchuljahrBeginn(z.Schuljahr);
                // For example, a start year of 2024 gives "2025/2026".
                return QString::number(y + 1) + QLatin1Char('/') + QString::number(y + 2);
            }));
        add({"ZID"}, number(&Z::ZID));
        add({"SID"}, number(&Z::SID));
        add({"SNR"}, number(&Z::SNR));
        add({"Name"}, field(&Z::Name));
        add({"Vorname"}, field(&Z::Vorname));
        add({"Geburtsort"}, field(&Z::Geburtsort));
        add({"Geburtsdatum"}, date(&Z::Geburtsdatum));
        add({"VersetzungsvermerkKZ"}, field(&Z::VersetzungsvermerkKZ));
        add({"Versetzungsvermerk"}, pure(versetzungsvermerk));
        add({"Abschluss"}, field(&Z::Abschluss));
        // The total is the sum of its parts, not the stored FTG. For example, FTGE 3 and FTGUE 2
        // give 5.
        add({"FTG"}, pure([](const Z& z) { return count(z.FTGE + z.FTGUE); }));
        add({"FTGE"}, pure([](const Z& z) { return count(z.FTGE); }));
        add({"FTGUE"}, pure([](const Z& z) { return count(z.FTGUE); }));
        add({"FST"}, pure([](const Z& z) { return count(z.FSTE + z.FSTUE); }));
        add({"FSTE"}, pure([](const Z& z) { return count(z.FSTE); }));
        add({"FSTUE"}, pure([](const Z& z) { return count(z.FSTUE); }));
        add({"VSP"}, pure([](const Z& z) { return IntToStrOrText(z.VSP, QString()); }));
        add({"VSPUE"}, pure([](const Z& z) { return IntToStrOrText(z.VSPUE, QString()); }));
        // The word uses the same sum as FTG, so the number and the word agree.
        add({"TX_FTG"}, pure([](const Z& z) { return IfOne(z.FTGE + z.FTGUE, QStringLiteral("Tag"), QStringLiteral("Tage")); }));
        add({"TX_FTGE"}, days(&Z::FTGE));
        add({"TX_FTGUE"}, days(&Z::FTGUE));
        add({"TX_FST"},
            pure([](const Z& z) { return IfOne(z.FSTE + z.FSTUE, QStringLiteral("Stunde"), QStringLiteral("Stunden")); }));
        add({"TX_FSTE"}, hours(&Z::FSTE));
        add({"TX_FSTUE"}, hours(&Z::FSTUE));
        add({"TX_VSP"}, hours(&Z::VSP));
        add({"TX_VSPUE"}, hours(&Z::VSPUE));
        add({"Ausstellungsdatum"}, date(&Z::Ausstellungsdatum));
        add({"Ausstellungsort"}, field(&Z::Ausstellungsort));
        add({"AusstellungsOrtDatum"},
            pure([](const Z& z) { return z.Ausstellungsort + QStringLiteral(", den ") + dateText(z.Ausstellungsdatum); }));
        // Same as AusstellungsOrtDatum but with the month spelled out in the long date format.
        add({"OrtDatum"}, pure([](const Z& z) {
                return z.Ausstellungsort + QStringLiteral(", den ")
                    + Qxdate::FormatDateStr(z.Ausstellungsdatum, QStringLiteral("d. mmmm yyyy"));
            }));
        add({"Konferenzdatum"}, date(&Z::Konferenzdatum));
        add({"Unterrichtsbeginn", "WiederbeginnUnterricht"}, field(&Z::Unterrichtsbeginn));
        add({"Elternsprechtag"}, field(&Z::Elternsprechtag));
        add({"UnterschriftSL"}, orOld(&Z::UnterschriftSL));
        add({"UnterschriftKL"}, orOld(&Z::UnterschriftKL));
        // Any half-year other than 1, including 3, gives "1. und 2.".
        add({"Halbjahr12"},
            pure([](const Z& z) { return z.Halbjahr == 1 ? QStringLiteral("1.") : QStringLiteral("1. und 2."); }));
        add({"HJ1SJ"}, pure([](const Z& z) {
                return z.Halbjahr == 1 ? QStringLiteral("1. Halbjahr") : QStringLiteral("Schuljahr");
            }));
        add({"#HJ1SJ"}, pure([](const Z& z) {
                // RTF fragments that strike through whichever of the two terms does not apply.
                return z.Halbjahr == 1 ? QStringLiteral("{\\rtf {\\plain 1. Halbjahr/{\\strike Schuljahr} } }")
                                       : QStringLiteral("{\\rtf {\\plain {\\strike 1. Halbjahr} /Schuljahr} }");
            }));
        add({"VS_BE_Z1"}, pure([](const Z& z) {
                // The first half-year names the current school year; later terms refer to the
                // coming one.
                return z.Halbjahr == 1 ? gendered(QStringLiteral("Er/Sie")) + QStringLiteral(" ist im Schuljahr ") + z.Schuljahr
                                       : gendered(QStringLiteral("Er/Sie")) + QStringLiteral(" ist im kommenden Schuljahr");
            }));
        add({"VS_BE_Z2"}, pure([](const Z& z) {
                const QString pupil = gendered(QStringLiteral("Schüler/Schülerin"));
                // The first half-year names the class; later terms name the next level, Stufe + 1.
                return z.Halbjahr == 1
                    ? pupil + QStringLiteral(" der Klasse ") + z.Klasse + QLatin1Char('.')
                    : pupil + QStringLiteral(" der Jahrgangsstufe ") + QString::number(z.Stufe + 1) + QLatin1Char('.');
            }));
        return t;
    }();
    return values;
}

} // namespace

QString TQXZeugnis::GetFieldText(const QString& FieldName, const QString& OldText, const QString&) const
{
    // Exact names are tried first. Their lower-case forms are not in the second table, so
    // "abgangdatum" matches nothing and returns OldText.
    if (const auto exact = exactTable().constFind(FieldName); exact != exactTable().constEnd())
        return (*exact)(*this, OldText);
    if (const auto it = table().constFind(FieldName.toLower()); it != table().constEnd())
        return (*it)(*this, OldText);
    // For an unknown name with a slash, GetToken is asked for part 1 when Halbjahr is 1 and part 2
    // otherwise.
    if (FieldName.contains(QLatin1Char('/')))
        return GetToken(FieldName, QLatin1Char('/'), Halbjahr == 1 ? 1 : 2);
    return OldText;
}
