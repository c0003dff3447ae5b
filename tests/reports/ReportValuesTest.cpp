/*
 * Checks frxReport1GetValue, which takes a report variable name and the current row of a dataset
 * and gives back an optional text, against the print query of the fixture's events. SetUp writes
 * end dates, times and texts into three events, builds and opens QYPrint over 2024 in date order,
 * then fills the owner, program and selection globals, so every case reads the same rows and
 * settings. expectCases gets each case's row through a row function and compares both whether an
 * answer came and its text; no value means the name was not answered. The tests differ in where
 * the row comes from: a located event, the print flags, or no usable row.
 */
#include "PrintFixture.h"

#include "database/PrintSelection.h"
#include "platform/dataset/Query.h"
#include "reports/PrintQuery.h"
#include "reports/ReportValues.h"

#include <optional>

namespace {

using ReportValues::frxReport1GetValue;

// The six events of the fixture, three of them with end date, end time and texts.
class ReportValuesTest : public PrintFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first, since the updates below go through the database of
        // dmData->QYPrint.
        PrintFixture::SetUp();
        // The updates must run before PrintQuery::build and open, or the opened query would read
        // the rows without the new ends and texts. Konzert ends on another day than it starts,
        // which gives the two-line Datum value; Lesung ends on its start day; Osterfeier gets an
        // end time but no end date.
        setEventEnd("Konzert", day(2024, 3, 14), QTime(21, 30), "Kurz", "Lang");
        setEventEnd("Lesung", day(2024, 3, 20), QTime(12, 0), "", "Nur lang");
        // Passing 0 as end takes the clear branch in setEventEnd, so Osterfeier has no end date
        // but keeps its end time.
        setEventEnd("Osterfeier", 0, QTime(10, 30), "", "");
        PrintQuery::build(dmData->QYPrint, PrintFilter{day(2024, 1, 1), day(2024, 12, 31)}, false,
                          PrintQuery::Order::Datum);
        dmData->QYPrint.open();
        QXZeitbuchObj->BNName1 = QStringLiteral("Grundschule Am Deich");
        QXZeitbuchObj->BNOrt = QStringLiteral("Emden");
        // QXSchuleObj may be null; the owner fields are copied into it only when it exists, and
        // the Schule.* cases read them from there.
        if (QXSchuleObj)
            QXZeitbuchObj->CopyOwnerTo(*QXSchuleObj);
        QXProgObj->PName = QStringLiteral("JWD Zeitbuch");
        QXProgObj->PVersion = QStringLiteral("1.0");
        PrintTitel = QStringLiteral("Chronik");
        PrintTitel2 = QStringLiteral("März");
        PrintDatenfeld = QStringLiteral("Feld");
    }

    // Updates every row whose Ereignis equals title; a title that matches no row changes nothing.
    static void setEventEnd(const char* title, TDateTime end, QTime endTime, const char* text, const char* bemerkung)
    {
        Query q(dmData->QYPrint.database());
        q.addSql(QStringLiteral("UPDATE zeitbuch SET Enddatum=:E, Endzeit=:Z, Text=:T, Bemerkung=:B WHERE Ereignis=:Ereignis"));
        // A zero end clears the parameter instead of setting day 0.
        if (end)
            q.paramByName(QStringLiteral("E")).setAsDate(end);
        else
            q.paramByName(QStringLiteral("E")).clear();
        // The end time is set in every case, also for an event without an end date.
        q.paramByName(QStringLiteral("Z")).setAsTime(DateTimeValue::fromTime(endTime));
        q.paramByName(QStringLiteral("T")).setAsString(QString::fromUtf8(text));
        q.paramByName(QStringLiteral("B")).setAsString(QString::fromUtf8(bemerkung));
        q.paramByName(QStringLiteral("Ereignis")).setAsString(QString::fromUtf8(title));
        q.execSql();
    }

    // Moves QYPrint to the row of the named event and returns it. A failed locate is recorded as a
    // test failure, but the dataset is returned anyway, standing on whatever row it was on.
    static const Dataset* on(const char* title)
    {
        EXPECT_TRUE(dmData->QYPrint.locate(QStringLiteral("Ereignis"), QString::fromUtf8(title)));
        return &dmData->QYPrint;
    }
};

