/*
 * Tests saving settings when two TQXZeitbuch objects share one INI data file and one category
 * file, and both have loaded them before either saves. SetUp writes both files and loads them into
 * each object. Each test lets the other object save first and ours second. SaveDataChanges is
 * given a copy taken before the edits, and SaveKategoChanges is given the names removed. The
 * checks show that the later save merges with what the earlier one wrote rather than replacing it.
 */
#include <gtest/gtest.h>

#include "database/TQXZeitbuch.h"
#include "platform/system/IniFile.h"
#include "platform/system/TextLines.h"
#include "support/TempDir.h"

#include <QFile>

namespace {

// Two programs on one database: each loaded the settings, the other saved first.
class TwoProgramsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file uses CRLF line ends. The SCHULE section is touched by neither object's edits,
        // so it must come through both saves unchanged.
        datafile = dir.write(QStringLiteral("schule.ini"),
                             "[BENUTZER]\r\nBNName1=Grundschule\r\nBNOrt=Altdorf\r\n[INTERNET]\r\nFTPHost=ftp.alt.de\r\n"
                             "[SCHULE]\r\nEigen=bleibt\r\n");
        kategofile = dir.write(QStringLiteral("zeitbuch.ini"), "Ausflug\r\nSport\r\nTheater\r\n");
        // Both objects read the same files here, so each starts from an identical view before
        // either saves.
        for (TQXZeitbuch* z : {&mine, &other}) {
            z->Datafile = datafile;
            z->KategoFile = kategofile;
            z->LoadData();
            z->LoadKatego();
        }
    }

    TempDir dir;
    QString datafile;
    QString kategofile;
    TQXZeitbuch mine;
    TQXZeitbuch other;
};

TEST_F(TwoProgramsSettingsTest, SaveWritesOnlyTheKeysThisProgramChanged)
{
    // The copy taken before editing is the baseline SaveDataChanges compares against to find which
    // keys changed.
    TQXZeitbuch before = other;
    other.BNName2 = QStringLiteral("Außenstelle");
    other.FTPPassword = QStringLiteral("geheim");
    ASSERT_TRUE(other.SaveDataChanges(before));

    // Mine still holds the old values of BNName2 and FTPPassword, so with this baseline only BNOrt
    // and FTPPassiv differ and get written.
    before = mine;
    mine.BNOrt = QStringLiteral("Neudorf");
    mine.FTPPassiv = true;
    ASSERT_TRUE(mine.SaveDataChanges(before));

    const IniFile ini(datafile);
    EXPECT_EQ(ini.ReadString(QStringLiteral("BENUTZER"), QStringLiteral("BNName2"), {}), QStringLiteral("Außenstelle"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("INTERNET"), QStringLiteral("FTPPassword"), {}), QStringLiteral("geheim"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("BENUTZER"), QStringLiteral("BNOrt"), {}), QStringLiteral("Neudorf"));
    // The boolean is stored in the file as the string "1".
    EXPECT_EQ(ini.ReadString(QStringLiteral("INTERNET"), QStringLiteral("FTPPassiv"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SCHULE"), QStringLiteral("Eigen"), {}), QStringLiteral("bleibt"));
    // Our object now holds what the other program stored.
    EXPECT_EQ(mine.BNName2, QStringLiteral("Außenstelle"));
    EXPECT_EQ(mine.FTPPassword, QStringLiteral("geheim"));
}

TEST_F(TwoProgramsSettingsTest, CategorySaveKeepsTheOthersNewCategoriesAndAppliesOurRemovals)
{
    other.Kategos.add(QStringLiteral("Projektwoche"));
    // An empty removal list means the other program removed nothing, so only the added
    // Projektwoche differs from the file.
    ASSERT_TRUE(other.SaveKategoChanges({}));

    // Ours: "Sport" renamed to "sport" (case only), "Theater" deleted, "Chor" added.
    mine.Kategos.remove(QStringLiteral("Sport"));
    mine.Kategos.add(QStringLiteral("sport"));
    mine.Kategos.remove(QStringLiteral("Theater"));
    mine.Kategos.add(QStringLiteral("Chor"));
    // The removed names let the save drop Sport and Theater from the file while keeping
    // Projektwoche, which only the file has. The lowercase "sport" is a new entry, and the
    // expected list puts it last.
    ASSERT_TRUE(mine.SaveKategoChanges({QStringLiteral("Sport"), QStringLiteral("Theater")}));

    const QStringList expected{QStringLiteral("Ausflug"), QStringLiteral("Chor"), QStringLiteral("Projektwoche"),
                               QStringLiteral("sport")};
    EXPECT_EQ(TextLines::read(kategofile), expected);
    // The merged list is also loaded back into our object, not just written to the file.
    EXPECT_EQ(mine.Kategos.items(), expected);
}

TEST_F(TwoProgramsSettingsTest, UnreadableCategoryFileIsNotOverwritten)
{
    // Not text in any encoding we know: NUL bytes.
    dir.write(QStringLiteral("zeitbuch.ini"), QByteArray("Sport\0\0\0kaputt", 15));
    // The save rejects the file it cannot read and returns false. The read-back below checks that
    // the bytes are still exactly as written.
    EXPECT_FALSE(mine.SaveKategoChanges({}));
    QFile file(kategofile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Sport\0\0\0kaputt", 15));
}

} // namespace
