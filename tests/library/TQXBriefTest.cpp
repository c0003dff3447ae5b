/*
 * Tests TQXBrief, a letter record of sender, recipient and letter fields. GetFieldText maps
 * placeholder names to field texts, with defaults for empty fields and an address composed from
 * the recipient parts. Clear empties everything but the letterhead, and the global QXBriefObj
 * lives between initialization and finalization. QXDatenFromDB copies recipient columns from an
 * open dataset and empties every recipient field that has no column. The fixture fixes the clock
 * to 1 March 2026, so "today" is predictable.
 */
#include <gtest/gtest.h>

#include "frame/Qxdate.h"
#include "library/TQXBrief.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/system/Clock.h"
#include "support/TempDir.h"

namespace {

TDateTime day(int y, int m, int d)
{
    // Converts a calendar day into the TDateTime value the letter stores, so comparisons with the
    // letter's dates are exact.
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// On a fixed day, with the program's default date format.
class TQXBriefTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the clock fixed, today is 01.03.2026, which an empty date shows and Clear sets.
        Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
        // Date formatting needs Qxdate initialized, and TearDown undoes the steps in reverse
        // order.
        Qxdate::initialize();
    }
    void TearDown() override
    {
        Qxdate::finalize();
        Clock::reset();
    }
};

// A letter with every text field set to its own name with "!", birth date and date set.
TQXBrief filledLetter()
{
    TQXBrief b;
    for (QString* field : {&b.Versandart, &b.Kopfzeile1, &b.Kopfzeile2, &b.Kopfzeile3, &b.Postanschrift,
                           &b.AbsenderPLZ, &b.AbsenderOrt, &b.AbsenderStrasse, &b.AbsenderHausNr, &b.AbsenderTelefon,
                           &b.AbsenderFax, &b.AbsenderEMail, &b.AbsenderInternet, &b.AbsenderAdresszeile, &b.EMPFAnrede,
                           &b.EMPFName1, &b.EMPFName2, &b.EMPFName3, &b.EMPFStrasse, &b.EMPFHausNr, &b.EMPFStaat,
                           &b.EMPFPLZ, &b.EMPFOrt, &b.EMPFTelefon, &b.EMPFFax, &b.EMPFEMail, &b.EMPFInternet,
                           &b.EMPFName, &b.EMPFVorname, &b.EMPFGeschlecht, &b.Bearbeiter, &b.IhrZeichen,
                           &b.MeinZeichen, &b.Betreff, &b.Briefanrede, &b.Grussformel})
        *field = QStringLiteral("x");
    // Each field gets a distinct value, so a placeholder mapped to the wrong field shows up as a
    // mismatch.
    b.Versandart = "Einschreiben";
    b.Kopfzeile1 = "Grundschule Am Deich";
    b.Kopfzeile2 = "Deichstraße 4";
    b.Kopfzeile3 = "25999 Deichdorf";
    b.Postanschrift = "Firma Muster\r\nPostweg 1";
    b.AbsenderPLZ = "25999";
    b.AbsenderOrt = "Deichdorf";
    b.AbsenderStrasse = "Deichstraße";
    b.AbsenderHausNr = "4";
    b.AbsenderTelefon = "04851 123";
    b.AbsenderFax = "04851 124";
    b.AbsenderEMail = "schule@example.org";
    b.AbsenderInternet = "www.example.org";
    b.AbsenderAdresszeile = "GS Am Deich, Deichstraße 4, 25999 Deichdorf";
    b.EMPFAnrede = "Frau";
    b.EMPFName1 = "Erika Muster";
    b.EMPFName2 = "c/o Bäckerei";
    b.EMPFName3 = "Abt. 3";
    b.EMPFStrasse = "Lindenweg";
    b.EMPFHausNr = "12a";
    b.EMPFStaat = "A";
    b.EMPFPLZ = "6020";
    b.EMPFOrt = "Innsbruck";
    b.EMPFTelefon = "0512 1";
    b.EMPFFax = "0512 2";
    b.EMPFEMail = "erika@example.org";
    b.EMPFInternet = "www.example.com";
    b.EMPFName = "Muster";
    b.EMPFVorname = "Erika";
    b.EMPFGeschlecht = "W";
    b.EMPFGeburtsdatum = day(1980, 7, 4);
    b.Datum = day(2026, 2, 14);
    b.Bearbeiter = "Herr Lehrer";
    b.IhrZeichen = "EM-1";
    b.MeinZeichen = "GS-7";
    b.Betreff = "Elternabend";
    b.Briefanrede = "Liebe Frau Muster";
    b.Grussformel = "Mit freundlichen Grüßen";
    return b;
}

