/*
 * Tests TrimTBString, which fills placeholders in angle brackets from the current pupil, the
 * school object and the clock, picks one side of slash alternatives by the pupil's sex, and
 * normalises line breaks. The fixture fixes the clock and sets an English default locale, so month
 * and weekday names come out in German only if the code supplies them itself. It then fills the
 * global pupil and school objects, and TearDown undoes these steps in reverse order. Each test
 * edits the pupil or the selection data and compares whole trimmed strings.
 */
#include "TextbausteineFixture.h"

#include "database/TQXSchueler.h"
#include "database/TQXSchule.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

#include <QLocale>

namespace {

// Builds a QString from a UTF-8 literal, so ü, ß and the typographic apostrophe arrive intact.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Today is Monday 15 January 2024 and the machine speaks English, so the names of month and
// weekday must not come from its locale. The pupil is Anna Maria Schulz, grade 9, no birth date.
class TrimTest : public TextbausteineFixture {
protected:
    void SetUp() override
    {
        TextbausteineFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
        Qxdate::initialize();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QXSchuleInitialization();
        TQXSchueler& s = pupil();
        s.Vorname = u("Anna Maria");
        s.Name = u("Schulz");
        s.Geschlecht = u("W");
        s.Stufe = 9;
        // A birth date of zero counts as no date, so both birth placeholders become empty.
        s.Geburtsdatum = 0;
        s.Zugangdatum = DateTimeValue::fromDate(QDate(2019, 8, 1));
        TQXSchule& school = *QXSchuleObj;
        school.schulname1 = u("Gesamtschule");
        school.schulname2 = u("am See");
        school.schulname3 = u("Sekundarstufe I");
        school.DatZeugniskonferenz = DateTimeValue::fromDate(QDate(2024, 1, 22));
    }
    void TearDown() override
    {
        QXSchuleFinalization();
        // Restores the system locale and the real clock, so later tests do not inherit the English
        // locale or the fixed time.
        QLocale::setDefault(QLocale::system());
        Clock::reset();
        TextbausteineFixture::TearDown();
    }

    TQXSchueler& pupil() { return *QXSchuelerObj; }
    // Runs the text through the fixture's store object.
    QString trim(const char* text) { return tb().TrimTBString(u(text)); }
};

// "<Schülervorname1>" yields only the first word of the first name. Texts that begin like RTF or
// WPTools markup come back untouched, "#" included.
TEST_F(TrimTest, PlaceholdersAreFilledFromPupilSchoolAndToday)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<Schülervorname> <Schülername>", "Anna Maria Schulz"},
        {"<Schülervorname1>", "Anna"},
        {"<Schülernames> Zeugnis", "Schulz’ Zeugnis"},
        {"<SchülerGeburtsdatum>|<SchülerGeburtsjahr>", "|"}, // no birth date: no year 1899
        {"<SchülerZugangdatum> <SchülerZugangjahr>", "01.08.2019 2019"},
        {"<SchülerAbgangjahr>", ""},
        {"<SchülerStufe> <SchülerNeueStufe> <NeueStufe>", "9 10 10"},
        {"<Schulname1> <Schulname2>, <Schulname3>", "Gesamtschule am See, Sekundarstufe I"},
        {"<Konferenzdatum> <DatumZeugniskonferenz>", "22.01.2024 22.01.2024"},
        {"<Datum> <Jahr>", "15.01.2024 2024"},
        {"<Tag>, <Monat>", "Montag, Januar"},
        {"<schülername>", "<schülername"}, // other case: an alternative without "/"
        {"{\\rtf1 <Schülername>#", "{\\rtf1 <Schülername>#"},
        {"<!WPTools_Format <Er/Sie>#", "<!WPTools_Format <Er/Sie>#"},
    };
    // The message repeats the trim, so a failure shows the actual output next to the input.
    for (const auto& c : cases)
        EXPECT_EQ(trim(c.text), u(c.expected)) << c.text << " gave " << qPrintable(trim(c.text));
}

