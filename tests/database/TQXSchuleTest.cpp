/*
 * Checks how the school record reads and writes its settings: the [SCHULE] section and the
 * per-year TERMINE_SJ sections of an INI file, the user-key store and an XML file. It also checks
 * the record's field-text lookup and some free helper functions. Each fixture test pins today to
 * 15 March 2024 before the date and certificate globals are set up, because a record loaded
 * without stored values takes school year 2023/2024 and half-year 2 from that day. LoadData
 * changes Qxdate's default date format and the grade format held in QXZeugnisnotenObj, so tests
 * check those globals after each load and TearDown re-initializes the date format.
 */
#include <gtest/gtest.h>

#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "database/TQXZeugnis.h"
#include "database/TQXZeugnisnoten.h"
#include "frame/ProgFixture.h"
#include "frame/Qxdate.h"
#include "platform/system/AnsiText.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "support/TempDir.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>

namespace {

// Turns a calendar date into the TDateTime form the record's date fields hold, so expected dates
// compare with ==.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// A fixed today (a day of the second half-year 2023/2024), the settings store in a temporary
// folder and the date format restored afterwards.
class SchuleTest : public ProgFixture {
protected:
    // The clock is fixed before Qxdate and the certificate globals are initialized, so any value
    // they take from today is the pinned day rather than the machine's date.
    void SetUp() override
    {
        ProgFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Qxdate::initialize();
        QXZeugnisInitialization();
    }
    // Runs the set-up steps in reverse; Qxdate::initialize is called again to undo a date format
    // that a LoadData in the test switched to.
    void TearDown() override
    {
        QXZeugnisFinalization();
        Qxdate::initialize();
        Clock::reset();
        ProgFixture::TearDown();
    }