TEST_F(TQXBriefTest, EveryPlaceholderNameGivesItsField)
{
    const TQXBrief b = filledLetter();
    // Names are matched with their case. Ort reads the sender's town, dates print as dd.mm.yyyy,
    // and EMPFPostanschrift reads Postanschrift. EMPFEMail, EMPFGeschlecht and Postanschrift are
    // not placeholder names, so they keep the old text.
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"Versandart", "Einschreiben"},
        {"Datum", "14.02.2026"},
        {"Ort", "Deichdorf"},
        {"Kopfzeile1", "Grundschule Am Deich"},
        {"Kopfzeile2", "Deichstraße 4"},
        {"Kopfzeile3", "25999 Deichdorf"},
        {"Betreff", "Elternabend"},
        {"Bearbeiter", "Herr Lehrer"},
        {"IhrZeichen", "EM-1"},
        {"MeinZeichen", "GS-7"},
        {"AbsenderPLZ", "25999"},
        {"AbsenderOrt", "Deichdorf"},
        {"AbsenderStrasse", "Deichstraße"},
        {"AbsenderHausNr", "4"},
        {"AbsenderTelefon", "04851 123"},
        {"AbsenderFax", "04851 124"},
        {"AbsenderEMail", "schule@example.org"},
        {"AbsenderInternet", "www.example.org"},
        {"EMPFAnrede", "Frau"},
        {"EMPFName1", "Erika Muster"},
        {"EMPFName2", "c/o Bäckerei"},
        {"EMPFName3", "Abt. 3"},
        {"EMPFStrasse", "Lindenweg"},
        {"EMPFHausNr", "12a"},
        {"EMPFStaat", "A"},
        {"EMPFPLZ", "6020"},
        {"EMPFOrt", "Innsbruck"},
        {"EMPFTelefon", "0512 1"},
        {"EMPFFax", "0512 2"},
        {"EMPFInternet", "www.example.com"},
        {"EMPFName", "Muster"},
        {"EMPFVorname", "Erika"},
        {"EMPFGeburtsdatum", "04.07.1980"},
        {"Briefanrede", "Liebe Frau Muster"},
        {"Grussformel", "Mit freundlichen Grüßen"},
        {"AbsenderAdresszeile", "GS Am Deich, Deichstraße 4, 25999 Deichdorf"},
        {"EMPFPostanschrift", "Firma Muster\r\nPostweg 1"},
        // Not the letter's: the old text stays.
        {"datum", "ALT"},
        {"EMPFEMail", "ALT"},
        {"EMPFGeschlecht", "ALT"},
        {"Postanschrift", "ALT"},
        {"", "ALT"},
        {"Kopfzeile4", "ALT"},
    };
    // The second argument is the text returned for any name the letter does not know.
    for (const auto& c : cases)
        EXPECT_EQ(b.GetFieldText(QString::fromUtf8(c.name), "ALT"), QString::fromUtf8(c.value)) << c.name;
}

TEST_F(TQXBriefTest, EmptyFieldsGiveTheirStandInTexts)
{
    // A fresh letter shows the default salutation and address line. Its unset date shows today and
    // its unset birth date shows nothing.
    const TQXBrief b;
    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"Briefanrede", "Sehr geehrte Damen und Herren"},
        {"AbsenderAdresszeile", "*** Adresszeile ***"},
        {"EMPFGeburtsdatum", ""},
        {"EMPFPostanschrift", ""},
        {"Datum", "01.03.2026"},
        {"Betreff", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.GetFieldText(QString::fromUtf8(c.name), "ALT"), QString::fromUtf8(c.value)) << c.name;
}

