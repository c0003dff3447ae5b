#pragma once

#include "platform/system/TDateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

// The master data of the school that owns a database: names, address, authorities, head of
// school, letterhead, bank account, the current school year and half-year with its dates, the
// default schools of the school-career recommendation; the report cards' grade format
// (QXZeugnisnotenObj) is read and written with them.
// It lives in the school sections of the database's "schule.ini"; a database without that
// file falls back to the maker's shared user key.
class TQXSchule {
public:
    TQXSchule();

    QString schulname1;
    QString schulname2;
    QString schulname3;
    QString strasse;
    QString plz;
    QString ort;
    QString ortsteil;
    QString Telefon;
    QString fax;
    QString email;
    QString internet;
    QString schultraeger;
    QString Landkreis;
    QString bezirksregierung;
    QString bundesland;  // state code, see GetBundeslandName
    QString schulformen; // school-type codes separated by commas
    int StufeVon = 1;
    int StufeBis = 13;
    QString Gruppenbezeichnung = QStringLiteral("Klasse");
    QString schulnummer;
    QString Unfallverband;
    QString UnfallverbandMitgliedsNr;
    QString LeitungName;
    QString LeitungUnterschrift;
    QString BriefkopfZ1;
    QString BriefkopfZ2;
    QString BriefkopfZ3;
    int BriefkopfArt = 0; // letterhead kind
    QString BriefAdresszeile;
    QString BriefBearbeitet;
    QString BriefUnterschrift;
    QString BriefPostanschrift; // several lines
    QString KontoInhaber;
    QString KontoNr;
    QString KontoBLZ;
    QString KontoBank;
    QString KontoIBAN;
    QString KontoBIC;
    QString Schuljahr; // "2023/2024"
    int Halbjahr = 1;  // 1 or 2; 3 stands for both

    // The current half-year's dates; 0 for none.
    TDateTime DatErsterSchultagHJ = 0;
    TDateTime DatLetzterSchultagHJ = 0;
    TDateTime DatZeugnisausgabe = 0;
    TDateTime DatZeugniskonferenz = 0;
    // The dates of the school year Schuljahr.
    TDateTime DatErsterSchultagHJ1 = 0;
    TDateTime DatLetzterSchultagHJ1 = 0;
    TDateTime DatErsterSchultagHJ2 = 0;
    TDateTime DatLetzterSchultagHJ2 = 0;
    TDateTime DatEinschulung = 0;
    TDateTime DatZeugniskonferenzHJ1 = 0;
    TDateTime DatZeugnisAusgabeHJ1 = 0;
    TDateTime DatZeugniskonferenzHJ2 = 0;
    TDateTime DatZeugnisAusgabeHJ2 = 0;
    TDateTime DatZeugnisausgabeAbgaenger = 0;
    TDateTime DatSLEKonferenz = 0;
    TDateTime DatSLEAusgabe = 0;
    QString Elternsprechtag;
    QString Unterrichtsbeginn;

    QString SLESchuleHS;
    QString SLESchuleRS;
    QString SLESchuleGY;
    QString SLESchuleGE;
    QString SLEDatumHJAusgabe;
    QString SLEDatumHJRueckgabe;
    QString SLEDatumEMKonferenz;
    QString SLEDatumEMAusgabe;
    QString SLEDatumASAusgabe;
    QString SLEDatumASAnmeldung;
    QString SLEDatumASRueckgabe;

    QString datafile; // the INI file read and written

    // Empties the school's fields, sets the school year and half-year of today and clears
    // the year's dates and the recommendation texts.
    void Clear();

    // Reads datafile: every field of the previous database is replaced, a missing file,
    // section or key gives its default. A non-empty ASchuljahr replaces the stored school year.
    void LoadData(const QString& ASchuljahr = QString());
    // Writes the school sections into datafile, keeping the file's other sections.
    bool SaveData();
    // The fallback of a database without "schule.ini": the maker's shared user key.
    void LoadDataReg();
    bool SaveDataReg();
    // The school data dialog; on OK the data are saved again (ShowDialogReg: also into the
    // user key). True for OK with the data saved.
    bool ShowDialog();
    bool ShowDialogReg();

    // The school data as an XML file; false when it could not be written.
    bool SaveDataXML(const QString& AFileName);

    // The value of the report variable FieldName (any case); OldText when the name is unknown.
    // aCR separates the lines of multi-line values.
    QString GetFieldText(const QString& FieldName, const QString& OldText, const QString& aCR) const;
    // The same value; nothing when the name is unknown.
    std::optional<QString> FieldText(const QString& FieldName, const QString& aCR) const;

    // The grade levels StufeVon to StufeBis as texts; their number.
    int StufenToSrings(QStringList& AStrings) const;

    // The name of the user key that holds the shared school data.
    static QString RegKey(const QString& subKey);

private:
    // Every field back to its state at creation; datafile stays.
    void reset();
    void applyDefaultDateFormat() const;
};

// The one school record; exists between QXSchuleInitialization and QXSchuleFinalization, which
// also create and free the pupil record QXSchuelerObj.
extern TQXSchule* QXSchuleObj;

void QXSchuleInitialization();
void QXSchuleFinalization();

// The first four characters of a school year as a number; 0 when they are none.
int GetSchuljahrBeginn(const QString& S);
// AJahr - year of ADatum + 1; 0 without a date.
int GetJahrgangAusDatum(int AJahr, TDateTime ADatum);
int GetJahrgangAusJahr(int A, int B);
// From "Lehrer/Lehrerin" the form for Geschlecht "M" or "W"; S unchanged for anything else.
QString GetGeschlechtVariante(const QString& S, const QString& Geschlecht);
// The text of a code of the selection list "ABSCHLUSS"; the code itself when it has none.
QString GetAbschlussBezeichnung(const QString& Code);
QString GetSchulzweigText(const QString& Code);
QString GetBundeslandName(const QString& Code);