    // Holds the files a test writes: dir.write creates a file, subfolders included, with the given
    // bytes and returns its path, while dir.file only names a path that may not exist.
    TempDir dir;
};

// Only ZEITBUCH and INTERNET sections exist, so every school field falls back: school year and
// half-year come from the pinned 15 March 2024, the grade format becomes 1 and the certificate
// issue date stays 0.
TEST_F(SchuleTest, FileWithoutSchoolSectionsGivesTheDefaults)
{
    TQXSchule s;
    s.datafile = dir.write(QStringLiteral("schule.ini"), "[ZEITBUCH]\r\nBezeichnung=Chronik\r\n[INTERNET]\r\nHTTP=www\r\n");
    s.LoadData();
    EXPECT_EQ(s.schulname1, QStringLiteral("Schulzentrum Musterhausen"));
    EXPECT_EQ(s.schulname2, QStringLiteral("Grundschule"));
    EXPECT_EQ(s.plz, QStringLiteral("0000"));
    EXPECT_EQ(s.ort, QStringLiteral("Musterhausen"));
    EXPECT_EQ(s.bundesland, QStringLiteral("NI"));
    EXPECT_EQ(s.schulformen, QStringLiteral("GS"));
    EXPECT_EQ(s.StufeVon, 1);
    EXPECT_EQ(s.StufeBis, 13);
    EXPECT_EQ(s.Gruppenbezeichnung, QStringLiteral("Klasse"));
    EXPECT_EQ(s.Schuljahr, QStringLiteral("2023/2024"));
    EXPECT_EQ(s.Halbjahr, 2);
    // The grade format lives on the QXZeugnisnotenObj global, not on the record, yet LoadData sets
    // it.
    EXPECT_EQ(QXZeugnisnotenObj->DNotenFormat, 1);
    EXPECT_EQ(s.DatZeugnisausgabe, 0.0);
    EXPECT_EQ(Qxdate::DefaultDateFormat(), QStringLiteral("dd.mm.yyyy"));
}

// The file starts with ZEITBUCH and TERMINE_SJ2022 sections that the record does not own; SaveData
// must write its own sections and leave both of these untouched.
TEST_F(SchuleTest, SaveAndLoadKeepEveryFieldAndTheOtherSections)
{
    const QString file = dir.write(QStringLiteral("schule.ini"),
                                   "[ZEITBUCH]\r\nBezeichnung=Chronik\r\n[TERMINE_SJ2022]\r\nEinschulung=01.09.2022\r\n");
    TQXSchule s;
    s.datafile = file;
    s.schulname1 = QStringLiteral("Grundschule Süd & Nord");
    s.KontoIBAN = QStringLiteral("DE02 1203 0000 0000 2020 51");
    s.StufeVon = 5;
    s.BriefkopfArt = 2;
    s.BriefPostanschrift = QStringLiteral("Grundschule Süd\nPostfach 12#34\nMusterhausen");
    s.Schuljahr = QStringLiteral("2023/2024");
    s.Halbjahr = 1;
    s.DatEinschulung = day(2023, 8, 26);
    s.DatZeugnisAusgabeHJ1 = day(2024, 1, 31);
    s.DatZeugnisausgabe = day(2024, 2, 1);
    s.Elternsprechtag = QStringLiteral("nach Absprache");
    s.SLESchuleGY = QStringLiteral("Gymnasium am Wall");
    // The global grade format is set before saving and cleared right after, so the later check
    // proves LoadData read it back from the file instead of finding it still in memory.
    QXZeugnisnotenObj->DNotenFormat = 2;
    ASSERT_TRUE(s.SaveData());
    QXZeugnisnotenObj->DNotenFormat = 0;

    // Dates are stored in one fixed form, whatever the machine.
    const IniFile ini(file);
    // Year dates go to TERMINE_SJ plus the first year of Schuljahr, so 2023/2024 gives section
    // TERMINE_SJ2023.
    EXPECT_EQ(ini.ReadString(QStringLiteral("TERMINE_SJ2023"), QStringLiteral("Einschulung"), {}),
              QStringLiteral("26.08.2023"));
    // Line breaks of the postal address are stored as "#", and a "#" already in the text is
    // written unchanged; that is why the reload below cannot tell the two apart.
    EXPECT_EQ(ini.ReadString(QStringLiteral("SCHULE"), QStringLiteral("BriefPostanschrift"), {}),
              QStringLiteral("Grundschule Süd#Postfach 12#34#Musterhausen"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZEITBUCH"), QStringLiteral("Bezeichnung"), {}), QStringLiteral("Chronik"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TERMINE_SJ2022"), QStringLiteral("Einschulung"), {}),
              QStringLiteral("01.09.2022"));

    // A second record on the same file shows the values came from disk, not from the saving
    // object.
    TQXSchule again;
    again.datafile = file;
    again.LoadData();
    EXPECT_EQ(again.schulname1, s.schulname1);
    EXPECT_EQ(again.KontoIBAN, s.KontoIBAN);
    EXPECT_EQ(again.StufeVon, 5);
    EXPECT_EQ(again.BriefkopfArt, 2);
    // A "#" typed inside a line comes back as a line break.
    EXPECT_EQ(again.BriefPostanschrift, QStringLiteral("Grundschule Süd\nPostfach 12\n34\nMusterhausen"));
    EXPECT_EQ(again.DatEinschulung, s.DatEinschulung);
    EXPECT_EQ(again.DatZeugnisausgabe, s.DatZeugnisausgabe);
    EXPECT_EQ(again.Elternsprechtag, s.Elternsprechtag);
    EXPECT_EQ(again.SLESchuleGY, s.SLESchuleGY);
    EXPECT_EQ(QXZeugnisnotenObj->DNotenFormat, 2);

    // Another school year shows its own dates and leaves this one's section alone.
    TQXSchule next;
    next.datafile = file;
    // Passing a school year loads that year's date section; TERMINE_SJ2024 does not exist yet, so
    // its dates are 0.
    next.LoadData(QStringLiteral("2024/2025"));
    EXPECT_EQ(next.Schuljahr, QStringLiteral("2024/2025"));
    EXPECT_EQ(next.DatEinschulung, 0.0);
    next.DatEinschulung = day(2024, 8, 31);
    // Saving writes the TERMINE_SJ2024 section and stores 2024/2025 as the current year, which the
    // argument-less LoadData below then picks up.
    ASSERT_TRUE(next.SaveData());
    // Loading 2023/2024 explicitly still finds the first year's section unchanged.
    again.LoadData(QStringLiteral("2023/2024"));
    EXPECT_EQ(again.DatEinschulung, day(2023, 8, 26));
    again.LoadData();
    EXPECT_EQ(again.Schuljahr, QStringLiteral("2024/2025"));
    EXPECT_EQ(again.DatEinschulung, day(2024, 8, 31));
}

