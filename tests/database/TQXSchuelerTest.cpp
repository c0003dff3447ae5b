/*
 * Tests the pupil record TQXSchueler, above all GetFieldText, which turns a field name into the
 * text for that field. It also covers Clear, the sample pupil, reading training fields through a
 * temporary file, and code lists looked up in the data store. The fixture fixes today as 15 March
 * 2024 and the school year as 2023/2024, and sets an English default locale, so German month names
 * and decimal commas cannot come from the machine. The field cases run from one table, each on a
 * fresh record changed by its optional prepare function.
 */
#include <gtest/gtest.h>

#include "database/TQXSchueler.h"
#include "database/TQXSchule.h"
#include "frame/Qxdate.h"
#include "frame/StoreFixture.h"
#include "platform/system/Clock.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <functional>

namespace {

// A date at midnight as TDateTime, the form the record's date fields hold.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// Today is 15 March 2024 (school year 2023/2024) and the machine speaks English, so nothing may
// depend on its locale.
class SchuelerTest : public ProgFixture {
protected:
    // The base fixture is set up first; the fixed clock is set before Qxdate::initialize and the
    // school object are set up, so whatever they read of today is 15 March 2024.
    void SetUp() override
    {
        ProgFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Qxdate::initialize();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QXSchuleInitialization();
        QXSchuleObj->Schuljahr = QStringLiteral("2023/2024");
    }
    // Reverse of SetUp: the school object goes first, then the default locale and the clock are
    // restored, and the base fixture is torn down last.
    void TearDown() override
    {
        QXSchuleFinalization();
        QLocale::setDefault(QLocale::system());
        Clock::reset();
        ProgFixture::TearDown();
    }
};

void withAddress(TQXSchueler& s)
{
    s.Vorname = QStringLiteral("Manfred");
    s.Name = QStringLiteral("Mustermann");
    s.Strasse = QStringLiteral("Musterweg 1");
    s.PLZ = QStringLiteral("12345");
    s.Ort = QStringLiteral("Musterstadt");
}

// EB2 is the male guardian with the pupil's surname, while EB1's surname is chosen per case, so
// both the same-surname and the different-surname forms can be produced.
void withGuardians(TQXSchueler& s, const QString& eb1Name)
{
    withAddress(s);
    s.EB2Anrede = QStringLiteral("Herr");
    s.EB2Vorname = QStringLiteral("Max");
    s.EB2Name = QStringLiteral("Mustermann");
    s.EB1Anrede = QStringLiteral("Frau");
    s.EB1Vorname = QStringLiteral("Eva");
    s.EB1Name = eb1Name;
}

// An empty prepare leaves the record as constructed. old is the text passed in as the current
// value, and its default alt shows which cases return it unchanged: an unknown name, a name in the
// wrong case, a flag that is off, or no school entry year or date.
struct Case {
    const char* what;
    std::function<void(TQXSchueler&)> prepare;
    const char* field;
    const char* expected;
    const char* old = "alt";
};

// Worked values: Beitrag holds ten-thousandths, so 125000 prints as 12,5, 1200000 as 120 and 12345
// as 1,2345, while a negative amount prints nothing. Ankommzeit is a fraction of a day, so 7.75/24
// gives 7:45. With today 15 March 2024, a birthday of 15 March 2014 gives 10 Jahre and 16 March
// 2014 gives 9. A date of day 0 prints empty, but its parts give 30 December 1899.
const Case kCases[] = {
    // The record as created.
    {"created: Name", {}, "Name", ""},
    {"created: Geschlecht", {}, "Geschlecht", "m"},
    {"created: lower-case m is female", {}, "DerDieSchuelerIn", "Die Schülerin"},
    {"created: derdie", {}, "derdieSchuelerIn", "die Schülerin"},
    {"created: AnredeEB", {}, "AnredeEB", "Sehr geehrte Erziehungsberechtigte"},
    {"created: PostanschriftEB", {}, "PostanschriftEB", "An die Erziehungsberechtigten von\n "},
    {"created: SNR", {}, "SNR", ""},
    {"created: Alter", {}, "Alter", " Jahre"},
    {"created: Alter_KZ", {}, "Alter_KZ", ""},
    {"unknown name keeps the old text", {}, "Unbekannt", "alt"},
    {"a name is compared with its case", [](TQXSchueler& s) { s.Name = "Meier"; }, "name", "alt"},
    {"flag off keeps the old text", {}, "Nichtschwimmer", "alt"},
    // After Clear.
    {"Clear: SNR", [](TQXSchueler& s) { s.Clear(); }, "SNR", "-1"},
    {"Clear: Zugangdatum", [](TQXSchueler& s) { s.Clear(); }, "Zugangdatum", "15.03.2024"},
    {"Clear: Geschlecht", [](TQXSchueler& s) { s.Clear(); }, "DerDieSchuelerIn", "Der Schüler"},
    // Numbers.
    {"SNR from ID", [](TQXSchueler& s) { s.ID = 7; s.SNR = -1; }, "SNR", "7"},
    {"SNR over ID", [](TQXSchueler& s) { s.ID = 7; s.SNR = 12; }, "SNR", "12"},
    {"ID 0", {}, "ID", "0"},
    {"Stufe 0", {}, "Stufe", ""},
    // Dates of day 0: the parts are formatted, the date is empty.
    {"day 0: Geburtsdatum", {}, "Geburtsdatum", ""},
    {"day 0: Geburtsjahr", {}, "Geburtsjahr", "1899"},
    {"day 0: Geburtsmonat", {}, "Geburtsmonat", "12"},
    {"day 0: GeburtsdatumMMMM", {}, "GeburtsdatumMMMM", "Dezember"},
    {"day 0: GeburtsdatumT", {}, "GeburtsdatumT", "30"},
    {"day 0: Geburtsdatum_3J", {}, "Geburtsdatum_3J", ""},
    {"day 0: ZugangHJ", {}, "ZugangHJ", "."},
    {"Geburtsdatum", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 3, 5); }, "Geburtsdatum", "05.03.2014"},
    {"Geburtsdatum_5J", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 3, 5); }, "Geburtsdatum_5J", "05.03.2019"},
    // Age on and before the birthday.
    {"Alter on the birthday", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 3, 15); }, "Alter", "10 Jahre"},
    {"Alter the day before", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 3, 16); }, "Alter", "9 Jahre"},
    {"Alter_0103", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 3, 2); }, "Alter_0103", "9"},
    {"Alter_0110", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 3, 16); }, "Alter_0110", "10"},
    {"AlterImKalenderjahr", [](TQXSchueler& s) { s.Geburtsdatum = day(2014, 12, 31); }, "AlterImKalenderjahr", "10"},
    // School career.
    {"Einschuljahr from the date", [](TQXSchueler& s) { s.Einschuldatum = day(2020, 8, 20); }, "Einschuljahr", "2020"},
    {"Schulbesuchsjahr from the year", [](TQXSchueler& s) { s.Einschuljahr = 2021; }, "Schulbesuchsjahr", "3"},
    {"Schulbesuchsjahr from the date", [](TQXSchueler& s) { s.Einschuldatum = day(2020, 8, 20); }, "Schulbesuchsjahr", "4"},
    {"Schulbesuchsjahr without both", {}, "Schulbesuchsjahr", "alt"},
    {"ZugangHJ", [](TQXSchueler& s) { s.Zugangdatum = day(2023, 9, 1); }, "ZugangHJ", "1."},
    {"ZugangSJ", [](TQXSchueler& s) { s.Zugangdatum = day(2023, 9, 1); }, "ZugangSJ", "2023/2024"},
    // Names.
    {"Vorname1", [](TQXSchueler& s) { s.Vorname = "Anna Lena"; }, "Vorname1", "Anna"},
    {"NameVN", [](TQXSchueler& s) { s.Name = "Meier"; s.Vorname = "Anna"; }, "NameVN", "Meier, A."},
    {"NameVN without given name", [](TQXSchueler& s) { s.Name = "Meier"; }, "NameVN", "Meier, ."},
    {"NameVorname", [](TQXSchueler& s) { s.Name = "Meier"; s.Vorname = "Anna"; }, "NameVorname", "Meier, Anna"},
    // Guardians.
    {"PostanschriftEB of age", [](TQXSchueler& s) { withGuardians(s, "Schmidt"); s.MVJ = true; }, "PostanschriftEB",
     "Manfred Mustermann\nMusterweg 1\n12345 Musterstadt"},
    {"PostanschriftEB without guardians", withAddress, "PostanschriftEB",
     "An die Erziehungsberechtigten von\nManfred Mustermann\nMusterweg 1\n12345 Musterstadt"},
    {"PostanschriftEB same surname", [](TQXSchueler& s) { withGuardians(s, "Mustermann"); }, "PostanschriftEB",
     "Max und Eva Mustermann\nMusterweg 1\n12345 Musterstadt"},
    {"PostanschriftEB other surnames", [](TQXSchueler& s) { withGuardians(s, "Schmidt"); }, "PostanschriftEB",
     "Max Mustermann und Eva Schmidt\nMusterweg 1\n12345 Musterstadt"},
    {"AnredeEB of age, male", [](TQXSchueler& s) { withAddress(s); s.MVJ = true; s.Geschlecht = "M"; }, "AnredeEB",
     "Sehr geehrter Herr Mustermann"},
    {"AnredeEB of age, female", [](TQXSchueler& s) { withAddress(s); s.MVJ = true; }, "AnredeEB",
     "Sehr geehrte Frau Mustermann"},
    {"AnredeEB both", [](TQXSchueler& s) { withGuardians(s, "Schmidt"); }, "AnredeEB",
     "Sehr geehrter Herr Mustermann,\nsehr geehrte Frau Schmidt"},
    {"AnredeEB first only, no salutation", [](TQXSchueler& s) { s.EB1Name = "Schmidt"; }, "AnredeEB",
     "Sehr geehrte(r) Frau/Herr Schmidt"},
    {"NameVornameEB other surnames", [](TQXSchueler& s) { withGuardians(s, "Schmidt"); }, "NameVornameEB",
     "Mustermann, Max und Schmidt, Eva"},
    {"NameVornameEB same surname", [](TQXSchueler& s) { withGuardians(s, "Mustermann"); }, "NameVornameEB",
     "Mustermann, Max und Eva"},
    {"EB with the first guardian only",
     [](TQXSchueler& s) { s.EB1Anrede = "Frau"; s.EB1Name = "Schmidt"; }, "EB", "Frau Schmidt"},
    {"EB both", [](TQXSchueler& s) { withGuardians(s, "Schmidt"); }, "EB", "Frau Eva Schmidt u. Herr Max Mustermann"},
    {"EB2Art", [](TQXSchueler& s) { s.EB2Kategorie = "Vater"; }, "EB2Art", "Vater"},
    {"Anschrift", withAddress, "Anschrift", "Musterweg 1, 12345 Musterstadt"},
    {"Postanschrift", withAddress, "Postanschrift", "Manfred Mustermann\nMusterweg 1\n12345 Musterstadt"},
    {"AnschriftTelefonEB_1Z", [](TQXSchueler& s) { withAddress(s); s.Telefon = "0123"; }, "AnschriftTelefonEB_1Z",
     "Musterweg 1, 12345 Musterstadt, Tel. 0123"},
    {"Telefon joined", [](TQXSchueler& s) { s.Telefon = "1"; s.Telefon3 = "3"; }, "Telefon", "1, 3"},
    // Code lists.
    {"AG2", [](TQXSchueler& s) { s.AG = "A1,B2,C3"; }, "AG2", "B2"},
    {"AG5", [](TQXSchueler& s) { s.AG = "A1,B2,C3"; }, "AG5", ""},
    {"FS1", [](TQXSchueler& s) { s.Fremdsprachen = "EN,FR"; }, "FS1", "EN"},
    {"AG_BZ without a store gives the codes", [](TQXSchueler& s) { s.AG = "A1,B2"; }, "AG_BZ", "A1, B2"},
    // Flags.
    {"MVJ", [](TQXSchueler& s) { s.MVJ = true; }, "MVJ", "X"},
    {"Impfnachweis_X", [](TQXSchueler& s) { s.Impfnachweis = true; }, "Impfnachweis_X", "X"},
    {"Mittagessen_X off", {}, "Mittagessen_X", ""},
    {"NichtVersetzt", [](TQXSchueler& s) { s.NV = true; }, "NichtVersetzt", "NV"},
    {"Fahrschüler", [](TQXSchueler& s) { s.Fahrschueler = true; }, "Fahrschüler", "Fahrschüler"},
    {"ZInfo", [](TQXSchueler& s) { s.Fahrschueler = s.Nichtschwimmer = true; s.Notfallhinweis = "Allergie"; }, "ZInfo",
     "Fahrschüler, Nichtschwimmer - Allergie"},
    {"ZInfo note only", [](TQXSchueler& s) { s.Notfallhinweis = "Allergie"; }, "ZInfo", "Allergie"},
    // Gender forms in the name.
    {"slash, male", [](TQXSchueler& s) { s.Geschlecht = "M"; }, "Schüler/Schülerin", "Schüler"},
    {"slash, female", [](TQXSchueler& s) { s.Geschlecht = "W"; }, "Schüler/Schülerin", "Schülerin"},
    {"slash, broken umlaut", [](TQXSchueler& s) { s.Geschlecht = "M"; }, "Schï¿½ler/Schï¿½lerin", "Schüler"},
    {"slash, UTF-8 read as Latin-1", {}, "SchÃ¼ler/SchÃ¼lerin", "Schülerin"},
    // Money and times, whatever the machine's locale.
    {"Beitrag with cents", [](TQXSchueler& s) { s.Beitrag = 125000; }, "Beitrag", "12,5"},
    {"Beitrag whole", [](TQXSchueler& s) { s.Beitrag = 1200000; }, "Beitrag", "120"},
    {"Beitrag four places", [](TQXSchueler& s) { s.Beitrag = 12345; }, "Beitrag", "1,2345"},
    {"Beitrag negative", [](TQXSchueler& s) { s.Beitrag = -5; }, "Beitrag", ""},
    {"Ankommzeit", [](TQXSchueler& s) { s.Ankommzeit = 7.75 / 24; }, "Ankommzeit", "7:45"},
    {"Abholzeit none", {}, "Abholzeit", ""},
};