// One expectation: the event whose row is read, the variable name, and the expected text.
struct Case {
    const char* event;
    const char* name;
    std::optional<const char*> value; // nothing: the name is not answered
};

// row is called once per case with the case's event, so the caller decides whether a case gets a
// located row, a null pointer or a closed dataset.
void expectCases(const QList<Case>& cases, const std::function<const Dataset*(const char*)>& row)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + c.name);
        const std::optional<QString> value = frxReport1GetValue(QString::fromUtf8(c.name), row(c.event));
        // The ASSERT leaves expectCases at the first case whose presence differs, so by the next
        // line value and c.value are either both set or both empty, and *c.value is never read
        // when empty.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_EQ(*value, QString::fromUtf8(*c.value));
        }
    }
}

// Every variable of the templates and its neighbours, read from rows that differ in end date
// and times; today is Friday 15 March 2024.
TEST_F(ReportValuesTest, EveryVariable)
{
    PrintText = true;
    PrintBemerkung = true;
    // After a known prefix the field name is matched without regard to case ("Zeitbuch.EREIGNIS",
    // "Benutzer.ort", "pversion"), but the prefix is not ("zeitbuch.Ereignis" is not answered).
    // Schueler fields are case-sensitive: "Schueler.Name" answers, "Schueler.name" does not. An
    // unknown Zeitbuch, Benutzer or Auswahl field answers with empty text, while an unknown Schule
    // or Schueler field is not answered.
    const QList<Case> cases = {
        {"Konzert", "Zeitbuch.Ereignis", "Konzert"},
        {"Konzert", "Zeitbuch.Jahr", "2024"},
        {"Konzert", "Zeitbuch.Beschreibung", "Lang"},
        {"Konzert", "Zeitbuch.Kurzbeschreibung", "Kurz"},
        {"Konzert", "Zeitbuch.Ort", "Aula"},
        {"Konzert", "Zeitbuch.Kategorie", "Fest"},
        {"Konzert", "Zeitbuch.Startdatum", "12.03.2024"},
        {"Konzert", "Zeitbuch.Enddatum", "14.03.2024"},
        {"Konzert", "Zeitbuch.Startzeit", "18:00"},
        {"Konzert", "Zeitbuch.Endzeit", "21:30"},
        {"Konzert", "Zeitbuch.Tag", "Di"},
        {"Konzert", "Zeitbuch.Datum", "12.03.\r\n- 14.03."},
        {"Konzert", "Zeitbuch.DatumTTMMJJJJ", "12.03.2024\r\n- 14.03.2024"},
        {"Konzert", "Zeitbuch.Zeit", "18:00 - 21:30"},
        {"Konzert", "Zeitbuch.Gibtesnicht", ""},
        {"Konzert", "Zeitbuch.EREIGNIS", "Konzert"},
        {"Konzert", "zeitbuch.Ereignis", std::nullopt},
        {"Konzert", "ZEITBUCH.Ereignis", std::nullopt},
        // no end: the missing end date and time format as day 0 and midnight
        {"Sportfest", "Zeitbuch.Datum", "01.03."},
        {"Sportfest", "Zeitbuch.DatumTTMMJJJJ", "01.03.2024"},
        {"Sportfest", "Zeitbuch.Enddatum", "30.12.1899"},
        {"Sportfest", "Zeitbuch.Endzeit", "00:00"},
        {"Sportfest", "Zeitbuch.Startzeit", "00:00"},
        {"Sportfest", "Zeitbuch.Zeit", ""},
        {"Sportfest", "Zeitbuch.Tag", "Fr"},
        // end date equal to the start date
        {"Lesung", "Zeitbuch.Datum", "20.03."},
        {"Lesung", "Zeitbuch.DatumTTMMJJJJ", "20.03.2024"},
        {"Lesung", "Zeitbuch.Zeit", "10:00 - 12:00"},
        // start at midnight, end time only
        {"Osterfeier", "Zeitbuch.Zeit", " - 10:30"},
        {"Osterfeier", "Zeitbuch.Datum", "01.04."},
        {"Nachtwanderung", "Zeitbuch.Ort", ""},
        {"Konzert", "Benutzer.Name", "Grundschule Am Deich"},
        {"Konzert", "Benutzer.ort", "Emden"},
        {"Konzert", "Benutzer.Strasse", ""},
        {"Konzert", "Auswahl.Titel", "Chronik"},
        {"Konzert", "Auswahl.titel2", "März"},
        {"Konzert", "Auswahl.Datenfeld", "Feld"},
        {"Konzert", "Auswahl.Sonst", ""},
        {"Konzert", "Datum", "15.03.2024"},
        {"Konzert", "DATUM", "15.03.2024"},
        {"Konzert", "Jahr", "2024"},
        {"Konzert", "Monat", "03"},
        {"Konzert", "PName", "JWD Zeitbuch"},
        {"Konzert", "pversion", "1.0"},
        {"Konzert", "PAGE#", std::nullopt},
        {"Konzert", "Unbekannt", std::nullopt},
        // The school record, with the owner's address copied in.
        {"Konzert", "Schule.Schulname", "Grundschule Am Deich"},
        {"Konzert", "Schule.ort", "Emden"},
        {"Konzert", "Schule.Schulname3", ""},
        // An unknown field keeps the variable's text, as an unknown name does.
        {"Konzert", "Schule.Unbekannt", std::nullopt},
        {"Konzert", "Schule.", std::nullopt},
        // The pupil record as created: nobody fills it in this program.
        {"Konzert", "Schueler.Name", ""},
        {"Konzert", "Schueler.Geschlecht", "m"},
        {"Konzert", "Schueler.DerDieSchuelerIn", "Die Schülerin"},
        {"Konzert", "Schueler.Schüler/Schülerin", "Schülerin"},
        {"Konzert", "Schueler.Unbekannt", std::nullopt},
        {"Konzert", "Schueler.name", std::nullopt},
        // Rules that keep the old text keep the variable's text too.
        {"Konzert", "Schueler.Nichtschwimmer", std::nullopt},
        {"Konzert", "Schueler.Schulbesuchsjahr", std::nullopt},
    };
    // Each case locates its event's row before the lookup.
    expectCases(cases, [](const char* event) { return on(event); });
}

