/*
 * Tables that describe how the school's settings map to stored keys: each entry gives a key, how
 * its value is read and written, the TQXSchule or TQXZeugnisnoten member it belongs to, and its
 * defaults. A reader takes the stored text of each key and passes it to assign or assignGrade; a
 * writer takes valueText or gradeText. The order of each array is the order in which keys are
 * written, and the section constants name the sections they go into. The grade helpers work on the
 * global QXZeugnisnotenObj and fall back to defaults while it does not exist.
 */
#pragma once

#include "database/TQXSchule.h"
#include "database/TQXZeugnisnoten.h"

#include <QString>

// The keys of the school data in the order they are written, shared by the INI file and the
// user-key store.
namespace SchuleKeys {

// Section names as written; "Zeugnis" differs in case from the others.
inline const QString Schule = QStringLiteral("SCHULE");
inline const QString Termine = QStringLiteral("TERMINE");
inline const QString Sle = QStringLiteral("SLE");
inline const QString Zeugnis = QStringLiteral("Zeugnis");

// Text and Postal keep the stored text in the text member; Number parses it into the number
// member. Postal entries are built by hand, since neither text() nor number() produces that kind.
enum class Kind { Text, Number, Postal };
// Which keys the user-key store holds besides the INI file.
enum class InKey { Read, WriteOnly, No };

// Exactly one of text and number is set: number for Kind::Number, text for the other two kinds.
struct SchulKey {
    const char* key;
    Kind kind;
    QString TQXSchule::*text;
    int TQXSchule::*number;
    const char* iniDefault; // a number's default as text
    const char* keyDefault; // the default when read from the user key
    InKey inKey;
};

// A null keyDefault falls back to iniDefault, so "Schulname3" has "" for both stores while
// "Schulname1" has one default for the INI file and "<Schulname1>" for the user key.
constexpr SchulKey text(const char* key, QString TQXSchule::*field, const char* iniDefault = "",
                        const char* keyDefault = nullptr, InKey inKey = InKey::Read)
{
    return {key, Kind::Text, field, nullptr, iniDefault, keyDefault ? keyDefault : iniDefault, inKey};
}

// A number key uses the same default for both stores and is always InKey::Read.
constexpr SchulKey number(const char* key, int TQXSchule::*field, const char* defaultValue)
{
    return {key, Kind::Number, nullptr, field, defaultValue, defaultValue, InKey::Read};
}

// [SCHULE] without Schuljahr and Halbjahr, which have defaults of today.
inline const SchulKey kSchuleKeys[] = {
    text("Schulname1", &TQXSchule::schulname1, "Schulzentrum Musterhausen", "<Schulname1>"),
    text("Schulname2", &TQXSchule::schulname2, "Grundschule", "<Schulname2>"),
    text("Schulname3", &TQXSchule::schulname3),
    text("Strasse", &TQXSchule::strasse, "", "<Strasse>"),
    text("PLZ", &TQXSchule::plz, "0000", "<PLZ>"),
    text("Ort", &TQXSchule::ort, "Musterhausen", "<Ort>"),
    text("Ortsteil", &TQXSchule::ortsteil),
    text("Telefon", &TQXSchule::Telefon),
    text("Fax", &TQXSchule::fax),
    text("eMail", &TQXSchule::email),
    text("Internet", &TQXSchule::internet),
    text("Schultraeger", &TQXSchule::schultraeger),
    text("Landkreis", &TQXSchule::Landkreis),
    text("Bezirksregierung", &TQXSchule::bezirksregierung),
    text("Bundesland", &TQXSchule::bundesland, "NI"),
    text("Unfallverband", &TQXSchule::Unfallverband),
    text("UnfallverbandMitgliedsNr", &TQXSchule::UnfallverbandMitgliedsNr),
    text("Schulformen", &TQXSchule::schulformen, "GS", nullptr, InKey::WriteOnly),
    text("Schulnummer", &TQXSchule::schulnummer),
    number("StufeVon", &TQXSchule::StufeVon, "1"),
    number("StufeBis", &TQXSchule::StufeBis, "13"),
    text("Gruppenbezeichnung", &TQXSchule::Gruppenbezeichnung, "Klasse"),
    text("LeitungName", &TQXSchule::LeitungName),
    text("LeitungUnterschrift", &TQXSchule::LeitungUnterschrift),
    text("BriefkopfZ1", &TQXSchule::BriefkopfZ1, "", "<Briefkopf1>"),
    text("BriefkopfZ2", &TQXSchule::BriefkopfZ2, "", "<Briefkopf2>"),
    text("BriefkopfZ3", &TQXSchule::BriefkopfZ3),
    number("BriefkopfArt", &TQXSchule::BriefkopfArt, "0"),
    text("BriefBearbeitet", &TQXSchule::BriefBearbeitet),
    text("BriefUnterschrift", &TQXSchule::BriefUnterschrift, "", "<Briefunterschrift>"),
    text("BriefAdresszeile", &TQXSchule::BriefAdresszeile, "", "<Adresszeile>"),
    {"BriefPostanschrift", Kind::Postal, &TQXSchule::BriefPostanschrift, nullptr, "", "", InKey::Read},
    text("KontoInhaber", &TQXSchule::KontoInhaber, "", nullptr, InKey::No),
    text("KontoNr", &TQXSchule::KontoNr, "", nullptr, InKey::No),
    text("KontoBLZ", &TQXSchule::KontoBLZ, "", nullptr, InKey::No),
    text("KontoBank", &TQXSchule::KontoBank, "", nullptr, InKey::No),
    text("KontoIBAN", &TQXSchule::KontoIBAN, "", nullptr, InKey::No),
    text("KontoBIC", &TQXSchule::KontoBIC, "", nullptr, InKey::No),
};

// assign and valueText take only SchulKey, so date keys need a conversion of their own between
// text and TDateTime.
struct DateKey {
    const char* key;
    TDateTime TQXSchule::*field;
};

// [TERMINE]: the current half-year's dates.
inline const DateKey kHalfYearDates[] = {
    {"DatErsterSchultagHJ", &TQXSchule::DatErsterSchultagHJ},
    {"DatLetzterSchultagHJ", &TQXSchule::DatLetzterSchultagHJ},
    {"DatZeugniskonferenz", &TQXSchule::DatZeugniskonferenz},
    {"DatZeugnisausgabe", &TQXSchule::DatZeugnisausgabe},
};

// [TERMINE_SJ<year>]: the school year's dates, then its two texts.
inline const DateKey kYearDates[] = {
    {"ErsterSchultagHJ1", &TQXSchule::DatErsterSchultagHJ1},
    {"LetzterSchultagHJ1", &TQXSchule::DatLetzterSchultagHJ1},
    {"ZeugniskonferenzHJ1", &TQXSchule::DatZeugniskonferenzHJ1},
    {"ZeugnisausgabeHJ1", &TQXSchule::DatZeugnisAusgabeHJ1},
    {"ErsterSchultagHJ2", &TQXSchule::DatErsterSchultagHJ2},
    {"LetzterSchultagHJ2", &TQXSchule::DatLetzterSchultagHJ2},
    {"ZeugniskonferenzHJ2", &TQXSchule::DatZeugniskonferenzHJ2},
    {"ZeugnisausgabeHJ2", &TQXSchule::DatZeugnisAusgabeHJ2},
    {"Einschulung", &TQXSchule::DatEinschulung},
    {"SLEKonferenz", &TQXSchule::DatSLEKonferenz},
    {"SLEAusgabe", &TQXSchule::DatSLEAusgabe},
    {"ZeugnisausgabeAbgaenger", &TQXSchule::DatZeugnisausgabeAbgaenger},
};

// The two text keys written after kYearDates in each [TERMINE_SJ<year>] section.
inline const SchulKey kYearTexts[] = {
    text("Elternsprechtag", &TQXSchule::Elternsprechtag),
    text("Unterrichtsbeginn", &TQXSchule::Unterrichtsbeginn),
};

// [SLE]
inline const SchulKey kSleKeys[] = {
    text("SLESchuleHS", &TQXSchule::SLESchuleHS),
    text("SLESchuleRS", &TQXSchule::SLESchuleRS),
    text("SLESchuleGY", &TQXSchule::SLESchuleGY),
    text("SLESchuleGE", &TQXSchule::SLESchuleGE),
    text("SLEDatumHJAusgabe", &TQXSchule::SLEDatumHJAusgabe),
    text("SLEDatumHJRueckgabe", &TQXSchule::SLEDatumHJRueckgabe),
    text("SLEDatumEMKonferenz", &TQXSchule::SLEDatumEMKonferenz),
    text("SLEDatumEMAusgabe", &TQXSchule::SLEDatumEMAusgabe),
    text("SLEDatumASAusgabe", &TQXSchule::SLEDatumASAusgabe),
    text("SLEDatumASAnmeldung", &TQXSchule::SLEDatumASAnmeldung),
    text("SLEDatumASRueckgabe", &TQXSchule::SLEDatumASRueckgabe),
};

// [Zeugnis]: the grade format of QXZeugnisnotenObj.
struct GradeKey {
    const char* key;
    int TQXZeugnisnoten::*field;
    // This default serves both for a stored text that is no number and for a missing
    // QXZeugnisnotenObj.
    int defaultValue;
};

inline const GradeKey kZeugnisKeys[] = {
    {"DNotenFormat", &TQXZeugnisnoten::DNotenFormat, 1},
    {"DNotenBerechnungsmethode", &TQXZeugnisnoten::DNotenBerechnungsmethode, 0},
};

// Sets a grade-format field from its stored text; a text that is no number gives the default.
inline void assignGrade(const GradeKey& k, const QString& value)
{
    // Without the grade object there is nothing to set, so the stored text is dropped.
    if (!QXZeugnisnotenObj)
        return;
    bool ok = false;
    // Surrounding spaces are allowed: " 2 " gives 2, while "2a" and "" give the default.
    const int number = value.trimmed().toInt(&ok);
    QXZeugnisnotenObj->*k.field = ok ? number : k.defaultValue;
}

inline QString gradeText(const GradeKey& k)
{
    // Without the grade object the default is returned, so the [Zeugnis] section still gets a
    // value.
    return QString::number(QXZeugnisnotenObj ? QXZeugnisnotenObj->*k.field : k.defaultValue);
}

// Sets the field of k from its stored text; a number that cannot be read takes its default.
inline void assign(TQXSchule& school, const SchulKey& k, const QString& value)
{
    // Text and Postal take the stored text unchanged, an empty one included.
    if (k.kind != Kind::Number) {
        school.*k.text = value;
        return;
    }
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    // The default is parsed from iniDefault on each failure; StufeBis stored as "x" becomes 13.
    school.*k.number = ok ? number : QString::fromLatin1(k.iniDefault).toInt();
}

inline QString valueText(const TQXSchule& school, const SchulKey& k)
{
    // Postal values come back as their text, unchanged.
    return k.kind == Kind::Number ? QString::number(school.*k.number) : school.*k.text;
}

} // namespace SchuleKeys
