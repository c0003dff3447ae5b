/*
 * Checks the certificate record's field-text lookup through a table of field names, each with an
 * optional set-up step, plus Clear, the Versetzungsvermerk hook QXZeugnisTextModules and the grade
 * formatting helpers of TQXZeugnisnoten. The fixture pins today, switches the locale to English
 * and creates the certificate globals and a QXSchuelerObj pupil, whose gender and leaving date
 * GetFieldText reads. TearDown deletes the pupil and clears the hook and locale, so no test sees
 * another's globals.
 */
#include <gtest/gtest.h>

#include "database/TQXSchueler.h"
#include "database/TQXZeugnis.h"
#include "database/TQXZeugnisnoten.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

#include <QLocale>

#include <functional>

namespace {

// Turns a calendar date into the TDateTime form the record's date fields hold.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// Today is 15 March 2024, the second half of 2023/2024; the machine speaks English.
class ZeugnisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Qxdate::initialize();
        // With an English locale, the German month name expected in OrtDatum shows the code does
        // not take it from the locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QXZeugnisInitialization();
        // GetFieldText reads the pupil's gender and leaving date from this global, so it must
        // exist before any case runs.
        QXSchuelerObj = new TQXSchueler;
    }
    void TearDown() override
    {
        delete QXSchuelerObj;
        QXSchuelerObj = nullptr;
        QXZeugnisFinalization();
        // Cleared so a hook that captured a test's local variable is never called by a later test.
        QXZeugnisTextModules = nullptr;
        QLocale::setDefault(QLocale::system());
        Clock::reset();
    }
};

// prepare may be empty, in which case the fresh certificate is used as created.
struct Case {
    const char* what;
    std::function<void(TQXZeugnis&)> prepare;
    const char* field;
    const char* expected;
};

// Sets half-year and level together for the half-year dependent cases.
void term(TQXZeugnis& z, int halbjahr, int stufe)
{
    z.Halbjahr = halbjahr;
    z.Stufe = stufe;
}