// The third argument, \n here, appears between the lines of the multi-line expected texts. Further
// traces: Einschuljahr 2021 in school year 2023/2024 gives Schulbesuchsjahr 3, and an
// Einschuldatum of 20 August 2020 gives 4. From A1,B2,C3, AG2 is B2 and AG5 is empty.
TEST_F(SchuelerTest, FieldTexts)
{
    for (const Case& c : kCases) {
        // A new record reports Geschlecht as m, yet that lower-case m yields the female forms;
        // after Clear the forms are male, and an upper-case M also gives the male forms.
        TQXSchueler s;
        if (c.prepare)
            c.prepare(s);
        EXPECT_EQ(s.GetFieldText(QString::fromUtf8(c.field), QString::fromUtf8(c.old), QStringLiteral("\n")),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
}

// Clear empties Name and sets Beitrag to 0 but keeps Profil, Einschuljahr and AuFoe; the field
// table shows it also sets SNR to -1 and Zugangdatum to today. SetMusterdaten then fills in the
// fixed sample pupil.
TEST_F(SchuelerTest, ClearKeepsItsFieldsAndSampleDataIsTheSamplePupil)
{
    TQXSchueler s;
    s.Profil = QStringLiteral("MINT");
    s.Einschuljahr = 2020;
    s.AuFoe = 3;
    s.Name = QStringLiteral("Meier");
    s.Beitrag = 10;
    s.Clear();
    EXPECT_EQ(s.Profil, QStringLiteral("MINT"));
    EXPECT_EQ(s.Einschuljahr, 2020);
    EXPECT_EQ(s.AuFoe, 3);
    EXPECT_TRUE(s.Name.isEmpty());
    EXPECT_EQ(s.Beitrag, 0);

    s.SetMusterdaten();
    EXPECT_EQ(s.GetFieldText(QStringLiteral("NameVorname"), {}, {}), QStringLiteral("Mustermann, Manfred"));
    EXPECT_EQ(s.GetFieldText(QStringLiteral("Geburtsdatum"), {}, {}), QStringLiteral("10.02.2011"));
    EXPECT_TRUE(s.EMail.endsWith(QStringLiteral("@example.org")));
    EXPECT_EQ(s.SNR, 9999);
    EXPECT_EQ(s.Klasse, QStringLiteral("3a"));
}

TEST_F(SchuelerTest, LernfelderAreReadFromTheProgramsOwnTemporaryFolder)
{
    // GetLernfelder uses the AusbildungsberufKZ of the global pupil object, so the training code
    // is set there. lines starts with a stale entry to show that the call empties it.
    QXSchuelerObj->AusbildungsberufKZ = QStringLiteral("KFZ");
    QStringList lines{QStringLiteral("stale")};
    // Without the program's temporary folder the call fails and leaves lines empty, even though
    // the text holds a matching section.
    QXProgObj->DeleteProgTempDir();
    EXPECT_FALSE(QXSchuelerObj->GetLernfelder(lines, QStringLiteral("[Ausbildung-KFZ]\nLF1=Motor\n")))
        << "no temporary folder of the program";
    EXPECT_TRUE(lines.isEmpty());

    ASSERT_TRUE(QXProgObj->CreateProgTempDir());
    const QString text = QStringLiteral("[Ausbildung-BUERO]\nLF1=Post\n[Ausbildung-KFZ]\nLF1=Motor\nLF2=Getriebe\n");
    // Only the [Ausbildung-KFZ] section, matching AusbildungsberufKZ, is read, and its key=value
    // lines come back as they stand and in order; the BUERO section before it is skipped.
    ASSERT_TRUE(QXSchuelerObj->GetLernfelder(lines, text));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("LF1=Motor"), QStringLiteral("LF2=Getriebe")}));
    // The text handed in is left behind as JWD_Lernfelder.ini in the program's temporary folder.
    EXPECT_TRUE(QFile::exists(QXProgObj->TMPDir + "/JWD_Lernfelder.ini"));
}