TEST_F(TQXBriefTest, ComposedAddress)
{
    // Lines are joined by CRLF, and street and house number share a line. A country other than D
    // is put before PLZ with a space, and PLZ is followed by two spaces before the town, or by
    // nothing when there is no town. With Postfach in Name2 the street line is left out, while a
    // lower-case postfach does not count.
    const struct {
        const char* name;
        QStringList fields; // Anrede, Name1, Name2, Name3, Strasse, HausNr, Staat, PLZ, Ort
        const char* address;
    } cases[] = {
        {"company in Germany",
         {"", "Druckerei Weiß GmbH", "", "", "Hafenstraße", "7", "D", "20457", "Hamburg"},
         "Druckerei Weiß GmbH\r\nHafenstraße 7\r\n20457  Hamburg"},
        {"abroad", {"Herrn", "Jan Berg", "", "", "Kerkstraat", "3", "NL", "1012", "Amsterdam"},
         "Herrn\r\nJan Berg\r\nKerkstraat 3\r\nNL 1012  Amsterdam"},
        {"post box leaves the street out",
         {"", "Stadtwerke", "Postfach 12 34", "", "Werkstraße", "1", "", "24103", "Kiel"},
         "Stadtwerke\r\nPostfach 12 34\r\n24103  Kiel"},
        {"postfach in lower case is no post box", {"", "postfach-Verlag", "", "", "Weg", "2", "", "", "Kiel"},
         "postfach-Verlag\r\nWeg 2\r\nKiel"},
        {"only a street", {"", "", "", "", "Weg", "", "", "", ""}, "Weg"},
        {"only a house number and a country", {"", "", "", "", "", "5", "CH", "", ""}, "5\r\nCH"},
        {"country and town", {"", "Anna", "", "", "", "", "F", "", "Paris"}, "Anna\r\nF Paris"},
        {"nothing", {"", "", "", "", "", "", "D", "", ""}, ""},
        {"all name lines", {"An", "N1", "N2", "N3", "S", "H", "", "P", "O"}, "An\r\nN1\r\nN2\r\nN3\r\nS H\r\nP  O"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQXBrief b;
        QString* fields[] = {&b.EMPFAnrede, &b.EMPFName1, &b.EMPFName2, &b.EMPFName3, &b.EMPFStrasse,
                             &b.EMPFHausNr, &b.EMPFStaat, &b.EMPFPLZ, &b.EMPFOrt};
        // The nine inputs are copied in the fixed order of the comment above, so each case lists
        // exactly nine texts.
        for (int i = 0; i < 9; ++i)
            *fields[i] = c.fields.at(i);
        EXPECT_EQ(b.GetFieldText("EMPFPostanschrift", "ALT"), QString::fromUtf8(c.address));
        // A set Postanschrift takes precedence over the composed address.
        b.Postanschrift = "Fest";
        EXPECT_EQ(b.GetFieldText("EMPFPostanschrift", "ALT"), "Fest");
    }
}

TEST_F(TQXBriefTest, ClearKeepsOnlyTheLetterhead)
{
    TQXBrief b = filledLetter();
    b.Clear();
    EXPECT_EQ(b.Kopfzeile1, "Grundschule Am Deich");
    EXPECT_EQ(b.Kopfzeile2, "Deichstraße 4");
    EXPECT_EQ(b.Kopfzeile3, "25999 Deichdorf");
    // Clear sets the date to today and the birth date to 0.
    EXPECT_EQ(b.Datum, day(2026, 3, 1));
    EXPECT_EQ(b.EMPFGeburtsdatum, 0.0);
    // A fresh letter with the same letterhead serves as the reference, so each placeholder must
    // read as on an empty letter, defaults included.
    TQXBrief expected;
    expected.Kopfzeile1 = b.Kopfzeile1;
    expected.Kopfzeile2 = b.Kopfzeile2;
    expected.Kopfzeile3 = b.Kopfzeile3;
    for (const char* name : {"Versandart", "Ort", "Betreff", "AbsenderAdresszeile", "EMPFPostanschrift", "EMPFName",
                             "Briefanrede", "Grussformel", "MeinZeichen", "AbsenderInternet"})
        EXPECT_EQ(b.GetFieldText(name, "ALT"), expected.GetFieldText(name, "ALT")) << name;
    // These three are not placeholder names, so they are checked directly.
    EXPECT_TRUE(b.Postanschrift.isEmpty());
    EXPECT_TRUE(b.EMPFEMail.isEmpty());
    EXPECT_TRUE(b.EMPFGeschlecht.isEmpty());
}

TEST(QXBriefObj, LivesFromInitialisationToFinalisation)
{
    // A second initialization keeps the existing object and its contents, and finalization clears
    // the global pointer. This test runs without the fixed clock.
    QXBriefInitialization();
    ASSERT_NE(QXBriefObj, nullptr);
    QXBriefObj->Betreff = "bleibt";
    QXBriefInitialization();
    EXPECT_EQ(QXBriefObj->Betreff, "bleibt");
    QXBriefFinalization();
    EXPECT_EQ(QXBriefObj, nullptr);
}

// Address rows in a table of the engine, each with some of the usual fields.
class QXDatenFromDBTest : public TQXBriefTest {
protected:
    void SetUp() override
    {
        // The database is connected in the temporary folder after the clock is fixed, and it is
        // disconnected before the clock is reset.
        TQXBriefTest::SetUp();
        database.setDirectory(temp.path());
        database.connect();
    }
    void TearDown() override
    {
        database.disconnect();
        TQXBriefTest::TearDown();
    }

    void exec(const QString& sql)
    {
        Query query(&database);
        query.setSql(sql);
        query.execSql();
    }

    // Members are declared in this order so the database is destroyed before its session and
    // before the temporary folder.
    TempDir temp;
    Session session{QStringLiteral("BriefSession")};
    Database database{&session, QStringLiteral("Brief")};
};

TEST_F(QXDatenFromDBTest, TakesTheFieldsThatExistAndEmptiesTheRest)
{
    // The columns use the names the import reads. Telefon1 fills EMPFTelefon, while the extra
    // Telefon column holds a value that must not appear.
    exec(R"(CREATE TABLE "Adressen" ("ID" INTEGER, "Briefanrede" VARCHAR(60), "Anrede" VARCHAR(20), "Name1" VARCHAR(60),
            "Name2" VARCHAR(60), "Name3" VARCHAR(60), "Strasse" VARCHAR(60), "HausNr" VARCHAR(10), "Staat" VARCHAR(3),
            "PLZ" VARCHAR(10), "Ort" VARCHAR(60), "Telefon1" VARCHAR(30), "Fax" VARCHAR(30), "EMail" VARCHAR(60),
            "Internet" VARCHAR(60), "Geburtstag" DATE, "Vorname" VARCHAR(30), "Name" VARCHAR(30),
            "Geschlecht" VARCHAR(1), "Telefon" VARCHAR(30)))");
    exec(R"(INSERT INTO "Adressen" VALUES (1, 'Liebe Erika', 'Frau', 'Erika Muster', 'N2', 'N3', 'Lindenweg', '12a',
            'A', '6020', 'Innsbruck', '0512 1', '0512 2', 'e@example.org', 'www.example.com', '1980-07-04',
            'Erika', 'Muster', 'W', 'nicht kopiert'))");
    // A table with only Name and Ort plus an unrelated column, so only those two recipient fields
    // get values.
    exec(R"(CREATE TABLE "NurOrt" ("Name" VARCHAR(30), "Ort" VARCHAR(60), "Sonstiges" VARCHAR(10)))");
    exec(R"(INSERT INTO "NurOrt" VALUES ('Berg', 'Kiel', 'x'))");
    // An empty table has no row, so every recipient field ends up empty and the birth date becomes
    // 0.
    exec(R"(CREATE TABLE "Leer" ("Name" VARCHAR(30), "Ort" VARCHAR(60)))");

    using B = TQXBrief;
    const struct {
        const char* table;
        QList<std::pair<QString B::*, QString>> set; // every other recipient field stays empty
        TDateTime geburt;
    } cases[] = {
        {"Adressen",
         {{&B::Briefanrede, "Liebe Erika"}, {&B::EMPFAnrede, "Frau"}, {&B::EMPFName1, "Erika Muster"},
          {&B::EMPFName2, "N2"}, {&B::EMPFName3, "N3"}, {&B::EMPFStrasse, "Lindenweg"}, {&B::EMPFHausNr, "12a"},
          {&B::EMPFStaat, "A"}, {&B::EMPFPLZ, "6020"}, {&B::EMPFOrt, "Innsbruck"}, {&B::EMPFTelefon, "0512 1"},
          {&B::EMPFFax, "0512 2"}, {&B::EMPFEMail, "e@example.org"}, {&B::EMPFInternet, "www.example.com"},
          {&B::EMPFVorname, "Erika"}, {&B::EMPFName, "Muster"}, {&B::EMPFGeschlecht, "W"}},
         day(1980, 7, 4)},
        {"NurOrt", {{&B::EMPFName, "Berg"}, {&B::EMPFOrt, "Kiel"}}, 0},
        {"Leer", {}, 0},
    };
    // The recipient fields plus Betreff and Postanschrift, which the import also empties in every
    // case, so none of them keeps its filled value.
    const QList<QString B::*> recipient = {
        &B::Briefanrede, &B::EMPFAnrede, &B::EMPFName1, &B::EMPFName2, &B::EMPFName3, &B::EMPFStrasse,
        &B::EMPFHausNr, &B::EMPFStaat, &B::EMPFPLZ, &B::EMPFOrt, &B::EMPFTelefon, &B::EMPFFax, &B::EMPFEMail,
        &B::EMPFInternet, &B::EMPFVorname, &B::EMPFName, &B::EMPFGeschlecht, &B::Betreff, &B::Postanschrift};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Starting from a fully filled letter means any field the import leaves alone shows up as
        // a mismatch.
        TQXBrief b = filledLetter();
        Query query(&database);
        query.setSql(QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromLatin1(c.table)));
        query.open();
        b.QXDatenFromDB(&query);
        for (QString B::*field : recipient) {
            QString expected;
            for (const auto& [member, value] : c.set)
                if (member == field)
                    expected = value;
            EXPECT_EQ(b.*field, expected) << (b.*field).toStdString();
        }
        EXPECT_EQ(b.EMPFGeburtsdatum, c.geburt);
        // The letterhead and the letter date stay untouched by the import.
        EXPECT_EQ(b.Kopfzeile1, "Grundschule Am Deich");
        EXPECT_EQ(b.Datum, day(2026, 3, 1));
    }
}

// A null pointer or a query that was never opened leaves the letter as it was, including its date.
TEST_F(QXDatenFromDBTest, NoOrAClosedDatasetChangesNothing)
{
    exec(R"(CREATE TABLE "NurOrt" ("Name" VARCHAR(30), "Ort" VARCHAR(60)))");
    exec(R"(INSERT INTO "NurOrt" VALUES ('Berg', 'Kiel'))");
    Query closed(&database);
    closed.setSql(QStringLiteral("SELECT * FROM \"NurOrt\""));
    for (const Dataset* dataset : {static_cast<const Dataset*>(nullptr), static_cast<const Dataset*>(&closed)}) {
        TQXBrief b = filledLetter();
        b.QXDatenFromDB(dataset);
        EXPECT_EQ(b.EMPFName, "Muster");
        EXPECT_EQ(b.Betreff, "Elternabend");
        EXPECT_EQ(b.Datum, day(2026, 2, 14));
    }
}

} // namespace