// FST adds FSTE and FSTUE and ignores the stored FST, so 2 and 3 give 5. Zero counts print empty
// but keep the plural word, and a negative VSP is printed. Einschuljahr and Zugangdatum match only
// in exact case, Schuljahr in any. NeueStufe is Stufe plus one in the second half-year and "----"
// in the first. Slash names pick the first part in half-year 1 and the second in half-year 2.
// NeuesSchuljahr adds one to both years, and an empty year gives "1/2". Day 0 falls in 1899. Only
// the upper-case code GY is translated.
const Case kCases[] = {
    {"created: school year of today", {}, "Schuljahr", "2023/2024"},
    {"created: term of today", {}, "Halbjahr", "2."},
    {"both terms", [](TQXZeugnis& z) { z.Halbjahr = 3; }, "Halbjahr", "1. und 2."},
    {"one day absent", [](TQXZeugnis& z) { z.FTGE = 1; }, "FTG", "1"},
    {"one day absent: word", [](TQXZeugnis& z) { z.FTGE = 1; }, "TX_FTG", "Tag"},
    {"no day absent", {}, "FTG", ""},
    {"no day absent: word", {}, "TX_FTG", "Tage"},
    {"hours add up", [](TQXZeugnis& z) { z.FSTE = 2; z.FSTUE = 3; z.FST = 99; }, "FST", "5"},
    {"one hour", [](TQXZeugnis& z) { z.FSTUE = 1; }, "TX_FST", "Stunde"},
    {"VSP 0", {}, "VSP", ""},
    {"VSP negative", [](TQXZeugnis& z) { z.VSP = -2; }, "VSP", "-2"},
    {"Einschuljahr exact, also 0", {}, "Einschuljahr", "0"},
    {"Einschuljahr in lower case is unknown", {}, "einschuljahr", "alt"},
    {"Schuljahr in lower case", {}, "schuljahr", "2023/2024"},
    {"Zugangdatum in upper case is unknown", [](TQXZeugnis& z) { z.Zugangdatum = day(2020, 8, 1); }, "ZUGANGDATUM", "alt"},
    {"Zugangdatum", [](TQXZeugnis& z) { z.Zugangdatum = day(2020, 8, 1); }, "Zugangdatum", "01.08.2020"},
    {"second term: NeueStufe", [](TQXZeugnis& z) { term(z, 2, 4); }, "NeueStufe", "5"},
    {"first term: NeueStufe", [](TQXZeugnis& z) { term(z, 1, 4); }, "NeueStufe", "----"},
    {"second term: Halbjahr12", [](TQXZeugnis& z) { term(z, 2, 4); }, "Halbjahr12", "1. und 2."},
    {"second term: slash name", [](TQXZeugnis& z) { term(z, 2, 4); }, "Kind/Kinder", "Kinder"},
    {"first term: slash name", [](TQXZeugnis& z) { term(z, 1, 4); }, "Kind/Kinder/Leute", "Kind"},
    {"second term: three parts", [](TQXZeugnis& z) { term(z, 2, 4); }, "Kind/Kinder/Leute", "Kinder"},
    {"NeuesSchuljahr", [](TQXZeugnis& z) { z.Schuljahr = "2024/2025"; }, "NeuesSchuljahr", "2025/2026"},
    {"NeuesSchuljahr of nothing", [](TQXZeugnis& z) { z.Schuljahr.clear(); }, "NeuesSchuljahr", "1/2"},
    {"HJ1SJ first", [](TQXZeugnis& z) { z.Halbjahr = 1; }, "HJ1SJ", "1. Halbjahr"},
    {"HJ1SJ second", [](TQXZeugnis& z) { z.Halbjahr = 2; }, "HJ1SJ", "Schuljahr"},
    {"#HJ1SJ first", [](TQXZeugnis& z) { z.Halbjahr = 1; }, "#HJ1SJ", "{\\rtf {\\plain 1. Halbjahr/{\\strike Schuljahr} } }"},
    {"#HJ1SJ second", [](TQXZeugnis& z) { z.Halbjahr = 2; }, "#HJ1SJ", "{\\rtf {\\plain {\\strike 1. Halbjahr} /Schuljahr} }"},
    {"Jahr of day 0", {}, "Jahr", "1899"},
    {"OrtDatum", [](TQXZeugnis& z) { z.Ausstellungsort = "Musterstadt"; z.Ausstellungsdatum = day(2024, 7, 3); },
     "OrtDatum", "Musterstadt, den 3. Juli 2024"},
    {"OrtDatum without date", [](TQXZeugnis& z) { z.Ausstellungsort = "Musterstadt"; }, "OrtDatum", "Musterstadt, den "},
    {"UnterschriftSL empty", {}, "UnterschriftSL", "alt"},
    {"Schulartempfehlung GY", [](TQXZeugnis& z) { z.Schulartempfehlung = "GY"; }, "Schulartempfehlung", "Gymnasiums"},
    {"Schulartempfehlung gy stays", [](TQXZeugnis& z) { z.Schulartempfehlung = "gy"; }, "Schulartempfehlung", "gy"},
    {"Text_Abgangsdatum without date", {}, "Text_Abgangsdatum", "alt"},
    // The created pupil's "m" counts as male here, in either letter case.
    {"VS_BE_Z1 first term", [](TQXZeugnis& z) { z.Halbjahr = 1; }, "VS_BE_Z1", "Er ist im Schuljahr 2023/2024"},
    {"VS_BE_Z1 second term", {}, "VS_BE_Z1", "Er ist im kommenden Schuljahr"},
    {"VS_BE_Z2 second term", [](TQXZeugnis& z) { term(z, 2, 3); }, "VS_BE_Z2", "Schüler der Jahrgangsstufe 4."},
    {"Versetzungsvermerk unbound", [](TQXZeugnis& z) { z.VersetzungsvermerkKZ = "A"; }, "Versetzungsvermerk", ""},
};