// With half-year 1 the issue date takes ZeugnisausgabeHJ1 and with 2 it takes ZeugnisausgabeHJ2.
// The HJ2 value is written as yyyy-mm-dd and is still read; an unreadable ErsterSchultagHJ2 gives
// 0 instead of failing the load.
TEST_F(SchuleTest, HalfYearDatesDefaultToTheSchoolYearsDates)
{
    for (const int halbjahr : {1, 2}) {
        const QByteArray content = "[SCHULE]\r\nSchuljahr=2023/2024\r\nHalbjahr=" + QByteArray::number(halbjahr)
            + "\r\n[TERMINE_SJ2023]\r\nZeugnisausgabeHJ1=31.01.2024\r\nZeugnisausgabeHJ2=2024-07-03\r\n"
              "ErsterSchultagHJ2=unlesbar\r\n";
        TQXSchule s;
        // Each pass overwrites the same file name, so the second load cannot see the first pass's
        // content.
        s.datafile = dir.write(QStringLiteral("schule.ini"), content);
        s.LoadData();
        EXPECT_EQ(s.DatZeugnisausgabe, halbjahr == 1 ? day(2024, 1, 31) : day(2024, 7, 3)) << halbjahr;
        EXPECT_EQ(s.DatErsterSchultagHJ2, 0.0);
    }
}

// Switching datafile and loading again must reset every field the new file lacks, not keep the
// previous database's values.
TEST_F(SchuleTest, LoadingAnotherDatabaseClearsEveryField)
{
    TQXSchule s;
    s.datafile = dir.write(QStringLiteral("A/schule.ini"),
                           "[SCHULE]\r\nSchulname1=Schule A\r\nKontoIBAN=DE11\r\nKontoBIC=BICA\r\nBundesland=MV\r\n"
                           "BriefkopfZ1=Kopf A\r\n");
    s.LoadData();
    EXPECT_EQ(s.KontoIBAN, QStringLiteral("DE11"));
    // After file A loads, the default date format is d.m.yyyy; GetFieldText uses it, so 5 January
    // 2024 reads "5.1.2024", and a zero date gives an empty string.
    EXPECT_EQ(Qxdate::DefaultDateFormat(), QStringLiteral("d.m.yyyy"));
    EXPECT_EQ(s.GetFieldText(QStringLiteral("DatZeugnisausgabeHJ1"), {}, {}), QString());
    s.DatZeugnisAusgabeHJ1 = day(2024, 1, 5);
    EXPECT_EQ(s.GetFieldText(QStringLiteral("DatZeugnisausgabeHJ1"), {}, {}), QStringLiteral("5.1.2024"));

    // File B has only Schulname1, so the IBAN and letterhead line from A have to be cleared and
    // the date format returns to dd.mm.yyyy.
    s.datafile = dir.write(QStringLiteral("B/schule.ini"), "[SCHULE]\r\nSchulname1=Schule B\r\n");
    s.LoadData();
    EXPECT_EQ(s.schulname1, QStringLiteral("Schule B"));
    EXPECT_TRUE(s.KontoIBAN.isEmpty());
    EXPECT_TRUE(s.BriefkopfZ1.isEmpty());
    EXPECT_EQ(Qxdate::DefaultDateFormat(), QStringLiteral("dd.mm.yyyy"));

    // The user-key fallback of a database without "schule.ini" keeps nothing either.
    s.LoadData();
    s.KontoIBAN = QStringLiteral("DE11");
    s.datafile = dir.file(QStringLiteral("C/schule.ini"));
    // With no file for C, LoadDataReg fills names and address line with placeholders in angle
    // brackets and sets the issue date to the pinned today.
    s.LoadDataReg();
    EXPECT_TRUE(s.KontoIBAN.isEmpty());
    EXPECT_EQ(s.schulname1, QStringLiteral("<Schulname1>"));
    EXPECT_EQ(s.BriefAdresszeile, QStringLiteral("<Adresszeile>"));
    EXPECT_EQ(s.DatZeugnisausgabe, day(2024, 3, 15));
}

