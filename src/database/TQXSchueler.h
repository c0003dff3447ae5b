#pragma once

#include "platform/system/TDateTime.h"

#include <QString>
#include <QStringList>

#include <optional>

// The data of one pupil; it answers the pupil placeholders of reports and text modules.
class TQXSchueler {
public:
    TQXSchueler();

    int ID = 0;
    int SNR = 0; // -1 after Clear
    QString GUID;
    QString PIDCode;
    bool MLocked = false;
    bool MVJ = false; // of age: letters address the pupil, not the guardians
    QString Schulform;
    int Stufe = 0;
    QString Geschlecht; // "M" is male
    QString Name;
    QString Vorname;
    QString Klasse;
    QString Gruppe;
    QString Profil;
    int ProfilNr = 0;
    int Jahrgang = 0;
    TDateTime Geburtsdatum = 0;
    QString Geburtsort;
    QString Herkunftsland;
    QString Kreis;
    QString Staat;
    QString Staat2;
    bool Aussiedler = false;
    QString Religion;
    QString Strasse;
    QString HausNr;
    QString PLZ;
    QString Ort;
    QString Ortsteil;
    QString Telefon;
    QString Telefon2;
    QString Telefon3;
    QString Fax;
    QString EMail;
    QString Schulempfehlung;
    QString SchulempfehlungTR;
    QString SchulempfehlungEW;
    QString SchulempfehlungSW;
    QString SchulempfehlungAM;
    QString SchulempfehlungKM;
    int Einschuljahr = 0; // 0: take the year of Einschuldatum
    TDateTime Einschuldatum = 0;
    QString Einschulschule;
    TDateTime Zugangdatum = 0;
    QString Zugangschule;
    int Zugangstufe = 0;
    TDateTime Abgangdatum = 0;
    QString Abgangschule;
    int Abgangstufe = 0;
    QString Abschluss;
    bool NV = false; // not promoted
    QString Berufswunsch;
    QString AusbildungsberufKZ;
    QString Ausbildungsbetrieb;
    QString Wiederholungen;
    QString Relikurs;
    int AuFoe = 0;
    QString Muttersprache;
    // Comma-separated code lists.
    QString Fremdsprachen;
    QString WPF;
    QString WF;
    QString AG;
    QString FU;
    QString KursDE;
    QString KursMA;
    QString KursFS1;
    QString KursFS2;
    QString KursNW;
    QString Ganztagsangebote;
    QString Klassenlehrer;
    QString Betreuer;
    QString Versetzungsvermerk;
    QString Linie;
    QString Haltestelle;
    QString EB1Kategorie, EB1Anrede, EB1Vorname, EB1Name, EB1Strasse, EB1Ort, EB1Telefon, EB1Telefon2, EB1Fax,
        EB1EMail, EB1Bemerkung;
    QString EB2Kategorie, EB2Anrede, EB2Vorname, EB2Name, EB2Strasse, EB2Ort, EB2Telefon, EB2Telefon2, EB2Fax,
        EB2EMail, EB2Bemerkung;
    QString Notfallhinweis;
    bool Nichtschwimmer = false;
    bool Schulessen = false;
    bool Ganztagsschule = false;
    bool Fahrschueler = false;
    bool Inklusion = false;
    bool Hochbegabt = false;
    bool Vorklasse = false;
    bool Sprachlernklasse = false;
    bool Rueckstellung = false;
    bool Fotoerlaubnis = false;
    bool Impfnachweis = false;
    bool Mittagessen = false;
    int Geschwisterzahl = 0;
    qint64 Beitrag = 0; // fixed point, four decimals: 12,50 is 125000
    TDateTime Ankommzeit = 0;
    TDateTime Abholzeit = 0;
    QString Bemerkung;

    // ID 0, SNR -1, Geschlecht "M", Zugangdatum today, the rest empty; Profil, ProfilNr,
    // Jahrgang, Aussiedler, Einschuljahr, Ausbildungsbetrieb and AuFoe keep their values.
    void Clear();
    // Clear, then the sample pupil Manfred Mustermann.
    void SetMusterdaten();

    // The placeholder FieldName (exact case); OldText when the name is unknown. aCR separates
    // the lines of multi-line values.
    QString GetFieldText(const QString& FieldName, const QString& OldText, const QString& aCR) const;
    // The same value; nothing where GetFieldText keeps OldText.
    std::optional<QString> FieldText(const QString& FieldName, const QString& aCR) const;

    // Writes AText as "JWD_Lernfelder.ini" into the program's temporary folder and reads the
    // key-value lines of its section "Ausbildung-" + AusbildungsberufKZ of QXSchuelerObj into SL.
    // False when the file could not be written.
    bool GetLernfelder(QStringList& SL, const QString& AText);
};

// The one pupil record; created and freed together with QXSchuleObj.
extern TQXSchueler* QXSchuelerObj;

// "geehrter Herr", "geehrte Frau" or "geehrte(r) Frau/Herr".
QString GetAnredeText(const QString& AAnrede);