// StoreFixture supplies store(), the data store in which the code lists are looked up.
class SchuelerStoreTest : public StoreFixture {};

TEST_F(SchuelerStoreTest, CodeListsAndSelectionTextsComeFromTheStore)
{
    // Each import takes code=text lines and a list name; the 40 is passed as it stands.
    store().AuswahldatenImportFromStringList({QStringLiteral("A1=Chor"), QStringLiteral("B2=Theater")},
                                             QStringLiteral("AG"), 40);
    store().AuswahldatenImportFromStringList({QStringLiteral("KFZ=Mechatroniker/Mechatronikerin")},
                                             QStringLiteral("BERUF"), 40);
    TQXSchueler s;
    s.AG = QStringLiteral("A1,X9,B2");
    s.AusbildungsberufKZ = QStringLiteral("KFZ");
    // Known codes are replaced by their texts while the unknown X9 stays a code, all in the
    // original order and joined with a comma and a space.
    EXPECT_EQ(s.GetFieldText(QStringLiteral("AG_BZ"), {}, {}), QStringLiteral("Chor, X9, Theater"));
    EXPECT_EQ(s.GetFieldText(QStringLiteral("Bildungsgang"), {}, {}), QStringLiteral("Mechatroniker/Mechatronikerin"));
    // Ausbildungsberuf splits the stored text at the slash by gender: w gives the part after it
    // and m the part before, while Bildungsgang above gives the whole text.
    s.Geschlecht = QStringLiteral("w");
    EXPECT_EQ(s.GetFieldText(QStringLiteral("Ausbildungsberuf"), {}, {}), QStringLiteral("Mechatronikerin"));
    s.Geschlecht = QStringLiteral("m");
    EXPECT_EQ(s.GetFieldText(QStringLiteral("Ausbildungsberuf"), {}, {}), QStringLiteral("Mechatroniker"));

    store().AuswahldatenImportFromStringList({QStringLiteral("HSA=Hauptschulabschluss")}, QStringLiteral("ABSCHLUSS"), 40);
    EXPECT_EQ(GetAbschlussBezeichnung(QStringLiteral("HSA")), QStringLiteral("Hauptschulabschluss"));
    // A code missing from the ABSCHLUSS list comes back as the code itself.
    EXPECT_EQ(GetAbschlussBezeichnung(QStringLiteral("XYZ")), QStringLiteral("XYZ"));
}

} // namespace