// The event text as the two print flags choose it.
TEST_F(ReportValuesTest, EventTextFollowsThePrintFlags)
{
    // One combination of the two print flags and the text expected for that event.
    struct FlagCase {
        bool text;
        bool bemerkung;
        const char* event;
        const char* value;
    };
    // With both flags on and both texts set, the short and long text are joined by a blank line
    // ("Kurz\r\n\r\nLang"). When only one text is set, only that one shows ("Nur lang"), and the
    // flag for the empty text alone gives "". Osterfeier has both texts empty and gives "".
    const FlagCase cases[] = {
        {false, false, "Konzert", ""},         {true, false, "Konzert", "Kurz"},
        {false, true, "Konzert", "Lang"},      {true, true, "Konzert", "Kurz\r\n\r\nLang"},
        {true, true, "Lesung", "Nur lang"},    {true, false, "Lesung", ""},
        {true, true, "Osterfeier", ""},        {false, true, "Sportfest", ""},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.text ? " Text" : "") + (c.bemerkung ? " Bemerkung" : ""));
        // The flags are globals read at lookup time, so each case sets them just before the call.
        PrintText = c.text;
        PrintBemerkung = c.bemerkung;
        // Comparing the optional with a QString also requires that the name is answered.
        EXPECT_EQ(frxReport1GetValue(QStringLiteral("Zeitbuch.Text"), on(c.event)), QString::fromUtf8(c.value));
    }
}

// Without a readable row the event fields are empty; the other variables still answer.
TEST_F(ReportValuesTest, NoRowGivesEmptyValues)
{
    // The event is empty because the row functions below ignore it.
    const QList<Case> cases = {
        {"", "Zeitbuch.Ereignis", ""},
        {"", "Zeitbuch.Datum", ""},
        {"", "Zeitbuch.Text", ""},
        {"", "Auswahl.Titel", "Chronik"},
        {"", "PName", "JWD Zeitbuch"},
    };
    // The first pass gives a null dataset pointer.
    expectCases(cases, [](const char*) -> const Dataset* { return nullptr; });
    // Closing after the first pass makes the second pass read an inactive dataset, which must give
    // the same answers as the null pointer.
    dmData->QYPrint.close();
    expectCases(cases, [](const char*) { return &dmData->QYPrint; });
}

} // namespace
