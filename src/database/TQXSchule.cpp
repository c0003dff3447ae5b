/*
 * Keeps the school's master data in one INI file, datafile, and holds the single shared record.
 * LoadData first resets every field, then reads the school section, the school-year section named
 * after Schuljahr, the current half-year dates, the recommendation section and the grade keys;
 * SaveData writes the same sections back in the same layout. The key tables of SchuleKeys drive
 * both directions, so reading and writing stay paired key by key. Postal values keep their line
 * breaks in the file as '#'. QXSchuleInitialization must run before QXSchuleObj is used.
 */
#include "database/TQXSchule.h"

#include "database/SchuleKeys.h"
#include "database/TQXSchueler.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Null until QXSchuleInitialization and again after QXSchuleFinalization.
TQXSchule* QXSchuleObj = nullptr;

namespace {

using namespace SchuleKeys;

// Dates are stored as "dd.mm.yyyy", the same on every machine.
const QString kStoredDateFormat = QStringLiteral("dd.mm.yyyy");

QString dateText(TDateTime value)
{
    // Always uses the fixed stored format, not the default format that applyDefaultDateFormat
    // changes per state, so a file reads the same on any machine.
    return Qxdate::FormatDateStr(value, kStoredDateFormat);
}

TDateTime readDate(const IniFile& ini, const QString& section, const QString& key, TDateTime defaultValue)
{
    // A parsed value not above 0 counts as absent and yields defaultValue, so an empty key, text
    // that gives 0 and a missing key behave alike.
    const TDateTime value = Qxdate::StrToDateDef0(ini.ReadString(section, key, QString()).trimmed());
    return value > 0 ? value : defaultValue;
}

QString termineSection(const QString& schuljahr)
{
    // Only the first four characters count: "2023/2024" gives "TERMINE_SJ2023", and an empty
    // Schuljahr gives just "TERMINE_SJ".
    return QStringLiteral("TERMINE_SJ") + schuljahr.left(4);
}

QString defaultDatafile()
{
    // Without the program object the executable's own path is used; completeBaseName drops only
    // the last suffix, so "/opt/x/a.b.bin" gives "/opt/x/a.b.INI".
    const QString prog = QXProgObj ? QXProgObj->ProgFile() : QCoreApplication::applicationFilePath();
    const QFileInfo info(prog);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".INI");
}

} // namespace

TQXSchule::TQXSchule()
{
    datafile = defaultDatafile();
    // School year and half-year start from today's date until LoadData reads stored ones.
    const TDateTime today = DateTimeValue::fromDate(Clock::today());
    Schuljahr = Qxdate::SchoolYearStr(today, QStringLiteral("/"));
    Halbjahr = Qxdate::SchoolHalfYear(today);
}

void TQXSchule::reset()
{
    // Assigning a fresh object would also reset datafile to the file beside the program, so the
    // current file is kept and put back.
    const QString file = datafile;
    *this = TQXSchule();
    datafile = file;
}

void TQXSchule::Clear()
{
    // Only these texts and the fields reached through kYearDates and kSleKeys are cleared; every
    // other field keeps its value, which is why LoadData calls reset first.
    for (QString* field : {&schulname1, &schulname2, &schulname3, &ort, &ortsteil, &plz, &strasse, &Telefon, &fax,
                           &email, &internet, &schultraeger, &Landkreis, &bezirksregierung, &bundesland,
                           &schulformen, &schulnummer, &Unfallverband, &UnfallverbandMitgliedsNr, &KontoInhaber,
                           &KontoNr, &KontoBLZ, &KontoBank, &LeitungName, &LeitungUnterschrift})
        field->clear();
    const TDateTime today = DateTimeValue::fromDate(Clock::today());
    Schuljahr = Qxdate::SchoolYearStr(today, QStringLiteral("/"));
    Halbjahr = Qxdate::SchoolHalfYear(today);
    for (const DateKey& k : kYearDates)
        this->*k.field = 0;
    for (const SchulKey& k : kSleKeys)
        this->*k.text = QString();
}

