/*
 * Turns a module text into the text to insert. Placeholders take values from the current pupil,
 * the school and today; a "<a/b>" pair keeps the part for the pupil's gender; line breaks are
 * normalised, with "#" as a break. Placeholders are filled first, so alternatives are resolved in
 * the filled text. A text that IsFormattedText accepts is returned unchanged, and one that only
 * becomes formatted after filling skips the alternatives.
 */
#include "library/TQXTextbausteine.h"
#include "library/TBFormat.h"

#include "database/TQXSchueler.h"
#include "database/TQXSchule.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXText.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

#include <optional>

namespace {

QString dateText(TDateTime date)
{
    return Qxdate::FormatDateStr(date);
}

// Empty without a date: day 0 would otherwise give 1899.
QString yearText(TDateTime date)
{
    return Qxdate::FormatDateStr(date, QStringLiteral("yyyy"));
}

// "Hans’" and "Fritz’", but "Annas"; an empty name gives "s".
QString genitive(const QString& name)
{
    // The last letter is compared in lower case, so "HANS" also gets the apostrophe.
    const QString last = name.right(1).toLower();
    const bool sibilant = last == QLatin1String("s") || last == QLatin1String("x") || last == QLatin1String("z") ||
                          last == QStringLiteral("ß");
    return name + (sibilant ? QStringLiteral("\u2019") : QStringLiteral("s"));
}

// The options give the name for the code under "BERUF". QXText::TokenByGender then picks from that
// name by the pupil's Geschlecht, with "/" as the separator.
QString berufText(const TQXSchueler& pupil)
{
    QString name = pupil.AusbildungsberufKZ;
    if (QXOptionsObj) {
        try {
            name = QXOptionsObj->GetBezeichnungFromName(QStringLiteral("BERUF"), pupil.AusbildungsberufKZ);
        } catch (const EngineError& error) {
            // The code itself stands in for the name.
            QXMessageDlg(nullptr, QStringLiteral("Fehler beim Lesen der Berufsbezeichnung"), error.message(),
                         QStringLiteral("E"));
        }
    }
    return QXText::TokenByGender(name, pupil.Geschlecht, QLatin1Char('/'));
}

// The placeholders in the order in which they are replaced; each value is read only when
// its placeholder occurs.
void fillPlaceholders(QString& text, const TQXSchueler& s, const TQXSchule& school)
{
    // Taken once, so all date placeholders of one call agree.
    const TDateTime today = DateTimeValue::fromDate(Clock::today());
    const auto number = [](int n) { return QString::number(n); };
    // Every occurrence of a key is replaced at once. A key absent from the text costs nothing, not
    // even the occupation look-up and its possible error message.
    const auto put = [&text](const char* name, const auto& value) {
        const QString key = QString::fromUtf8(name);
        if (text.contains(key))
            text.replace(key, value());
    };
    put("<Schülername>", [&] { return s.Name; });
    put("<Schülervorname>", [&] { return s.Vorname; });
    put("<Schülervorname1>", [&] { return QXText::GetToken(s.Vorname, QLatin1Char(' '), 1); });
    put("<Schülervornames>", [&] { return genitive(s.Vorname); });
    put("<Schülernames>", [&] { return genitive(s.Name); });
    put("<SchülerGeburtsjahr>", [&] { return yearText(s.Geburtsdatum); });
    put("<SchülerGeburtsdatum>", [&] { return dateText(s.Geburtsdatum); });
    put("<SchülerGeburtsort>", [&] { return s.Geburtsort; });
    put("<SchülerEinschuldatum>", [&] { return dateText(s.Einschuldatum); });
    put("<SchülerEinschuljahr>", [&] { return number(s.Einschuljahr); });
    put("<SchülerZugangdatum>", [&] { return dateText(s.Zugangdatum); });
    put("<SchülerZugangjahr>", [&] { return yearText(s.Zugangdatum); });
    put("<SchülerAbgangdatum>", [&] { return dateText(s.Abgangdatum); });
    put("<SchülerAbgangjahr>", [&] { return yearText(s.Abgangdatum); });
    put("<SchülerSchulform>", [&] { return s.Schulform; });
    put("<SchülerStufe>", [&] { return number(s.Stufe); });
    // Stufe 7 gives "8", both here and for <NeueStufe>.
    put("<SchülerNeueStufe>", [&] { return number(s.Stufe + 1); });
    put("<NeueStufe>", [&] { return number(s.Stufe + 1); });
    put("<SchülerKlasse>", [&] { return s.Klasse; });
    put("<SchülerAbschlussKZ>", [&] { return s.Abschluss; });
    put("<SchülerAbschluss>", [&] { return GetSchulzweigText(s.Abschluss); });
    put("<SchülerAusbildungsberuf>", [&] { return berufText(s); });
    put("<Schulname1>", [&] { return school.schulname1; });
    put("<Schulname2>", [&] { return school.schulname2; });
    put("<Schulname3>", [&] { return school.schulname3; });
    put("<SchuleStrasse>", [&] { return school.strasse; });
    put("<SchulePLZ>", [&] { return school.plz; });
    put("<SchuleOrt>", [&] { return school.ort; });
    put("<SchuleTelefon>", [&] { return school.Telefon; });
    put("<SchuleEMail>", [&] { return school.email; });
    put("<SchuleInternet>", [&] { return school.internet; });
    put("<Schuljahr>", [&] { return school.Schuljahr; });
    put("<Halbjahr>", [&] { return number(school.Halbjahr); });
    put("<Konferenzdatum>", [&] { return dateText(school.DatZeugniskonferenz); });
    put("<DatumZeugniskonferenz>", [&] { return dateText(school.DatZeugniskonferenz); });
    put("<DatumZeugnisausgabe>", [&] { return dateText(school.DatZeugnisausgabe); });
    put("<Unterrichtsbeginn>", [&] { return school.Unterrichtsbeginn; });
    put("<Elternsprechtag>", [&] { return school.Elternsprechtag; });
    put("<Datum>", [=] { return dateText(today); });
    put("<Jahr>", [=] { return yearText(today); });
    put("<Monat>", [=] { return Qxdate::FormatDateStr(today, QStringLiteral("mmmm")); });
    put("<Tag>", [=] { return Qxdate::FormatDateStr(today, QStringLiteral("dddd")); });
}

// "<Text-Junge/Text-Mädchen>": the part before the "/" for a male pupil, the rest for others.
// Each pass takes the innermost bracket pair ending at the first ">", so a lone "<" (Note < 3)
// stays as it is instead of swallowing the text up to a later ">".
void resolveAlternatives(QString& text, bool male)
{
    while (text.contains(QLatin1Char('<'))) {
        // No ">" left means no more pairs, even though a lone "<" may remain.
        const qsizetype close = text.indexOf(QLatin1Char('>'));
        if (close < 0)
            return;
        const qsizetype open = text.lastIndexOf(QLatin1Char('<'), close);
        if (open < 0)
            return;
        const QString s = text.mid(open, close - open + 1);
        const qsizetype slash = s.indexOf(QLatin1Char('/'));
        QString alternative;
        // For a male pupil, a bracket without "/" is removed entirely; "<ihn/sie>" has its slash
        // at 4, so mid(1, 3) gives "ihn".
        if (male)
            alternative = slash < 0 ? QString() : s.mid(1, slash - 1);
        else
            alternative = s.mid(slash + 1, s.size() - slash - 2);
        // Every identical bracket pair is resolved at once by replace.
        text.replace(s, alternative);
    }
}

void normaliseLineBreaks(QString& text)
{
    // CRLF and lone CR both become LF before the trailing check, so exactly one final break is
    // dropped whichever form it had.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // "#" becomes a break only after the trailing check, so a final "#" still gives a last line
    // break. Then one blank after each break is removed: "a# b" gives "a\nb".
    text.replace(QLatin1Char('#'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n "), QLatin1String("\n"));
}

} // namespace

QString TQXTextbausteine::TrimTBString(const QString& text) const
{
    // A formatted text is returned as is, placeholders included.
    if (IsFormattedText(text))
        return text;
    // Without a current pupil or school, a default-constructed one held in the optional is used.
    // It lives to the end of the call, so the references stay valid.
    std::optional<TQXSchueler> noPupil;
    std::optional<TQXSchule> noSchool;
    const TQXSchueler& pupil = QXSchuelerObj ? *QXSchuelerObj : noPupil.emplace();
    const TQXSchule& school = QXSchuleObj ? *QXSchuleObj : noSchool.emplace();

    QString result = text;
    fillPlaceholders(result, pupil, school);
    if (!IsFormattedText(result)) {
        const QString g = pupil.Geschlecht;
        // Only "M" or "m" counts as male; any other or empty Geschlecht takes the part after the
        // slash.
        resolveAlternatives(result, g == QLatin1String("M") || g == QLatin1String("m"));
    }
    normaliseLineBreaks(result);
    return result;
}