// Each case gets a fresh certificate, so a set-up step only affects its own row; "alt" comes back
// for unknown names and for fields with nothing to show.
TEST_F(ZeugnisTest, FieldTexts)
{
    for (const Case& c : kCases) {
        TQXZeugnis z;
        if (c.prepare)
            c.prepare(z);
        EXPECT_EQ(z.GetFieldText(QString::fromUtf8(c.field), QStringLiteral("alt"), QStringLiteral("\n")),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
}

// For both half-years the generated rich text must open as many groups as it closes.
TEST_F(ZeugnisTest, RichTextBracesAreBalanced)
{
    for (int halbjahr : {1, 2}) {
        TQXZeugnis z;
        z.Halbjahr = halbjahr;
        const QString rtf = z.GetFieldText(QStringLiteral("#HJ1SJ"), {}, {});
        EXPECT_EQ(rtf.count(QLatin1Char('{')), rtf.count(QLatin1Char('}'))) << halbjahr;
    }
}

// "w" gives the female forms and an unknown letter gives "Er/Sie". In half-year 1, VS_BE_Z2 names
// the class "3a". A leaving date on the pupil fills Text_Abgangsdatum, which otherwise returns the
// old value.
TEST_F(ZeugnisTest, GenderedTextsFollowThePupil)
{
    TQXZeugnis z;
    term(z, 1, 3);
    z.Klasse = QStringLiteral("3a");
    QXSchuelerObj->Geschlecht = QStringLiteral("w");
    EXPECT_EQ(z.GetFieldText(QStringLiteral("VS_BE_Z1"), {}, {}), QStringLiteral("Sie ist im Schuljahr 2023/2024"));
    EXPECT_EQ(z.GetFieldText(QStringLiteral("VS_BE_Z2"), {}, {}), QStringLiteral("Schülerin der Klasse 3a."));
    QXSchuelerObj->Geschlecht = QStringLiteral("X");
    EXPECT_EQ(z.GetFieldText(QStringLiteral("VS_BE_Z1"), {}, {}), QStringLiteral("Er/Sie ist im Schuljahr 2023/2024"));
    QXSchuelerObj->Abgangdatum = day(2024, 7, 3);
    EXPECT_EQ(z.GetFieldText(QStringLiteral("Text_Abgangsdatum"), QStringLiteral("alt"), {}), QStringLiteral("03.07.2024"));
}

// Clear keeps the school fields and SchuelerID but empties pupil data and counters. It sets ZID
// and SNR to -1 and half-year 3 back to 2, the half-year of the pinned day.
TEST_F(ZeugnisTest, ClearResetsTheCardButKeepsTheSchool)
{
    TQXZeugnis z;
    z.Schulname1 = QStringLiteral("GS Süd");
    z.Bundesland = QStringLiteral("NI");
    z.UnterschriftSTL = QStringLiteral("Stellv.");
    z.SchuelerID = 4;
    z.Name = QStringLiteral("Meier");
    z.FTGE = 3;
    z.Ausstellungsdatum = day(2024, 1, 31);
    z.Halbjahr = 3;
    z.Clear();
    EXPECT_EQ(z.Schulname1, QStringLiteral("GS Süd"));
    EXPECT_EQ(z.Bundesland, QStringLiteral("NI"));
    EXPECT_EQ(z.UnterschriftSTL, QStringLiteral("Stellv."));
    EXPECT_EQ(z.SchuelerID, 4);
    EXPECT_TRUE(z.Name.isEmpty());
    EXPECT_EQ(z.FTGE, 0);
    EXPECT_EQ(z.Ausstellungsdatum, 0.0);
    EXPECT_EQ(z.ZID, -1);
    EXPECT_EQ(z.SNR, -1);
    EXPECT_EQ(z.Halbjahr, 2);
}

TEST_F(ZeugnisTest, VersetzungsvermerkAsksTheTextModules)
{
    QString asked;
    // The hook gets the whole code string unchanged and its return value becomes the field text;
    // the lower-case field name still matches.
    QXZeugnisTextModules = [&asked](const QString& codes) {
        asked = codes;
        return QStringLiteral("versetzt");
    };
    TQXZeugnis z;
    z.VersetzungsvermerkKZ = QStringLiteral("A+X+B");
    EXPECT_EQ(z.GetFieldText(QStringLiteral("versetzungsvermerk"), {}, {}), QStringLiteral("versetzt"));
    EXPECT_EQ(asked, QStringLiteral("A+X+B"));
}

// Method 0 rounds and 1 cuts; -1 for places or method takes DNotenFormat (2 places) and
// DNotenBerechnungsmethode (cut) from the object. Output uses a decimal comma. Cutting to 0 places
// leaves "2,". 2.25f is exact and rounds up to "2,3". 1.999 rounded to two places gives "2,00".
TEST_F(ZeugnisTest, FormatDNote)
{
    QXZeugnisnotenObj->DNotenFormat = 2;
    QXZeugnisnotenObj->DNotenBerechnungsmethode = 1;
    const struct {
        float note;
        int stellen;
        int methode;
        const char* expected;
    } cases[] = {
        {2.26f, 1, 0, "2,3"},
        {2.26f, 1, 1, "2,2"},
        {2.3f, 1, 1, "2,2"}, // its 32-bit value lies just below 2.3
        {2.3f, 1, 0, "2,3"},
        {2.25f, 1, 0, "2,3"},
        {2.0f, 0, 1, "2,"},
        {2.0f, 0, 0, "2"},
        {2.5f, 3, 1, "2,500"},
        {2.26f, -1, -1, "2,25"}, // the fields: two places, cut
        {2.26f, -1, 0, "2,26"},
        {1.999f, 2, 0, "2,00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QXZeugnisnotenObj->QXFormatDNote(c.note, c.stellen, c.methode), QString::fromUtf8(c.expected))
            << c.note << " " << c.stellen << " " << c.methode;
}

// Each digit becomes its German word and the words are joined by "-", so "10" gives "Eins-Null". A
// comma or point becomes "Komma", surrounding spaces are trimmed, other characters are kept
// without a hyphen ("x7" gives "xSieben") and empty input stays empty.
TEST_F(ZeugnisTest, DNoteInWords)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"2,3", "Zwei-Komma-Drei"},
        {"10", "Eins-Null"},
        {"1.5", "Eins-Komma-Fünf"},
        {" 4 ", "Vier"},
        {"2,", "Zwei-Komma"},
        {"x7", "xSieben"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQXZeugnisnoten::QXDNoteStrInWorten(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace
