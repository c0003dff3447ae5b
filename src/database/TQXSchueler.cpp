/*
 * Resets the pupil record, fills it with the sample pupil, and reads learning fields from an INI
 * text by writing it to a temporary file; it also gives the salutation words for a guardian's
 * title.
 */
#include "database/TQXSchueler.h"

#include "frame/QXProg.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

TQXSchueler* QXSchuelerObj = nullptr;

TQXSchueler::TQXSchueler()
{
    Geschlecht = QStringLiteral("m");
}

// A fresh record is built, the kept fields are copied into it, and the whole record is assigned at
// once, so every other field takes the default of its declaration or of the constructor.
void TQXSchueler::Clear()
{
    TQXSchueler cleared;
    cleared.ID = 0;
    cleared.SNR = -1;
    cleared.Geschlecht = QStringLiteral("M");
    cleared.Zugangdatum = DateTimeValue::fromDate(Clock::today());
    cleared.Profil = Profil;
    cleared.ProfilNr = ProfilNr;
    cleared.Jahrgang = Jahrgang;
    cleared.Aussiedler = Aussiedler;
    cleared.Einschuljahr = Einschuljahr;
    cleared.Ausbildungsbetrieb = Ausbildungsbetrieb;
    cleared.AuFoe = AuFoe;
    *this = cleared;
}

// Because Clear keeps Profil, Jahrgang and the other carried fields, the sample pupil keeps those
// values from the record it replaces.
void TQXSchueler::SetMusterdaten()
{
    Clear();
    SNR = 9999;
    Name = QStringLiteral("Mustermann");
    Vorname = QStringLiteral("Manfred");
    Geburtsdatum = DateTimeValue::fromDate(QDate(2011, 2, 10));
    Geburtsort = QStringLiteral("Musterhausen");
    Kreis = QStringLiteral("Musterstadt");
    Geschlecht = QStringLiteral("M");
    Staat = QStringLiteral("DE");
    Religion = QStringLiteral("EV");
    Strasse = QStringLiteral("Musterweg");
    HausNr = QStringLiteral("10");
    PLZ = QStringLiteral("00000");
    Ort = QStringLiteral("Musterstadt");
    Telefon = QStringLiteral("0000-0001");
    Telefon2 = QStringLiteral("0000-0002");
    Telefon3.clear();
    Fax = QStringLiteral("0000-0004");
    EMail = QStringLiteral("manfred.mustermann@example.org");
    Schulform = QStringLiteral("GS");
    Stufe = 3;
    Klasse = QStringLiteral("3a");
}

bool TQXSchueler::GetLernfelder(QStringList& SL, const QString& AText)
{
    SL.clear();
    // The instance's private temporary folder: the system's one is shared with other users.
    const QString folder = QXProgObj ? QXProgObj->TMPDir : QString();
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    const QString fileName = QDir(folder).filePath(QStringLiteral("JWD_Lernfelder.ini"));
    QFile::remove(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or commit returns false before anything is read.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(AText.toUtf8());
    if (!file.commit())
        return false;
    SL.clear();
    // The section is chosen by the global pupil's occupation code while that object exists,
    // otherwise by this record's code.
    const QString kz = QXSchuelerObj ? QXSchuelerObj->AusbildungsberufKZ : AusbildungsberufKZ;
    SL = IniFile(fileName).ReadSectionValues(QStringLiteral("Ausbildung-") + kz);
    return true;
}

QString GetAnredeText(const QString& AAnrede)
{
    if (AAnrede == QLatin1String("Herr"))
        return QStringLiteral("geehrter Herr");
    if (AAnrede == QLatin1String("Frau"))
        return QStringLiteral("geehrte Frau");
    // Any other title, an empty one included, gives the neutral form.
    return QStringLiteral("geehrte(r) Frau/Herr");
}