void TQXSchule::LoadData(const QString& ASchuljahr)
{
    // Nothing of the database read before may survive, also where the file says nothing.
    reset();
    Clear();
    const IniFile ini(datafile);
    const auto read = [&ini](const QString& section, const SchulKey& k) {
        // A missing key takes the table's INI default; postal values turn each stored '#' back
        // into a line break, so "Str. 1#12345 Ort" becomes two lines.
        const QString value = ini.ReadString(section, QLatin1String(k.key), QLatin1String(k.iniDefault));
        return k.kind == Kind::Postal ? QString(value).replace(QLatin1Char('#'), QLatin1Char('\n')) : value;
    };
    for (const SchulKey& k : kSchuleKeys)
        assign(*this, k, read(Schule, k));
    // A missing key keeps today's year and half-year from reset; a non-empty ASchuljahr then wins,
    // and because the year section is chosen afterwards it decides which TERMINE_SJ section is
    // read.
    Schuljahr = ini.ReadString(Schule, QStringLiteral("Schuljahr"), Schuljahr);
    Halbjahr = ini.ReadInteger(Schule, QStringLiteral("Halbjahr"), Halbjahr);
    if (!ASchuljahr.isEmpty())
        Schuljahr = ASchuljahr;

    const QString year = termineSection(Schuljahr);
    for (const DateKey& k : kYearDates)
        this->*k.field = readDate(ini, year, QLatin1String(k.key), 0);
    for (const SchulKey& k : kYearTexts)
        assign(*this, k, read(year, k));

    // The code relies on kYearDates holding half-year 1's four dates first and half-year 2's next
    // four; Halbjahr 1 uses entries 0 to 3, any other value, including 3, uses entries 4 to 7.
    const DateKey* const halfYear = Halbjahr == 1 ? kYearDates : kYearDates + 4;
    for (int i = 0; i < 4; ++i) {
        // The current half-year's dates default to the same dates of the school year.
        const TDateTime yearDate = this->*halfYear[i].field;
        // Entry i of kHalfYearDates is paired by position with entry i of the chosen year block,
        // which supplies its default.
        this->*kHalfYearDates[i].field = readDate(ini, Termine, QLatin1String(kHalfYearDates[i].key), yearDate);
    }

    for (const SchulKey& k : kSleKeys)
        assign(*this, k, read(Sle, k));
    for (const GradeKey& k : kZeugnisKeys)
        assignGrade(k, ini.ReadString(Zeugnis, QLatin1String(k.key), QString::number(k.defaultValue)));
    // Runs last so the date format follows the bundesland just read.
    applyDefaultDateFormat();
}

bool TQXSchule::SaveData()
{
    // Without a file name nothing is written and the save fails.
    if (datafile.isEmpty())
        return false;
    const QString folder = QFileInfo(datafile).absolutePath();
    ForceDir(folder);
    // ForceDir's own outcome is not checked; whether the folder exists afterwards decides.
    if (!QFileInfo(folder).isDir())
        return false;

    IniFile ini(datafile);
    const auto write = [this, &ini](const QString& section, const SchulKey& k) {
        QString value = valueText(*this, k);
        if (k.kind == Kind::Postal)
            value.replace(QStringLiteral("\r\n"), QStringLiteral("#")).replace(QLatin1Char('\n'), QLatin1Char('#'));
        ini.WriteString(section, QLatin1String(k.key), value);
    };
    for (const SchulKey& k : kSchuleKeys)
        write(Schule, k);
    ini.WriteString(Schule, QStringLiteral("Schuljahr"), Schuljahr);
    ini.WriteInteger(Schule, QStringLiteral("Halbjahr"), Halbjahr);

    for (const DateKey& k : kHalfYearDates)
        ini.WriteString(Termine, QLatin1String(k.key), dateText(this->*k.field));
    const QString year = termineSection(Schuljahr);
    for (const DateKey& k : kYearDates)
        ini.WriteString(year, QLatin1String(k.key), dateText(this->*k.field));
    for (const SchulKey& k : kYearTexts)
        write(year, k);

    for (const SchulKey& k : kSleKeys)
        write(Sle, k);
    for (const GradeKey& k : kZeugnisKeys)
        ini.WriteString(Zeugnis, QLatin1String(k.key), gradeText(k));
    // SaveData's result is the result of UpdateFile.
    return ini.UpdateFile();
}

void TQXSchule::applyDefaultDateFormat() const
{
    // Only the code "MV" gets day and month without leading zeros; every other code, including an
    // empty one, gets the two-digit form.
    Qxdate::setDefaultDateFormat(bundesland == QLatin1String("MV") ? QStringLiteral("d.m.yyyy")
                                                                   : QStringLiteral("dd.mm.yyyy"));
}

int TQXSchule::StufenToSrings(QStringList& AStrings) const
{
    AStrings.clear();
    // StufeVon above StufeBis gives an empty list and 0; the defaults 1 to 13 give 13 entries.
    for (int stufe = StufeVon; stufe <= StufeBis; ++stufe)
        AStrings.append(QString::number(stufe));
    return static_cast<int>(AStrings.size());
}

void QXSchuleInitialization()
{
    // Each object is created only while null, so repeated calls keep the existing records.
    if (!QXSchuleObj)
        QXSchuleObj = new TQXSchule;
    if (!QXSchuelerObj)
        QXSchuelerObj = new TQXSchueler;
}

void QXSchuleFinalization()
{
    // Deleting null does nothing, and the reset pointers let initialization run again.
    delete QXSchuleObj;
    QXSchuleObj = nullptr;
    delete QXSchuelerObj;
    QXSchuelerObj = nullptr;
}
