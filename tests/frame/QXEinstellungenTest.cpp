/*
 * Tests the typed settings store TQXOptions on the Einstellungen table. It covers the write and
 * read pair for each type, writing twice, the DBOpen gate, a store bound to no table, lookups and
 * their case rules, list fillers, both imports, files kept in blobs and overlong values. Rows are
 * checked through the fixture's rows helper, which joins columns with a bar and prints booleans as
 * True or False and nulls as NULL. Prompts are checked through UserDoor.
 */
#include "StoreFixture.h"

#include <QFile>

#include "frame/QXFileError.h"
#include "frame/QXSound.h"
#include "support/Sqlite3Shell.h"

namespace {

using QXEinstellungenTest = StoreFixture;

TEST_F(QXEinstellungenTest, EachTypedValueIsWrittenAndReadBack)
{
    // The Typ column expected below records each type's code: 0 String, 1 Integer, 3 Float, 2
    // Bool, 4 DateTime, 6 TXT and 7 BLB.
    store().WriteDBString("HILFE", "Telefon", "Grüße aus Übersee");
    store().WriteDBInteger("HILFE", "Zahl", -42);
    store().WriteDBFloat("HILFE", "Faktor", 2.5);
    store().WriteDBBool("HILFE", "An", true);
    // Date-times are a day count with a fraction; 45000.5 must come back exactly.
    store().WriteDBDateTime("HILFE", "Zeit", 45000.5);
    store().WriteDBTXT("HILFE", "Text", "Zeile 1\nZeile 2 mit ß");
    store().WriteDBBLB("HILFE", "Blob", "Łódź und Köln");
    store().WriteDBBLB("HILFE", "Ansi", "Köln");
    EXPECT_EQ(store().ReadDBString("HILFE", "Telefon", "x"), "Grüße aus Übersee");
    EXPECT_EQ(store().ReadDBInteger("HILFE", "Zahl", 0), -42);
    EXPECT_DOUBLE_EQ(store().ReadDBFloat("HILFE", "Faktor", 0), 2.5);
    EXPECT_TRUE(store().ReadDBBool("HILFE", "An", false));
    EXPECT_DOUBLE_EQ(store().ReadDBDateTime("HILFE", "Zeit", 0), 45000.5);
    EXPECT_EQ(store().ReadDBTXT("HILFE", "Text", ""), "Zeile 1\nZeile 2 mit ß");
    EXPECT_EQ(store().ReadDBBLB("HILFE", "Blob", ""), "Łódź und Köln");
    EXPECT_EQ(store().ReadDBBLB("HILFE", "Ansi", ""), "Köln");
    // A text that fits the 8-bit code page is stored in it, any other as UTF-8 after a BOM.
    EXPECT_EQ(sqlite3Shell(dbDir() + "Einstellungen.dat", {"SELECT hex(VBLB) FROM Einstellungen WHERE Typ = 7"}),
              "EFBBBF" + QString::fromLatin1(QString("Łódź und Köln").toUtf8().toHex().toUpper()) + "\n4BF66C6E");
    // Rows keep the order of writing, one row per name.
    EXPECT_EQ(rows("SELECT Name, Typ FROM Einstellungen ORDER BY ID"),
              QStringList({"Telefon|0", "Zahl|1", "Faktor|3", "An|2", "Zeit|4", "Text|6", "Blob|7", "Ansi|7"}));
    // Missing rows and empty columns.
    EXPECT_EQ(store().ReadDBString("HILFE", "Fehlt", "x"), "x");
    // An existing row of another type gives the empty column's value, 0 here. The default 7 is
    // returned only when no row exists.
    EXPECT_EQ(store().ReadDBInteger("HILFE", "Telefon", 7), 0);
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST_F(QXEinstellungenTest, WritingTwiceKeepsOneRowWithTheSecondValueAndType)
{
    store().WriteDBString("K", "N", "erst");
    // The second write sets the type and VI but leaves VS from the first write, as the expected
    // row K|N|1|erst|5 shows.
    store().WriteDBInteger("K", "N", 5);
    EXPECT_EQ(rows("SELECT Kategorie, Name, Typ, VS, VI FROM Einstellungen"), QStringList({"K|N|1|erst|5"}));
    EXPECT_EQ(store().GetIDFromName("K", "N"), 1);
    // GetIDFromName compares names case-sensitively, so n finds nothing and gives -1.
    EXPECT_EQ(store().GetIDFromName("K", "n"), -1);
}

TEST_F(QXEinstellungenTest, TheClosedGateReadsDefaultsAndWritesNothing)
{
    store().WriteDBString("HILFE", "Telefon", "123");
    // With DBOpen false, reads return the default, and writes, file-to-blob stores and blob
    // exports do nothing. None of them shows a prompt.
    QXProgObj->DBOpen = false;
    EXPECT_EQ(store().ReadDBString("HILFE", "Telefon", "x"), "x");
    store().WriteDBString("HILFE", "Telefon", "456");
    store().WriteDBFileToBLB("HILFE", "Datei", temp.write("a.txt", "a"));
    EXPECT_EQ(store().ReadDBBLBToFile("HILFE", "Telefon", temp.path() + "out", ""), "");
    EXPECT_EQ(rows("SELECT VS FROM Einstellungen"), QStringList({"123"}));
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST_F(QXEinstellungenTest, AnUnboundStoreAnswersAsAnEmptyTable)
{
    // A TQXOptions bound to no database answers as an empty table. Lookups echo their key, counts
    // and deletions give 0, and the list filler succeeds and leaves an empty list. Only printing
    // reports false.
    TQXOptions unbound;
    QStringList lines{"alt"};
    EXPECT_EQ(unbound.ReadDBString("A", "B", "d"), "d");
    EXPECT_EQ(unbound.GetBezeichnungFromName("SCHULFORM", "HS"), "HS");
    EXPECT_EQ(unbound.GetNameFromBezeichnung("SCHULFORM", "Hauptschule"), "Hauptschule");
    EXPECT_EQ(unbound.GetIDFromName("A", "B"), -1);
    EXPECT_EQ(unbound.CountEinstellungenKategorie(TQXOptions::allCategories()), 0);
    EXPECT_TRUE(unbound.AuswahldatenSetStringsName(lines, "A", ""));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(unbound.DeleteEinstellungenKategorie("A"), 0);
    EXPECT_FALSE(unbound.AuswahldatenPrint(""));
}

TEST_F(QXEinstellungenTest, LookupsCountsAndDeletionsFollowTheirCaseRules)
{
    store().AuswahldatenImportFromStringList({"HS=Hauptschule", "RS=Realschule"}, "SCHULFORM", 0);
    store().AuswahldatenImportFromStringList({"T=Telefon", "F=Fax"}, "HILFE", 0);
    EXPECT_EQ(store().GetBezeichnungFromName("SCHULFORM", "RS"), "Realschule");
    EXPECT_EQ(store().GetBezeichnungFromName("SCHULFORM", "GY"), "GY");
    EXPECT_EQ(store().GetNameFromBezeichnung("SCHULFORM", "Hauptschule"), "HS");
    // The reverse lookup is case-sensitive: hauptschule is not found and comes back unchanged.
    EXPECT_EQ(store().GetNameFromBezeichnung("SCHULFORM", "hauptschule"), "hauptschule");
    struct Count {
        const char* kategorie;
        int expected;
    };
    // Counts ignore the case of the category, but <ALLE> means all rows only when upper-case. It
    // counts four rows here, while <alle> counts none.
    for (const Count& c : {Count{"hilfe", 2}, Count{"HILFE", 2}, Count{"<ALLE>", 4}, Count{"<alle>", 0}}) {
        SCOPED_TRACE(c.kategorie);
        EXPECT_EQ(store().CountEinstellungenKategorie(c.kategorie), c.expected);
    }
    // DeleteEinstellungenKategorie returns 0 whether or not it removed rows. Lower-case hilfe
    // leaves the HILFE rows, while <ALLE> further down empties the table.
    EXPECT_EQ(store().DeleteEinstellungenKategorie("hilfe"), 0);
    EXPECT_EQ(store().CountEinstellungenKategorie("HILFE"), 2);
    // DeleteEinstellung matches the name case-sensitively and reports true even when t removes
    // nothing; T then removes one row.
    EXPECT_TRUE(store().DeleteEinstellung("HILFE", "t"));
    EXPECT_EQ(store().CountEinstellungenKategorie("HILFE"), 2);
    EXPECT_TRUE(store().DeleteEinstellung("HILFE", "T"));
    EXPECT_EQ(store().CountEinstellungenKategorie("HILFE"), 1);
    EXPECT_EQ(store().DeleteEinstellungenKategorie("<ALLE>"), 0);
    EXPECT_EQ(store().CountEinstellungenKategorie("<ALLE>"), 0);
}

// The count upper-cases its argument by the rule the SQL's UPPER applies to the column: "ß" stays.
TEST_F(QXEinstellungenTest, CountIgnoresCaseOfUmlautsAndSharpS)
{
    // Three spellings of Größe, two of Übung, one Straße and one MiXeD.
    const char* const stored[][2] = {{"Größe", "A"}, {"Größe", "B"}, {"GRÖßE", "C"}, {"Übung", "D"},
                                     {"übung", "E"}, {"Straße", "F"}, {"MiXeD", "G"}};
    for (const auto& row : stored)
        store().WriteDBString(QString::fromUtf8(row[0]), QString::fromUtf8(row[1]), "x");
    struct Count {
        const char* kategorie;
        int expected;
    };
    const Count cases[] = {
        {"Größe", 3}, {"größe", 3}, {"GRÖßE", 3}, {"GRÖSSE", 0}, {"Übung", 2},  {"ÜBUNG", 2},
        {"uebung", 0}, {"STRASSE", 0}, {"straße", 1}, {"mixed", 1},  {"MIXED", 1},
    };
    for (const Count& c : cases) {
        SCOPED_TRACE(c.kategorie);
        EXPECT_EQ(store().CountEinstellungenKategorie(QString::fromUtf8(c.kategorie)), c.expected);
    }
}

TEST_F(QXEinstellungenTest, ListFillersFollowPositionAndTheEmptyLine)
{
    // C= stores an empty description. Positions follow import order, not the order of the names.
    store().AuswahldatenImportFromStringList({"B=Beta", "A=Alpha", "C="}, "L", 0);
    struct Case {
        const char* leer;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {"", "B", "A", "C"}},
        {"<Kein Leerstring>", {"B", "A", "C"}},
        {"A", {"B", "A", "C"}},
        {"-", {"-", "B", "A", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leer);
        // The list starts with an old entry to show that it is replaced, not added to.
        QStringList lines{"alt"};
        EXPECT_TRUE(store().AuswahldatenSetStringsKZ(lines, "L", c.leer));
        EXPECT_EQ(lines, c.expected);
    }
    QStringList names;
    // This variant lists the descriptions and ignores the empty-line argument.
    store().AuswahldatenSetStringsName(names, "L", "ignoriert");
    EXPECT_EQ(names, QStringList({"Beta", "Alpha", ""}));
    EXPECT_EQ(list("L"), QStringList({"B=Beta", "A=Alpha", "C="}));
}

TEST_F(QXEinstellungenTest, StringListImportStoresItsLinesAndReportsThoseItCannot)
{
    store().AuswahldatenImportFromStringList({"alt=weg"}, "S", 0);
    // One character more than the 250 that VS holds.
    const QString tooLong(251, u'x');
    // The old alt row disappears, so the import replaces the category. POS is each line's index in
    // the list, and skipped lines leave gaps. The expected rows show =B skipped silently, X=X
    // stored with empty text, ABC cut to AB and the overlong line left out.
    store().AuswahldatenImportFromStringList({"A=", "=B", "X=X", "ABC=Text", "L=" + tooLong, "D=Delta"}, "S", 2);
    EXPECT_EQ(rows("SELECT Name, VS, \"POS\", Statistik, Aktiv, Typ FROM Einstellungen ORDER BY \"POS\""),
              QStringList({"A||0|0|True|NULL", "X||2|0|True|NULL", "AB|Text|3|0|True|NULL",
                           "D|Delta|5|0|True|NULL"}));
    ASSERT_EQ(UserDoor::shown().size(), 1);
    // One prompt counts the rejected lines (1 Zeile) and ends with the rejected line itself.
    EXPECT_TRUE(UserDoor::lastShown().text.contains("1 Zeile"));
    EXPECT_TRUE(UserDoor::lastShown().text.endsWith("L=" + tooLong));
    // "<ALLE>" replaces the whole table.
    store().AuswahldatenImportFromStringList({"Z=Zeta"}, "<ALLE>", 0);
    EXPECT_EQ(rows("SELECT Kategorie, Name FROM Einstellungen"), QStringList({"<ALLE>|Z"}));
}

TEST_F(QXEinstellungenTest, ResourceImportSkipsIncompleteLinesAndBeepsPerRow)
{
    store().AuswahldatenImportFromStringList({"alt=weg"}, "R", 0);
    // The counter is read first, so only this import's beeps count; two stored rows give two
    // beeps.
    const int beeps = QXSystemBeepCount();
    store().AuswahldatenImportFromResTXT("TXT_Test_Auswahl", "R", 0);
    EXPECT_EQ(rows("SELECT Name, VS, \"POS\", Statistik, Typ FROM Einstellungen ORDER BY \"POS\""),
              QStringList({"B|Beta|2|0|NULL", "C|Gamma|3|12|NULL"}));
    EXPECT_EQ(QXSystemBeepCount(), beeps + 2);
    // A missing resource throws QXFileError and leaves the two imported rows in place.
    EXPECT_THROW(store().AuswahldatenImportFromResTXT("Fehlt", "R", 0), QXFileError);
    EXPECT_EQ(store().CountEinstellungenKategorie("R"), 2);
}

TEST_F(QXEinstellungenTest, FilesGoIntoBlobsAndComeBackUnderABareName)
{
    // The length 9 is given explicitly, so the bytes after the NUL are kept.
    const QString source = temp.write("quelle/logo.png", QByteArray("\x89PNG\0data", 9));
    store().WriteDBFileToBLB("C", "N", source);
    // A missing source still writes a row, with the bare file name in VS and a NULL blob.
    store().WriteDBFileToBLB("C", "Fehlt", temp.file("nicht/da.png"));
    EXPECT_EQ(rows("SELECT Name, VS, Typ, VBLB IS NULL FROM Einstellungen ORDER BY ID"),
              QStringList({"N|logo.png|7|False", "Fehlt|da.png|7|True"}));
    struct Case {
        const char* name;
        QString fileName;
        QString written; // relative to the target folder; empty: nothing
    };
    const Case cases[] = {
        {"stored name", "", "logo.png"},
        {"extension replaced", "bild.txt", "bild.png"},
        {"no extension given", "bild", "bild.png"},
        {"folder part dropped", "../../etc/bild.txt", "bild.png"},
        {"backslash folder dropped", "..\\..\\bild.txt", "bild.png"},
        {"only dots", "..", "logo.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = temp.path() + "ziel";
        const QString path = store().ReadDBBLBToFile("C", "N", dir, c.fileName);
        EXPECT_EQ(path, dir + "/" + c.written);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("\x89PNG\0data", 9));
        file.close();
        // Each export is removed after the check, so the final listing shows that no case wrote a
        // second file.
        QFile::remove(path);
    }
    EXPECT_EQ(QDir(temp.path() + "ziel").entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    // The dotted paths must not have created a folder outside the target.
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "etc"));
    // An unknown name exports nothing and gives an empty path.
    EXPECT_EQ(store().ReadDBBLBToFile("C", "Unbekannt", temp.path() + "ziel", ""), "");
}

TEST_F(QXEinstellungenTest, AValueTooLongForItsColumnIsReportedAndNotStored)
{
    store().WriteDBString("K", "N", QString(251, u'x'));
    EXPECT_EQ(rows("SELECT COUNT (ID) FROM Einstellungen"), QStringList({"0"}));
    ASSERT_EQ(UserDoor::shown().size(), 1);
    // The message names the category and the name; the table stays empty.
    EXPECT_EQ(UserDoor::lastShown().text, "S: Daten konnten nicht gespeichert werden (K : N)");
}

} // namespace
