#pragma once

#include "platform/system/TDateTime.h"

#include <QString>

#include <functional>

// One pupil's report card: school, term, personal data, absences, where and when it is handed out, and
// the signatures. GetFieldText turns a placeholder name into the text of the card.
class TQXZeugnis {
public:
    TQXZeugnis();

    int ZID = 0;
    int SID = 0;
    bool MLocked = false;
    QString Formular;
    QString Formulartyp;
    QString ZeugnisArt;
    QString Schulname1;
    QString Schulname2;
    QString Schulname3;
    QString Schuljahr; // "2024/2025"
    int Halbjahr = 0;  // 1, 2, or 3 for both terms
    QString Bundesland;
    QString Schulform;
    int Stufe = 0;
    int SchuelerID = 0;
    QString PIDCode;
    int SNR = 0;
    QString Klasse;
    QString Name;
    QString Vorname;
    char Geschlecht = 0;
    TDateTime Geburtsdatum = 0;
    QString Geburtsort;
    QString VersetzungsvermerkKZ; // a text-module code
    QString Versetzungsvermerk;
    QString Schulartempfehlung;
    int Einschuljahr = 0;
    TDateTime Zugangdatum = 0;
    TDateTime Abgangdatum = 0;
    QString Abschluss;
    // Days and hours absent: the totals are stored, the placeholders add up the parts.
    int FTG = 0, FTGE = 0, FTGUE = 0;
    int FST = 0, FSTE = 0, FSTUE = 0;
    int VSP = 0, VSPUE = 0;
    QString Ausstellungsort;
    TDateTime Ausstellungsdatum = 0;
    TDateTime Konferenzdatum = 0;
    QString Unterrichtsbeginn;
    QString Elternsprechtag;
    QString UnterschriftKL;
    QString UnterschriftSL;
    QString UnterschriftSTL;

    // Resets the card for the next pupil; SchuelerID, the school names, Bundesland and
    // UnterschriftSTL stay.
    void Clear();

    // The placeholder FieldName (any case, five names exact); OldText when it is unknown.
    QString GetFieldText(const QString& FieldName, const QString& OldText, const QString& aCR) const;
};

extern TQXZeugnis* QXZeugnisObj;

// The text modules' GetTBFromCode. The collection lives in a folder above this one and sets the
// hook at its start-up; unset, a promotion remark is empty.
extern std::function<QString(const QString& codes)> QXZeugnisTextModules;

// Creates QXZeugnisnotenObj and QXZeugnisObj; the finalisation frees them in the same order.
void QXZeugnisInitialization();
void QXZeugnisFinalization();
