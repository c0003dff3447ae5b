// The pupil record as placeholders.
#include "database/TQXSchueler.h"

#include "database/TQXSchule.h"
#include "frame/GermanDateText.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXText.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

#include <QHash>

#include <functional>
#include <optional>

using namespace QXText;

namespace {

using S = TQXSchueler;
// Nothing: the name keeps the text it had.
using Value = std::function<std::optional<QString>(const S&, const QString& cr)>;

// Only an exact "M" counts as male; "m" and any other text, an empty one included, give the female
// forms.
bool male(const S& s)
{
    return s.Geschlecht == QLatin1String("M");
}

// Looks up the display text of code in the options category; without the options object the code
// itself is shown.
QString text(const QString& kategorie, const QString& code)
{
    return QXOptionsObj ? QXOptionsObj->GetBezeichnungFromName(kategorie, code) : code;
}

// Zero means unset here, so it gives an empty text instead of "0".
QString numberOrEmpty(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

TDateTime today()
{
    return DateTimeValue::fromDate(Clock::today());
}

// Trimming drops the space when either part is empty: PLZ "" with Ort "Musterstadt" gives
// "Musterstadt".
QString plzOrt(const S& s)
{
    return (s.PLZ + QLatin1Char(' ') + s.Ort).trimmed();
}

// The amount in general format with the German decimal comma, whatever the machine's locale.
QString amountText(qint64 amount)
{
    if (amount <= 0)
        return QString();
    // Integer division gives the whole units; the remainder is padded to four digits and loses its
    // trailing zeros. 125000 gives 12 and "5000", so "12,5"; 120000 gives "12" with no comma; 5
    // gives "0,0005".
    QString result = QString::number(amount / 10000);
    QString fraction = QStringLiteral("%1").arg(amount % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        result += QLatin1Char(',') + fraction;
    return result;
}

QString timeText(TDateTime t)
{
    // A zero or negative time means unset and gives an empty text.
    return t <= 0 ? QString() : GermanDateText::format(QStringLiteral("h:mm"), t);
}

QString yearsUpTo(const S& s, int month)
{
    // The age on the first of the given month in the current year; month 3 gives the age on 1
    // March.
    return Qxdate::YearsBetweenStr(s.Geburtsdatum, DateTimeValue::fromDate(QDate(Clock::today().year(), month, 1)));
}

QString codeTexts(const QString& codes, const QString& kategorie)
{
    QString result;
    // Each code between commas is looked up in the category named by the placeholder, such as
    // "AG", and the texts are joined by ", ".
    for (const QString& code : codes.split(QLatin1Char(',')))
        result = AppendWithSep(result, text(kategorie, code), QStringLiteral(", "));
    return result;
}

QString postanschriftEB(const S& s, const QString& cr)
{
    QString result;
    // A pupil of age is addressed directly; with no guardian surname the letter goes to the
    // guardians of the pupil; equal surnames give both first names with one surname; otherwise
    // both full names. Guardian 2 comes first in both of the last two cases.
    if (s.MVJ)
        result = s.Vorname + QLatin1Char(' ') + s.Name;
    else if (s.EB1Name.isEmpty() && s.EB2Name.isEmpty())
        result = QStringLiteral("An die Erziehungsberechtigten von") + cr + s.Vorname + QLatin1Char(' ') + s.Name;
    else if (s.EB1Name == s.EB2Name)
        result = AppendWithSep(AppendWithSep(s.EB2Vorname, s.EB1Vorname, QStringLiteral(" und ")), s.EB2Name,
                               QStringLiteral(" "));
    else
        result = AppendWithSep(AppendWithSep(s.EB2Vorname, s.EB2Name, QStringLiteral(" ")),
                               AppendWithSep(s.EB1Vorname, s.EB1Name, QStringLiteral(" ")), QStringLiteral(" und "));
    // The street goes on its own line, PLZ on the next, and Ort after PLZ on the same line.
    result = AppendWithSep(result, s.Strasse, cr);
    result = AppendWithSep(result, s.PLZ, cr);
    return AppendWithSep(result, s.Ort, QStringLiteral(" "));
}

QString anredeEB(const S& s, const QString& cr)
{
    // For a pupil of age the salutation uses the pupil's own surname and gender.
    if (s.MVJ)
        return male(s) ? QStringLiteral("Sehr geehrter Herr ") + s.Name : QStringLiteral("Sehr geehrte Frau ") + s.Name;
    QString result;
    // Guardian 2 comes first; guardian 1 follows after a comma on a new line with a lowercase
    // "sehr", as in "Sehr geehrte Frau A," then "sehr geehrter Herr A".
    if (!s.EB2Name.isEmpty())
        result = QStringLiteral("Sehr ") + GetAnredeText(s.EB2Anrede) + QLatin1Char(' ') + s.EB2Name;
    if (!s.EB1Name.isEmpty()) {
        const QString eb1 = GetAnredeText(s.EB1Anrede) + QLatin1Char(' ') + s.EB1Name;
        result = result.isEmpty() ? QStringLiteral("Sehr ") + eb1 : result + QLatin1Char(',') + cr + QStringLiteral("sehr ") + eb1;
    }
    // With neither guardian surname the general salutation is used.
    return result.trimmed().isEmpty() ? QStringLiteral("Sehr geehrte Erziehungsberechtigte") : result;
}

QString nameVornameEB(const S& s)
{
    // Different surnames give "Name, Vorname" for each guardian, joined by " und "; an equal
    // surname is given once, together with both first names.
    if (s.EB1Name != s.EB2Name)
        return AppendWithSep(AppendWithSep(s.EB2Name, s.EB2Vorname, QStringLiteral(", ")),
                             AppendWithSep(s.EB1Name, s.EB1Vorname, QStringLiteral(", ")), QStringLiteral(" und "));
    return PrependWithSep(AppendWithSep(s.EB2Vorname, s.EB1Vorname, QStringLiteral(" und ")), s.EB2Name,
                          QStringLiteral(", "));
}

QString guardian(const QString& anrede, const QString& vorname, const QString& name)
{
    return AppendWithSep(AppendWithSep(anrede, vorname, QStringLiteral(" ")), name, QStringLiteral(" ")).trimmed();
}

QString eb1(const S& s)
{
    return guardian(s.EB1Anrede, s.EB1Vorname, s.EB1Name);
}

QString eb2(const S& s)
{
    return guardian(s.EB2Anrede, s.EB2Vorname, s.EB2Name);
}

// The starting year comes from the current school's Schuljahr. An Einschuljahr of 1 or more wins
// over Einschuldatum, and with neither the placeholder keeps its old text.
std::optional<QString> schulbesuchsjahr(const S& s)
{
    const int start = GetSchuljahrBeginn(QXSchuleObj ? QXSchuleObj->Schuljahr : QString());
    if (s.Einschuljahr >= 1)
        return QString::number(GetJahrgangAusJahr(start, s.Einschuljahr));
    if (s.Einschuldatum > 0)
        return QString::number(GetJahrgangAusDatum(start, s.Einschuldatum));
    return std::nullopt;
}

// The value builders below wrap a member or a function in the common signature; single-line values
// ignore the line separator.
Value field(QString S::*member)
{
    return [member](const S& s, const QString&) { return s.*member; };
}

Value pure(std::function<QString(const S&)> f)
{
    return [f](const S& s, const QString&) { return f(s); };
}

// Shows the display text of the stored code in a fixed category.
Value selection(const char* kategorie, QString S::*member)
{
    return [kategorie, member](const S& s, const QString&) {
        return text(QString::fromLatin1(kategorie), s.*member);
    };
}

Value date(TDateTime S::*member)
{
    return pure([member](const S& s) { return Qxdate::FormatDateStr(s.*member); });
}

// Formats Geburtsdatum also for day 0.
Value birthPart(const char* format)
{
    return pure([format](const S& s) { return GermanDateText::format(QString::fromLatin1(format), s.Geburtsdatum); });
}

Value flagX(bool S::*member)
{
    return pure([member](const S& s) { return s.*member ? QStringLiteral("X") : QString(); });
}

// The name itself when the flag is set, else nothing.
Value flagName(const QString& name, bool S::*member)
{
    // Unlike flagX, which gives an empty text, a clear flag here returns nothing, so the
    // placeholder keeps its old text.
    return [name, member](const S& s, const QString&) { return s.*member ? std::optional(name) : std::nullopt; };
}

// The n-th comma-separated entry; the lists below count n from 1.
Value token(QString S::*member, int n)
{
    return pure([member, n](const S& s) { return GetToken(s.*member, QLatin1Char(','), n); });
}

// Declared ahead so that zinfo can read flag placeholders from the very table it is part of.
const QHash<QString, Value>& table();

QString zinfo(const S& s)
{
    QString result;
    // The value_or turns each clear flag into an empty text, the set flags are joined by ", ", and
    // the emergency note follows after " - ". These values have one line, so the "\n" is never
    // used.
    for (const char* name : {"Fahrschüler", "Ganztagsschule", "Schulessen", "Nichtschwimmer"})
        result = AppendWithSep(result, table().value(QString::fromUtf8(name))(s, QStringLiteral("\n")).value_or(QString()),
                               QStringLiteral(", "));
    return AppendWithSep(result, s.Notfallhinweis, QStringLiteral(" - "));
}

// Names in exact case; no name holds "/", so a lookup decides as the first match in order would.
const QHash<QString, Value>& table()
{
    // Built once on first use, as any function-local static is; every later call gets the same
    // table.
    static const QHash<QString, Value> values = [] {
        QHash<QString, Value> t;
        // add gives one value several names. insert replaces an earlier value under the same name,
        // so a later entry for a name wins.
        const auto add = [&t](std::initializer_list<const char*> names, const Value& value) {
            for (const char* name : names)
                t.insert(QString::fromUtf8(name), value);
        };
        // Each entry's names are separated by spaces and all map to the raw member, so "Relikurs",
        // "RE" and "REUnterricht" give the same text.
        const struct {
            const char* names;
            QString S::*member;
        } fields[] = {
            {"Geschlecht", &S::Geschlecht}, {"Name", &S::Name}, {"Vorname", &S::Vorname},
            {"Geburtsort", &S::Geburtsort}, {"Herkunftsland Geburtsland", &S::Herkunftsland}, {"Kreis", &S::Kreis},
            {"Staat", &S::Staat}, {"Staat2", &S::Staat2}, {"Religion", &S::Religion}, {"Schulform", &S::Schulform},
            {"Klasse", &S::Klasse}, {"Gruppe", &S::Gruppe}, {"Einschulschule Einschulungschule", &S::Einschulschule},
            {"Zugangschule ZugangVon", &S::Zugangschule}, {"Abgangschule AbgangNach", &S::Abgangschule},
            {"Abschluss", &S::Abschluss}, {"Berufswunsch", &S::Berufswunsch},
            {"AusbildungsberufKZ", &S::AusbildungsberufKZ}, {"Ausbildungsbetrieb", &S::Ausbildungsbetrieb},
            {"Strasse", &S::Strasse}, {"HausNr", &S::HausNr}, {"PLZ", &S::PLZ}, {"Ort", &S::Ort},
            {"Ortsteil", &S::Ortsteil}, {"Telefon1", &S::Telefon}, {"Telefon2", &S::Telefon2},
            {"Telefon3", &S::Telefon3}, {"EMail", &S::EMail}, {"Fax", &S::Fax}, {"Linie", &S::Linie},
            {"Haltestelle", &S::Haltestelle}, {"Schulempfehlung Schulartempfehlung SLEKZ", &S::Schulempfehlung},
            {"SchulempfehlungTR", &S::SchulempfehlungTR}, {"SchulempfehlungEW", &S::SchulempfehlungEW},
            {"SchulempfehlungSW", &S::SchulempfehlungSW}, {"SchulempfehlungAM", &S::SchulempfehlungAM},
            {"SchulempfehlungKM", &S::SchulempfehlungKM}, {"EB1Anrede", &S::EB1Anrede}, {"EB1Name", &S::EB1Name},
            {"EB1Vorname", &S::EB1Vorname}, {"EB1Art EB1Kategorie", &S::EB1Kategorie},
            {"EB1Strasse", &S::EB1Strasse}, {"EB1Ort", &S::EB1Ort}, {"EB1Telefon", &S::EB1Telefon},
            {"EB1Telefon2", &S::EB1Telefon2}, {"EB1Fax", &S::EB1Fax}, {"EB1EMail", &S::EB1EMail},
            {"EB1Bemerkung", &S::EB1Bemerkung}, {"EB2Anrede", &S::EB2Anrede}, {"EB2Name", &S::EB2Name},
            {"EB2Vorname", &S::EB2Vorname}, {"EB2Art EB2Kategorie", &S::EB2Kategorie},
            {"EB2Strasse", &S::EB2Strasse}, {"EB2Ort", &S::EB2Ort}, {"EB2Telefon", &S::EB2Telefon},
            {"EB2Telefon2", &S::EB2Telefon2}, {"EB2Fax", &S::EB2Fax}, {"EB2EMail", &S::EB2EMail},
            {"EB2Bemerkung", &S::EB2Bemerkung}, {"Versetzungsvermerk", &S::Versetzungsvermerk},
            {"Wiederholungen", &S::Wiederholungen}, {"Klassenlehrer", &S::Klassenlehrer},
            {"Notfallhinweis", &S::Notfallhinweis}, {"Betreuer", &S::Betreuer}, {"Profil Schwerpunkt", &S::Profil},
            {"Muttersprache Herkunftsprache MSP", &S::Muttersprache}, {"Relikurs RE REUnterricht", &S::Relikurs},
            {"AG", &S::AG}, {"WPF", &S::WPF}, {"WF", &S::WF}, {"Fremdsprachen FS", &S::Fremdsprachen},
            {"FU FUnterricht", &S::FU}, {"KursDE", &S::KursDE}, {"KursMA", &S::KursMA}, {"KursFS1", &S::KursFS1},
            {"KursFS2", &S::KursFS2}, {"KursNW", &S::KursNW}, {"Ganztagsangebote", &S::Ganztagsangebote},
            {"Bemerkung", &S::Bemerkung},
        };
        for (const auto& f : fields) {
            for (const QString& name : QString::fromLatin1(f.names).split(QLatin1Char(' ')))
                t.insert(name, field(f.member));
        }

        // ID and ProfilNr show 0 as "0", unlike the numberOrEmpty levels below, which show nothing
        // for 0.
        add({"ID"}, pure([](const S& s) { return QString::number(s.ID); }));
        add({"ProfilNr"}, pure([](const S& s) { return QString::number(s.ProfilNr); }));
        add({"Stufe"}, pure([](const S& s) { return numberOrEmpty(s.Stufe); }));
        add({"Zugangstufe"}, pure([](const S& s) { return numberOrEmpty(s.Zugangstufe); }));
        add({"Abgangstufe"}, pure([](const S& s) { return numberOrEmpty(s.Abgangstufe); }));
        // After Clear, SNR is -1: a record with an ID shows its ID instead, so SNR -1 with ID 42
        // gives "42", while SNR -1 with ID 0 gives "-1".
        add({"SNR"}, pure([](const S& s) { return numberOrEmpty(s.SNR < 0 && s.ID > 0 ? s.ID : s.SNR); }));
        add({"MVJ"}, flagX(&S::MVJ));

        add({"Geburtsdatum"}, date(&S::Geburtsdatum));
        add({"Einschuldatum"}, date(&S::Einschuldatum));
        add({"Zugangdatum"}, date(&S::Zugangdatum));
        add({"Abgangdatum"}, date(&S::Abgangdatum));
        // The format letters are those of GermanDateText::format, where "mm" stands for the month
        // used as Geburtsmonat.
        add({"Geburtsjahr"}, birthPart("yyyy"));
        add({"Geburtsmonat"}, birthPart("mm"));
        add({"GeburtsdatumMMMM"}, birthPart("mmmm"));
        add({"GeburtsdatumTT"}, birthPart("dd"));
        add({"GeburtsdatumT"}, birthPart("d"));
        add({"Geburtsdatum_3J"}, pure([](const S& s) { return Qxdate::DatePlusYearsStr(3, s.Geburtsdatum); }));
        add({"Geburtsdatum_5J"}, pure([](const S& s) { return Qxdate::DatePlusYearsStr(5, s.Geburtsdatum); }));
        // The age in whole years up to today; Alter_KZ is the same number without " Jahre".
        add({"Alter"}, pure([](const S& s) { return Qxdate::YearsBetweenStr(s.Geburtsdatum, today()) + QStringLiteral(" Jahre"); }));
        add({"Alter_KZ"}, pure([](const S& s) { return Qxdate::YearsBetweenStr(s.Geburtsdatum, today()); }));
        add({"Alter_0103"}, pure([](const S& s) { return yearsUpTo(s, 3); }));
        add({"Alter_0110"}, pure([](const S& s) { return yearsUpTo(s, 10); }));
        add({"AlterImKalenderjahr"},
            pure([](const S& s) { return Qxdate::AgeInYearStr(Clock::today().year(), s.Geburtsdatum); }));

        add({"Einschuljahr"}, pure([](const S& s) {
                return s.Einschuljahr >= 1 ? QString::number(s.Einschuljahr)
                                           : Qxdate::FormatDateStr(s.Einschuldatum, QStringLiteral("yyyy"));
            }));
        add({"Schulbesuchsjahr"}, [](const S& s, const QString&) { return schulbesuchsjahr(s); });
        add({"ZugangHJ"}, pure([](const S& s) {
                // Without a Zugangdatum the text is only "."; otherwise it is, for example, "2.".
                const QString halfYear = s.Zugangdatum > 0 ? QString::number(Qxdate::SchoolHalfYear(s.Zugangdatum)) : QString();
                return halfYear + QLatin1Char('.');
            }));
        add({"ZugangSJ"}, pure([](const S& s) { return Qxdate::SchoolYearStr(s.Zugangdatum, QStringLiteral("/")); }));
        add({"Schulzweig"}, pure([](const S& s) { return GetSchulzweigText(s.Schulform); }));

        add({"Staat_BZ"}, selection("STAAT", &S::Staat));
        add({"Staat2_BZ"}, selection("STAAT", &S::Staat2));
        add({"Religion_BZ"}, selection("KONFESSION", &S::Religion));
        add({"Schulform_BZ", "Schulform_T", "SchulformB"}, selection("SCHULFORM", &S::Schulform));
        add({"AbschlussBezeichnung", "Abschluss_BZ"}, selection("ABSCHLUSS", &S::Abschluss));
        add({"Bildungsgang"}, selection("BERUF", &S::AusbildungsberufKZ));
        add({"Schulempfehlung_T"}, selection("SCHULFORM", &S::Schulempfehlung));
        add({"SchulempfehlungTR_T"}, selection("SCHULFORM", &S::SchulempfehlungTR));
        add({"Schwerpunkt_BZ", "Profil_BZ"}, selection("PROFIL", &S::Profil));
        add({"MSP_BZ"}, selection("HS", &S::Muttersprache));
        add({"RE_BZ", "REUnterricht_BZ"}, selection("RE", &S::Relikurs));
        add({"Ausbildungsberuf"}, pure([](const S& s) {
                return TokenByGender(text(QStringLiteral("BERUF"), s.AusbildungsberufKZ), s.Geschlecht, QLatin1Char('/'));
            }));

        const struct {
            const char* name;
            QString S::*member;
            int tokens;
        } lists[] = {{"AG", &S::AG, 6}, {"WPF", &S::WPF, 4}, {"WF", &S::WF, 4}, {"FS", &S::Fremdsprachen, 4}, {"FU", &S::FU, 4}};
        // Each list gets numbered placeholders; all but FU also get a _BZ text that looks up each
        // code in the category of the list's own name, so FS_BZ reads category "FS".
        for (const auto& l : lists) {
            const QString name = QString::fromLatin1(l.name);
            if (name != QLatin1String("FU")) {
                QString S::*member = l.member;
                t.insert(name + QStringLiteral("_BZ"), pure([member, name](const S& s) { return codeTexts(s.*member, name); }));
            }
            // The numbered names run from 1 to the count: AG1 to AG6, and 1 to 4 for the others.
            for (int n = 1; n <= l.tokens; ++n)
                t.insert(name + QString::number(n), token(l.member, n));
        }

        add({"Vorname1"}, pure([](const S& s) { return GetToken(s.Vorname, QLatin1Char(' '), 1); }));
        add({"NameVorname"}, pure([](const S& s) { return AppendWithSep(s.Name, s.Vorname, QStringLiteral(", ")); }));
        // The first letter of the first name with a dot; an empty Vorname gives just ".".
        add({"NameVN"},
            pure([](const S& s) { return AppendWithSep(s.Name, s.Vorname.left(1) + QLatin1Char('.'), QStringLiteral(", ")); }));

        add({"Impfnachweis_X"}, flagX(&S::Impfnachweis));
        add({"Fotoerlaubnis_X"}, flagX(&S::Fotoerlaubnis));
        add({"Inklusion_X"}, flagX(&S::Inklusion));
        add({"Hochbegabt_X"}, flagX(&S::Hochbegabt));
        add({"Vorklasse_X"}, flagX(&S::Vorklasse));
        add({"Mittagessen_X"}, flagX(&S::Mittagessen));
        // A pupil who is not promoted shows "NV"; otherwise the text is empty, and the old text is
        // not kept.
        add({"NichtVersetzt"}, pure([](const S& s) { return s.NV ? QStringLiteral("NV") : QString(); }));
        add({"Nichtschwimmer"}, flagName(QStringLiteral("Nichtschwimmer"), &S::Nichtschwimmer));
        add({"Schulessen"}, flagName(QStringLiteral("Schulessen"), &S::Schulessen));
        add({"Ganztagsschule"}, flagName(QStringLiteral("Ganztagsschule"), &S::Ganztagsschule));
        add({"Fahrschüler"}, flagName(QStringLiteral("Fahrschüler"), &S::Fahrschueler));
        add({"ZInfo"}, pure(zinfo));

        add({"Ankommzeit"}, pure([](const S& s) { return timeText(s.Ankommzeit); }));
        add({"Abholzeit"}, pure([](const S& s) { return timeText(s.Abholzeit); }));
        add({"Beitrag"}, pure([](const S& s) { return amountText(s.Beitrag); }));
        add({"Telefon"}, pure([](const S& s) {
                return AppendWithSep(AppendWithSep(s.Telefon, s.Telefon2, QStringLiteral(", ")), s.Telefon3,
                                     QStringLiteral(", "));
            }));
        add({"Anschrift"}, pure([](const S& s) { return AppendWithSep(s.Strasse, plzOrt(s), QStringLiteral(", ")); }));
        // The pupil's name, then the street, then PLZ with Ort, each on its own line separated by
        // cr.
        add({"Postanschrift"}, [](const S& s, const QString& cr) {
            const QString name = AppendWithSep(s.Vorname, s.Name, QStringLiteral(" "));
            return AppendWithSep(AppendWithSep(name, s.Strasse, cr), plzOrt(s), cr);
        });
        add({"AnschriftTelefonEB_1Z"}, pure([](const S& s) {
                QString line = AppendWithSep(s.Strasse, s.PLZ, QStringLiteral(", "));
                line = AppendWithSep(line, s.Ort, QStringLiteral(" "));
                // The phone number follows the address, with ", Tel. " as the separator.
                return AppendWithSep(line, s.Telefon, QStringLiteral(", Tel. "));
            }));
        add({"PostanschriftEB"}, [](const S& s, const QString& cr) { return postanschriftEB(s, cr); });
        add({"AnredeEB"}, [](const S& s, const QString& cr) { return anredeEB(s, cr); });
        add({"NameVornameEB"}, pure(nameVornameEB));
        add({"EB1"}, pure(eb1));
        add({"EB2"}, pure(eb2));
        // Both guardians, each with title and name, joined by " u. ".
        add({"EB"}, pure([](const S& s) { return AppendWithSep(eb1(s), eb2(s), QStringLiteral(" u. ")); }));
        return t;
    }();
    return values;
}

} // namespace

// An unknown name keeps OldText, and so does a known name whose value is nothing, such as a clear
// flagName flag.
QString TQXSchueler::GetFieldText(const QString& FieldName, const QString& OldText, const QString& aCR) const
{
    return FieldText(FieldName, aCR).value_or(OldText);
}

std::optional<QString> TQXSchueler::FieldText(const QString& FieldName, const QString& aCR) const
{
    // The table is searched first, so a name found there never reaches the rules below.
    const auto it = table().constFind(FieldName);
    if (it != table().constEnd())
        return (*it)(*this, aCR);
    // A name holding "/" is read as a pair of alternatives, the male form before the slash and the
    // female form after it, as in "Schüler/Schülerin". Before the choice, two fixed character
    // sequences are each replaced by "ü".
    if (FieldName.contains(QLatin1Char('/'))) {
        QString name = FieldName;
        name.replace(QStringLiteral("ï¿½"), QStringLiteral("ü")).replace(QStringLiteral("Ã¼"), QStringLiteral("ü"));
        // Equal start and end take a single part: 0 is the text before the first "/", and 1 is the
        // text between the first and second.
        return name.section(QLatin1Char('/'), male(*this) ? 0 : 1, male(*this) ? 0 : 1);
    }
    // These two names differ only in the case of their first letter, and every lookup is
    // case-sensitive.
    if (FieldName == QLatin1String("DerDieSchuelerIn"))
        return male(*this) ? QStringLiteral("Der Schüler") : QStringLiteral("Die Schülerin");
    if (FieldName == QLatin1String("derdieSchuelerIn"))
        return male(*this) ? QStringLiteral("der Schüler") : QStringLiteral("die Schülerin");
    // Nothing: the placeholder keeps its old text.
    return std::nullopt;
}