// The genitive takes "’" after a final s, x, z or ß in either case, and "s" after anything else.
// An empty name gives just "s".
TEST_F(TrimTest, GenitiveOfFirstAndLastName)
{
    const struct {
        const char* name;
        const char* genitive;
    } cases[] = {
        {"Hans", "Hans’"}, {"Max", "Max’"},   {"Fritz", "Fritz’"}, {"Anna", "Annas"},
        {"HANS", "HANS’"}, {"MAX", "MAX’"},   {"FRITZ", "FRITZ’"}, {"Strauß", "Strauß’"},
        {"", "s"},         {"Jürgen", "Jürgens"},
    };
    // The same name goes into the first and last name, so both genitive placeholders are checked
    // against one expectation.
    for (const auto& c : cases) {
        pupil().Vorname = u(c.name);
        pupil().Name = u(c.name);
        EXPECT_EQ(trim("<Schülervornames>"), u(c.genitive)) << c.name;
        EXPECT_EQ(trim("<Schülernames>"), u(c.genitive)) << c.name;
    }
}

// "M" or "m" picks the part before "/", and any other value, empty included, picks the part after
// it. A "<" with no matching ">" after it stays as text.
TEST_F(TrimTest, AlternativesFollowTheSexOfThePupil)
{
    const struct {
        const char* geschlecht;
        const char* text;
        const char* expected;
    } cases[] = {
        {"M", "<Er/Sie> lobt <Sein/Ihr> Heft.", "Er lobt Sein Heft."},
        {"m", "<Er/Sie>", "Er"},
        {"W", "<Er/Sie> lobt <Sein/Ihr> Heft.", "Sie lobt Ihr Heft."},
        {"", "<Er/Sie>", "Sie"},
        {"x", "<Er/Sie>", "Sie"},
        {"M", "<schülername> bleibt", " bleibt"},
        {"M", "Note < 3 und <Er/Sie> geht", "Note < 3 und Er geht"}, // a lone "<" swallows nothing
        {"W", "Note < 3", "Note < 3"},
        {"W", "a < b <Er/Sie> <Sein/Ihr>", "a < b Sie Ihr"},
        {"M", "a > b <Er/Sie>", "a > b <Er/Sie>"}, // a ">" before every "<" stops the resolving
        {"M", "<Er/Sie> und <Er/Sie>", "Er und Er"},
    };
    for (const auto& c : cases) {
        pupil().Geschlecht = u(c.geschlecht);
        EXPECT_EQ(trim(c.text), u(c.expected)) << c.geschlecht << " " << c.text << " gave " << qPrintable(trim(c.text));
    }
}

// "#" becomes a line break that swallows one following blank, CR LF and lone CR become LF, a blank
// right after a line break is dropped, and a trailing line break from the text is removed once.
TEST_F(TrimTest, LineBreaksAreNormalised)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a#b", "a\nb"},       {"a# b", "a\nb"},       {"a#  b", "a\n b"},
        {"a\r\n", "a"},        {"a\r\nb\rc", "a\nb\nc"}, {"a\n\n", "a\n"},
        {"a\r\n b", "a\nb"},   {"#", "\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim(c.text), u(c.expected)) << c.text;
}

// Selection data "BERUF" maps a code to a male/female pair. The female pupil gets the second form
// and, once set to "M", the first. An unknown code such as "BAU" is printed as it stands.
TEST_F(TrimTest, ValuesFromListsAndLaterPlaceholders)
{
    store().AuswahldatenImportFromStringList({u("KFZ=Mechatroniker/Mechatronikerin")}, u("BERUF"), 40);
    pupil().Abschluss = u("RS");
    pupil().AusbildungsberufKZ = u("KFZ");
    EXPECT_EQ(trim("<SchülerAusbildungsberuf>, <SchülerAbschluss> (<SchülerAbschlussKZ>)"),
              u("Mechatronikerin, Realschulzweig (RS)"));
    pupil().Geschlecht = u("M");
    EXPECT_EQ(trim("<SchülerAusbildungsberuf>"), u("Mechatroniker"));
    pupil().AusbildungsberufKZ = u("BAU");
    EXPECT_EQ(trim("<SchülerAusbildungsberuf>"), u("BAU"));

    // A placeholder inside a filled-in value is filled too, so the school name's "<Datum>" becomes
    // today's date.
    QXSchuleObj->schulname1 = u("Schule vom <Datum>");
    EXPECT_EQ(trim("<Schulname1>"), u("Schule vom 15.01.2024"));
}

} // namespace
