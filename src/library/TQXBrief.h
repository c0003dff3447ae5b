#pragma once

#include "platform/system/TDateTime.h"

#include <QString>

class Dataset;

// The data of one letter: date, dispatch note, letterhead, sender, recipient, references,
// subject, salutation and closing. It answers a letter template's placeholders by name and
// takes the recipient from any dataset whose fields carry the usual address names.
class TQXBrief {
public:
    TQXBrief();

    TDateTime Datum = 0; // today after creation and Clear
    QString Versandart;
    QString Kopfzeile1;
    QString Kopfzeile2;
    QString Kopfzeile3;
    QString Postanschrift; // empty: composed from the recipient fields
    QString AbsenderPLZ;
    QString AbsenderOrt;
    QString AbsenderStrasse;
    QString AbsenderHausNr;
    QString AbsenderTelefon;
    QString AbsenderFax;
    QString AbsenderEMail;
    QString AbsenderInternet;
    QString AbsenderAdresszeile;
    QString EMPFAnrede;
    QString EMPFName1;
    QString EMPFName2;
    QString EMPFName3;
    QString EMPFStrasse;
    QString EMPFHausNr;
    QString EMPFStaat;
    QString EMPFPLZ;
    QString EMPFOrt;
    QString EMPFTelefon;
    QString EMPFFax;
    QString EMPFEMail;
    QString EMPFInternet;
    QString EMPFName;
    QString EMPFVorname;
    QString EMPFGeschlecht;
    TDateTime EMPFGeburtsdatum = 0; // 0: none
    QString Bearbeiter;
    QString IhrZeichen;
    QString MeinZeichen;
    QString Betreff;
    QString Briefanrede;
    QString Grussformel;

    // Empties everything but the letterhead lines; the date becomes today.
    void Clear();
    // The value of a placeholder name (exact letter case), or OldText for a name not the letter's.
    QString GetFieldText(const QString& FieldName, const QString& OldText) const;
    // The recipient's postal address from its fields, lines joined by CR LF, no empty line.
    QString ComposedAddress() const;
    // Clear, then the recipient from the fields of the current row that exist. A missing or
    // closed dataset changes nothing; a value that cannot be read passes the dataset's error on.
    void QXDatenFromDB(const Dataset* ADataSet);
};

// The one letter record; exists between QXBriefInitialization and QXBriefFinalization.
extern TQXBrief* QXBriefObj;
void QXBriefInitialization();
void QXBriefFinalization();
