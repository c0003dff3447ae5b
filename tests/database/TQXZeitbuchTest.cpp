/*
 * Checks TQXZeitbuch's settings in the shared schule.ini: reading its own sections, keeping
 * foreign sections and keys on save, the 8-bit code page encoding and characters outside it. It
 * also checks the category list kept in a separate zeitbuch.ini and the lifecycle of the
 * QXZeitbuchObj global. LoadData also hands the owner fields to QXSchuleObj when that global
 * exists, and categories fall back to a built-in list only when another database's file is
 * missing.
 */
#include <gtest/gtest.h>

#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "platform/system/AnsiText.h"
#include "platform/system/Clock.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readBytes(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every field was set beforehand, so the checks show a missing file resets them to defaults: an
// empty title, HTTP "www", no passive FTP and HPFormat 0. The empty owner is still handed to
// QXSchuleObj, clearing the school name and number it held.
TEST(TQXZeitbuchSettings, MissingFileGivesDefaultsAndHandsOnEmptyOwner)
{
    TempDir dir;
    TQXZeitbuch z;
    z.Bezeichnung = QStringLiteral("alt");
    z.BNName1 = QStringLiteral("alt");
    z.FTPPassiv = true;
    z.HPFormat = 2;
    QXSchuleInitialization();
    QXSchuleObj->schulname1 = QStringLiteral("Schule vorher");
    QXSchuleObj->schulnummer = QStringLiteral("4711");
    z.Datafile = dir.file(QStringLiteral("schule.ini"));
    z.LoadData();

    EXPECT_TRUE(QXSchuleObj->schulname1.isEmpty());
    EXPECT_TRUE(QXSchuleObj->schulnummer.isEmpty());
    QXSchuleFinalization();
    EXPECT_TRUE(z.Bezeichnung.isEmpty());
    EXPECT_EQ(z.HTTP, QStringLiteral("www"));
    EXPECT_FALSE(z.FTPPassiv);
    EXPECT_EQ(z.HPFormat, 0);
}