// Saves to the user-key store and reads back with a fresh record.
TEST_F(SchuleTest, UserKeyRoundTrip)
{
    TQXSchule s;
    s.schulname1 = QStringLiteral("Grundschule Ost");
    s.schulformen = QStringLiteral("GS,HS");
    s.KontoIBAN = QStringLiteral("DE99");
    s.StufeBis = 4;
    s.DatZeugnisausgabe = day(2024, 7, 3);
    s.SLESchuleRS = QStringLiteral("Realschule");
    QXZeugnisnotenObj->DNotenFormat = 2;
    ASSERT_TRUE(s.SaveDataReg());
    // The grade format is cleared between save and load, so the equality check below shows it came
    // back from the store.
    QXZeugnisnotenObj->DNotenFormat = 0;

    TQXSchule back;
    back.LoadDataReg();
    EXPECT_EQ(back.schulname1, s.schulname1);
    EXPECT_EQ(back.StufeBis, 4);
    EXPECT_EQ(back.DatZeugnisausgabe, s.DatZeugnisausgabe);
    EXPECT_EQ(back.SLESchuleRS, s.SLESchuleRS);
    EXPECT_EQ(QXZeugnisnotenObj->DNotenFormat, 2);
    // Written for other programs, not read back.
    EXPECT_TRUE(back.schulformen.isEmpty());
    EXPECT_TRUE(back.KontoIBAN.isEmpty());
}

// Field names match regardless of letter case and accept several aliases (Schulname, straße,
// KontoNummer, UnterschriftSL). Unknown, empty and dotted names return the caller's old value.
// Composite fields join their parts with the separator given as the third argument and skip empty
// parts: schulname2 is empty, so Postanschrift has four parts. OrtDatum uses the pinned today in
// the default format.
TEST_F(SchuleTest, GetFieldTextTable)
{
    TQXSchule s;
    s.schulname1 = QStringLiteral("Grundschule Süd");
    s.schulname2 = QString();
    s.schulname3 = QStringLiteral("Außenstelle");
    s.strasse = QStringLiteral("Lindenweg 3");
    s.plz = QStringLiteral("12345");
    s.ort = QStringLiteral("Musterhausen");
    s.Telefon = QStringLiteral("0123 456");
    s.email = QStringLiteral("info@gs-sued.de");
    s.schulformen = QStringLiteral("GS,HS,RS");
    s.KontoBIC = QStringLiteral("GENODEF1XXX");
    s.KontoNr = QStringLiteral("4711");
    s.StufeBis = 4;
    // Half-year 3 stands for both halves and prints as "1. und 2.".
    s.Halbjahr = 3;
    s.LeitungUnterschrift = QStringLiteral("Rektorin");
    s.DatEinschulung = day(2023, 8, 26);
    s.SLEDatumEMAusgabe = QStringLiteral("im Mai");

    struct Case {
        const char* name;
        QString expected;
    };
    // A value no field can produce, so a case that falls through to the old value is visible.
    const QString old = QStringLiteral("[alt]");
    const Case cases[] = {
        {"Schulname", QStringLiteral("Grundschule Süd")},
        {"SCHULNAME1", QStringLiteral("Grundschule Süd")},
        {"straße", QStringLiteral("Lindenweg 3")},
        {"PLZOrt", QStringLiteral("12345 Musterhausen")},
        {"StrasseOrt", QStringLiteral("Lindenweg 3, 12345 Musterhausen")},
        {"Schulform1", QStringLiteral("GS")},
        {"Schulformen", QStringLiteral("GS,HS,RS")},
        {"kontobic", QStringLiteral("GENODEF1XXX")},
        {"KontoNummer", QStringLiteral("4711")},
        {"StufeBis", QStringLiteral("4")},
        {"Halbjahr", QStringLiteral("1. und 2.")},
        {"UnterschriftSL", QStringLiteral("Rektorin")},
        {"DatEinschulung", QStringLiteral("26.08.2023")},
        {"DatSLEAusgabe", QString()},
        {"EM_ADatum", QStringLiteral("im Mai")},
        {"OrtDatum", QStringLiteral("Musterhausen, den 15.3.2024")},
        {"BriefAdresszeile", QStringLiteral("Grundschule Süd 12345 Musterhausen")},
        {"Postanschrift", QStringLiteral("Grundschule Süd|Außenstelle|Lindenweg 3|12345 Musterhausen")},
        {"Brief_TelFaxMail", QStringLiteral("Tel. 0123 456|E-Mail info@gs-sued.de")},
        {"Bundesland", QString()},
        {"Unbekannt", old},
        {"", old},
        {"Schule.Schulname", old},
    };
    // Each lookup carries the field name in the failure message, so a broken row is named.
    for (const Case& c : cases)
        EXPECT_EQ(s.GetFieldText(QString::fromUtf8(c.name), old, QStringLiteral("|")), c.expected) << c.name;
    // With an empty old value, an unknown name gives an empty string.
    EXPECT_EQ(s.GetFieldText(QStringLiteral("Unbekannt"), QString(), QStringLiteral("|")), QString());

    s.Halbjahr = 2;
    s.BriefPostanschrift = QStringLiteral("Postfach 1\n12345 Musterhausen");
    EXPECT_EQ(s.GetFieldText(QStringLiteral("Halbjahr"), old, {}), QStringLiteral("2."));
    // The stored postal address comes back as stored, line breaks included.
    EXPECT_EQ(s.GetFieldText(QStringLiteral("BriefPostanschrift"), old, {}), s.BriefPostanschrift);
}