// The section and key names in the file are in lower case, yet BNName1 is read, so the lookup
// ignores case. The unknown key Eigen and the SCHULE and TERMINE sections must survive the save,
// and a value holding "=" and "€" must come back whole.
TEST(TQXZeitbuchSettings, RoundTripKeepsUmlautsAndForeignSections)
{
    TempDir dir;
    const QString file =
        dir.write(QStringLiteral("schule.ini"),
                  AnsiText::encode(QStringLiteral(
                      "[SCHULE]\r\nSchulname1=Grundschule Süd\r\nPLZ=12345\r\n"
                      "[benutzer]\r\nbnname1=Grundschule Süd\r\nBNOrt=Müllheim\r\nEigen=bleibt\r\n"
                      "[TERMINE_SJ2024]\r\nEinschulung=01.08.2024\r\n")));
    TQXZeitbuch z;
    z.Datafile = file;
    z.LoadData();
    EXPECT_EQ(z.BNName1, QStringLiteral("Grundschule Süd"));
    EXPECT_EQ(z.BNOrt, QStringLiteral("Müllheim"));

    z.Bezeichnung = QStringLiteral("Schulchronik Größe & Maß");
    z.BNStrasse = QStringLiteral("Straße der Einheit 5");
    z.FTPHost = QStringLiteral("ftp.beispiel.de");
    z.FTPPassword = QStringLiteral("gEh€im=1");
    z.FTPPassiv = true;
    z.HPFormat = 2;
    ASSERT_TRUE(z.SaveData());

    // The file is decoded the same way it was written, so the umlauts compare as text.
    const QString text = AnsiText::decode(readBytes(file)).text;
    EXPECT_TRUE(text.contains(QStringLiteral("[SCHULE]\r\nSchulname1=Grundschule Süd\r\nPLZ=12345")));
    EXPECT_TRUE(text.contains(QStringLiteral("Eigen=bleibt")));
    EXPECT_TRUE(text.contains(QStringLiteral("[TERMINE_SJ2024]\r\nEinschulung=01.08.2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("FTPPassiv=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("FTPPassword=gEh€im=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("HPFormat=2")));
    EXPECT_FALSE(readBytes(file).startsWith("\xEF\xBB\xBF")); // every character fits the 8-bit code page

    TQXZeitbuch again;
    again.Datafile = file;
    again.LoadData();
    EXPECT_EQ(again.Bezeichnung, z.Bezeichnung);
    EXPECT_EQ(again.BNStrasse, z.BNStrasse);
    EXPECT_EQ(again.BNName1, QStringLiteral("Grundschule Süd"));
    EXPECT_EQ(again.FTPPassword, z.FTPPassword);
    EXPECT_TRUE(again.FTPPassiv);
    EXPECT_EQ(again.HPFormat, 2);
}

// Łódź does not fit the 8-bit code page; saving must still succeed and reading must return the
// same text.
TEST(TQXZeitbuchSettings, CharactersOutsideTheCodePageSurvive)
{
    TempDir dir;
    TQXZeitbuch z;
    z.Datafile = dir.file(QStringLiteral("schule.ini"));
    z.BNOrt = QStringLiteral("Łódź");
    ASSERT_TRUE(z.SaveData());

    TQXZeitbuch again;
    again.Datafile = z.Datafile;
    again.LoadData();
    EXPECT_EQ(again.BNOrt, QStringLiteral("Łódź"));
}

// SaveData does not create folders: it fails and leaves no file.
TEST(TQXZeitbuchSettings, SaveIntoMissingFolderWritesNothing)
{
    TempDir dir;
    TQXZeitbuch z;
    z.Datafile = dir.file(QStringLiteral("fehlt/schule.ini"));
    z.Bezeichnung = QStringLiteral("x");
    EXPECT_FALSE(z.SaveData());
    EXPECT_FALSE(QFile::exists(z.Datafile));
}

// When FTPHost equals SchulnetFTPHost, LoadData builds HTTP from SchulnetHTTPPrefix plus FTPID,
// ignoring the stored HTTP, and turns passive mode on although the file says 0.
TEST(TQXZeitbuchSettings, SchoolNetworkHostSetsHomepageAndPassiveMode)
{
    TempDir dir;
    const QString file = dir.write(QStringLiteral("schule.ini"),
                                   QByteArray("[INTERNET]\r\nHTTP=www.alt.de\r\nFTPHost=") + SchulnetFTPHost +
                                       "\r\nFTPID=gs-muster\r\nFTPPassiv=0\r\n");
    TQXZeitbuch z;
    z.Datafile = file;
    z.LoadData();
    EXPECT_EQ(z.HTTP, QLatin1String(SchulnetHTTPPrefix) + QStringLiteral("gs-muster"));
    EXPECT_TRUE(z.FTPPassiv);
}

// A missing file yields the 24 built-in categories, sorted from Ausflug to Wandertag. Loaded lines
// are sorted, and entries that differ only in case collapse into one, so five "Sport" spellings
// give one entry. Sub-categories with a colon sort after their main one. Legacy 8-bit text and
// UTF-8 with a byte order mark are both read, bare line feeds split lines, blank or space-only
// lines are dropped and an empty file acts like a missing one.
TEST(TQXZeitbuchCategories, FileLinesBecomeTheSortedList)
{
    struct Case {
        const char* name;
        QByteArray content;
        QStringList expected;
    };
    const QStringList builtIns = [] {
        TQXZeitbuch z;
        TempDir d;
        z.KategoFile = d.file(QStringLiteral("zeitbuch.ini"));
        z.LoadKatego();
        return z.Kategos.items();
    }();
    ASSERT_EQ(builtIns.size(), 24);
    EXPECT_EQ(builtIns.first(), QStringLiteral("Ausflug"));
    EXPECT_EQ(builtIns.last(), QStringLiteral("Wandertag"));

    const Case cases[] = {
        {"duplicates and case variants",
         "Sport\r\nsport\r\nSPORT\r\nFerien\r\nSport\r\n",
         {QStringLiteral("Ferien"), QStringLiteral("Sport")}},
        {"sub-categories after their main one",
         "Sport:Fu\xDF"
         "ball\r\nAusflug\r\nSport\r\n",
         {QStringLiteral("Ausflug"), QStringLiteral("Sport"), QStringLiteral("Sport:Fußball")}},
        {"UTF-8 with BOM and bare line feeds",
         "\xEF\xBB\xBF\xC3\x96"
         "ffentlichkeit\nOrt\n",
         {QStringLiteral("Öffentlichkeit"), QStringLiteral("Ort")}},
        {"blank lines are no categories", "\r\nTheater\r\n   \r\n", {QStringLiteral("Theater")}},
        {"an empty file", "", builtIns},
    };
    for (const Case& c : cases) {
        TempDir dir;
        TQXZeitbuch z;
        z.KategoFile = dir.write(QStringLiteral("zeitbuch.ini"), c.content);
        z.LoadKatego();
        EXPECT_EQ(z.Kategos.items(), c.expected) << c.name;
    }
}

// The list keeps itself sorted, so entries added out of order are written in sorted order. Each
// entry becomes one line in the 8-bit code page ending in CR LF, the last included; a missing
// folder makes SaveKatego return false.
TEST(TQXZeitbuchCategories, SaveWritesOneLinePerEntryInListOrder)
{
    TempDir dir;
    TQXZeitbuch z;
    z.KategoFile = dir.file(QStringLiteral("zeitbuch.ini"));
    z.Kategos.add(QStringLiteral("Sport:Bundesjugendspiele"));
    z.Kategos.add(QStringLiteral("Ausflug:Schüler"));
    z.Kategos.add(QStringLiteral("Sport"));
    ASSERT_TRUE(z.SaveKatego());
    EXPECT_EQ(readBytes(z.KategoFile),
              QByteArray("Ausflug:Sch\xFCler\r\nSport\r\nSport:Bundesjugendspiele\r\n"));

    TQXZeitbuch again;
    again.KategoFile = z.KategoFile;
    again.LoadKatego();
    EXPECT_EQ(again.Kategos.items(), z.Kategos.items());

    z.KategoFile = dir.file(QStringLiteral("fehlt/zeitbuch.ini"));
    EXPECT_FALSE(z.SaveKatego());
}

// A missing file for the same KategoFile keeps the list in memory, new entries included; a missing
// file for a different KategoFile resets it to the 24 built-ins.
TEST(TQXZeitbuchCategories, AnotherDatabaseDoesNotInheritTheCategories)
{
    TempDir data;
    const QString fileA = data.write(QStringLiteral("A/zeitbuch.ini"), "Chor\r\nSchach\r\n");
    TQXZeitbuch z;
    z.KategoFile = fileA;
    z.LoadKatego();
    EXPECT_EQ(z.Kategos.items(), QStringList({QStringLiteral("Chor"), QStringLiteral("Schach")}));

    // The same database opened again keeps what was entered since, the file being missing.
    QFile::remove(fileA);
    z.Kategos.add(QStringLiteral("Neu"));
    z.LoadKatego();
    EXPECT_TRUE(z.Kategos.contains(QStringLiteral("Neu")));
    EXPECT_TRUE(z.Kategos.contains(QStringLiteral("Chor")));

    z.KategoFile = data.file(QStringLiteral("B/zeitbuch.ini"));
    z.LoadKatego();
    EXPECT_EQ(z.Kategos.count(), 24);
    EXPECT_FALSE(z.Kategos.contains(QStringLiteral("Chor")));
    EXPECT_FALSE(z.Kategos.contains(QStringLiteral("Neu")));
}

// Initialization creates the global with today as ADatum and empty list state; finalization
// deletes it and sets the pointer back to null.
TEST(TQXZeitbuchObject, StartsWithTodayAndEmptyListState)
{
    QXZeitbuchInitialization();
    ASSERT_NE(QXZeitbuchObj, nullptr);
    EXPECT_EQ(DateTimeValue::toDate(QXZeitbuchObj->ADatum), Clock::today());
    EXPECT_TRUE(QXZeitbuchObj->FLTitle.isEmpty());
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, 0.0);
    EXPECT_TRUE(QXZeitbuchObj->Kategos.isEmpty());
    QXZeitbuchFinalization();
    EXPECT_EQ(QXZeitbuchObj, nullptr);
}

} // namespace