// GetBundeslandName and GetSchulzweigText accept only the exact upper-case codes and give an empty
// string otherwise. GetSchuljahrBeginn reads the year before the slash and gives 0 for other
// forms. Year 2024 with a 2017 birth date or birth year gives 8; a zero date gives 0.
TEST(SchuleFunctions, SmallFunctionsTable)
{
    EXPECT_EQ(GetBundeslandName(QStringLiteral("HH")), QStringLiteral("Hamburg"));
    EXPECT_EQ(GetBundeslandName(QStringLiteral("--")), QStringLiteral("Sonstiges"));
    EXPECT_EQ(GetBundeslandName(QStringLiteral("ni")), QString());
    EXPECT_EQ(GetBundeslandName(QStringLiteral("XX")), QString());
    EXPECT_EQ(GetSchulzweigText(QStringLiteral("FÖS")), QStringLiteral("Förderschulzweig"));
    EXPECT_EQ(GetSchulzweigText(QStringLiteral("OBS")), QStringLiteral("Gymnasialzweig"));
    EXPECT_EQ(GetSchulzweigText(QStringLiteral("gs")), QString());
    EXPECT_EQ(GetSchuljahrBeginn(QStringLiteral("2023/2024")), 2023);
    EXPECT_EQ(GetSchuljahrBeginn(QStringLiteral("SJ23")), 0);
    EXPECT_EQ(GetJahrgangAusDatum(2024, day(2017, 5, 1)), 8);
    EXPECT_EQ(GetJahrgangAusDatum(2024, 0), 0);
    EXPECT_EQ(GetJahrgangAusJahr(2024, 2017), 8);

    struct Case {
        const char* text;
        const char* sex;
        const char* expected;
    };
    const Case cases[] = {
        {"Schüler/Schülerin", "m", "Schüler"},  {"Schüler/Schülerin", "W", "Schülerin"},
        {"Schüler/Schülerin", "", "Schüler/Schülerin"}, {"Kind", "W", ""},
        {"Kind", "M", "Kind"},
    };
    // "m" or "W" picks the first or second part of a slash text in either letter case, and an
    // empty sex keeps the whole text; a text without a slash stays for male and becomes empty for
    // female.
    for (const Case& c : cases)
        EXPECT_EQ(GetGeschlechtVariante(QString::fromUtf8(c.text), QString::fromUtf8(c.sex)), QString::fromUtf8(c.expected))
            << c.text << " " << c.sex;

    TQXSchule s;
    QStringList stufen{QStringLiteral("alt")};
    s.StufeVon = 3;
    s.StufeBis = 5;
    // StufenToSrings replaces the list's old content with one entry per level from StufeVon to
    // StufeBis and returns the count, so 3 to 5 gives three entries; a reversed range empties the
    // list and returns 0.
    EXPECT_EQ(s.StufenToSrings(stufen), 3);
    EXPECT_EQ(stufen, (QStringList{"3", "4", "5"}));
    s.StufeBis = 2;
    EXPECT_EQ(s.StufenToSrings(stufen), 0);
    EXPECT_TRUE(stufen.isEmpty());
}

// SaveDataXML overwrites the existing file, escapes markup characters in values and writes the
// year as a Schuljahr element with SJ and HJ attributes. A fresh record already carries 2023/2024
// and half-year 2; dates left at 0, such as DatErsterSchultag, are not written.
TEST_F(SchuleTest, XmlFileHoldsTheSchoolAndItsYear)
{
    TQXSchule s;
    s.schulname1 = QStringLiteral("Schule <Süd> & \"Nord\"");
    s.bundesland = QStringLiteral("NI");
    s.SLESchuleHS = QStringLiteral("HS Mitte");
    s.DatZeugnisausgabe = day(2024, 7, 3);
    const QString file = dir.write(QStringLiteral("schule.xml"), "alt");
    ASSERT_TRUE(s.SaveDataXML(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<JWD-Schuldaten>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Schulname1>Schule &lt;Süd&gt; &amp; &quot;Nord&quot;</Schulname1>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<SLEStandardschuleHS>HS Mitte</SLEStandardschuleHS>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Schuljahr SJ=\"2023/2024\" HJ=\"2\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<DatumZeugnisausgabe>03.07.2024</DatumZeugnisausgabe>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("DatumErsterSchultag")));
    EXPECT_FALSE(xml.contains(QStringLiteral("alt")));
}

// TQXZeitbuch::LoadData writes the BENUTZER owner address into the global school record, so that
// record must exist; the scope guard finalizes it even when an assertion leaves the test early.
TEST_F(SchuleTest, OwnerAddressOfTheSettingsReplacesTheSchoolsAddress)
{
    QXSchuleInitialization();
    const auto done = qScopeGuard([] { QXSchuleFinalization(); });
    const QString file = dir.write(QStringLiteral("schule.ini"),
                                   AnsiText::encode(QStringLiteral(
                                       "[SCHULE]\r\nSchulname1=Alt\r\nOrt=Altstadt\r\nLandkreis=Kreis Süd\r\n"
                                       "[BENUTZER]\r\nBNName1=Grundschule Musterhausen\r\nBNPLZ=00000\r\n"
                                       "BNOrt=Musterhausen\r\nBNNummer=123\r\n")));
    // The school record loads first, so the checks show the owner values replacing the "Alt" and
    // "Altstadt" it read; schulname2 is emptied while Landkreis keeps its [SCHULE] value.
    QXSchuleObj->datafile = file;
    QXSchuleObj->LoadData();
    TQXZeitbuch settings;
    settings.Datafile = file;
    settings.LoadData();
    EXPECT_EQ(QXSchuleObj->schulname1, QStringLiteral("Grundschule Musterhausen"));
    EXPECT_EQ(QXSchuleObj->plz, QStringLiteral("00000"));
    EXPECT_EQ(QXSchuleObj->ort, QStringLiteral("Musterhausen"));
    EXPECT_EQ(QXSchuleObj->schulnummer, QStringLiteral("123"));
    EXPECT_TRUE(QXSchuleObj->schulname2.isEmpty());
    EXPECT_EQ(QXSchuleObj->Landkreis, QStringLiteral("Kreis Süd"));
}

} // namespace
