/*
 * Tests how ProgIniLoad and ProgIniSave move the program's settings between the program object and
 * either the per-user settings file or, on a portable run, the ini file beside the program. Each
 * case first writes stored values, then builds a fresh program object with newProg, then loads and
 * checks the fields. Round-trip cases save, reload into another fresh object and compare. Teardown
 * resets the fixed clock before the base fixture deletes the program object.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "ProgFixture.h"
#include "frame/Progini.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "support/Utf16Bytes.h"

class ProginiTest : public ProgFixture {
protected:
    void TearDown() override
    {
        // Reset before the base TearDown, so a fixed time set by one test does not carry into the
        // next.
        Clock::reset();
        ProgFixture::TearDown();
    }

    // The fixture redirected the QSettings user scope to temp/config, so this is where saves land;
    // the tests read and write it directly as an ini file.
    QString userFile() const { return temp.path() + "config/Brelom Software/JWD Zeitbuch.conf"; }

    void writeUserValues(const QList<QPair<QString, QString>>& values)
    {
        QSettings file(userFile(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            file.setValue(key, value);
    }

    // A setup.ini with PV=1 beside the program file is what the portable cases rely on for
    // PPortableVersion, which newProg reads. Call it before newProg.
    void makePortable() { temp.write("prog/setup.ini", "[SETUP]\nPV=1\n"); }
};

TEST_F(ProginiTest, FirstStartUsesTheDefaultDataFolder)
{
    ProgIniLoad();
    const TQXProg& prog = *QXProgObj;
    EXPECT_TRUE(prog.AutoBackup);
    EXPECT_EQ(prog.DataDirCode, "");
    EXPECT_EQ(prog.DataDir(), temp.path() + "appdata/Brelom Software/JWD Zeitbuch/");
    EXPECT_TRUE(QFileInfo(prog.DataDir()).isDir());
    EXPECT_EQ(prog.ADir(), prog.DataDir());
    EXPECT_EQ(prog.AFileName(), "");
    EXPECT_EQ(prog.BackupDir(), "");
    EXPECT_EQ(prog.PBackupProgCode, "ZEITBUCH_");
    EXPECT_EQ(prog.PBackupCode, "VURirerizizevazod");
}

TEST_F(ProginiTest, DataFolderFollowsItsCode)
{
    struct Case {
        const char* code;
        const char* folderA;
        QString expected;
    };
    const QString appData = temp.path() + "appdata/Brelom Software/JWD Zeitbuch/";
    const Case cases[] = {
        {"", "", appData},
        {"S", "", appData},
        {"P", "", progDir() + "Daten/"},
        {"E", "", temp.path() + "docs/JWD Zeitbuch/"},
        {"A", "/gewaehlt", "/gewaehlt/"},
        {"A", "", ""},
        {"s", "", ""},
        {"X", "", ""},
    };
    for (const Case& c : cases) {
        QString folderA = c.folderA;
        QString expected = c.expected;
        // The chosen folder has to lie inside the temporary folder, so the table's placeholder is
        // swapped for a real path here. Per the table, code A with no folder and the codes s and X
        // all give an empty data folder.
        if (folderA == "/gewaehlt") {
            folderA = temp.path() + "gewaehlt";
            expected = folderA + "/";
        }
        writeUserValues({{"Datei/DO", c.code}, {"Datei/DatenordnerA", folderA}});
        // A fresh object for each case, so no state is left from the previous code.
        newProg();
        ProgIniLoad();
        EXPECT_EQ(QXProgObj->DataDir(), expected) << "DO=" << c.code;
        if (!expected.isEmpty()) {
            EXPECT_TRUE(QFileInfo(expected).isDir()) << "DO=" << c.code;
        }
    }
}

TEST_F(ProginiTest, FlagsReadAsNumbers)
{
    const struct {
        const char* stored;
        bool value;
    } cases[] = {{"1", true}, {"0", false}, {"2", true}, {"ja", true}, {"", true}};
    for (const auto& c : cases) {
        writeUserValues({{"Programm/AutoBackup", c.stored}});
        newProg();
        ProgIniLoad();
        EXPECT_EQ(QXProgObj->AutoBackup, c.value) << "AutoBackup=" << c.stored;
    }
}

TEST_F(ProginiTest, NativeSaveAndLoadRoundTrip)
{
    // With the clock fixed, the save date written as DatumLS is known: 7 March 2026 gives
    // 07.03.2026. The unset check date DatumLUCHK is written as 30.12.1899.
    Clock::setFixed(QDateTime(QDate(2026, 3, 7), QTime(10, 0)));
    ProgIniLoad();
    TQXProg& prog = *QXProgObj;
    prog.AutoBackup = false;
    prog.DataDirCode = "A";
    // Folders are given without a trailing slash; the saved and reloaded values end in one.
    prog.setDataDirA(temp.path() + "eigene");
    prog.setAFileName("Grundschule Nord");
    prog.setBackupDir(temp.path() + "sicherung");
    ProgIniSave();

    QSettings file(userFile(), QSettings::IniFormat);
    EXPECT_EQ(file.value("Programm/AutoBackup").toString(), "0");
    EXPECT_EQ(file.value("Programm/DatumLS").toString(), "07.03.2026");
    EXPECT_EQ(file.value("Programm/DatumLUCHK").toString(), "30.12.1899");
    EXPECT_EQ(file.value("Datei/DO").toString(), "A");
    EXPECT_EQ(file.value("Datei/Backupordner").toString(), temp.path() + "sicherung/");

    TQXProg& again = newProg();
    ProgIniLoad();
    EXPECT_FALSE(again.AutoBackup);
    EXPECT_EQ(again.DataDirCode, "A");
    EXPECT_EQ(again.DataDir(), temp.path() + "eigene/");
    EXPECT_EQ(again.AFileName(), "Grundschule Nord");
    EXPECT_EQ(again.BackupDir(), temp.path() + "sicherung/");
    // A non-portable save writes only the user settings, so no program ini appears.
    EXPECT_FALSE(QFileInfo::exists(again.ProgIniFile()));
}

TEST_F(ProginiTest, PortableRunUsesTheProgramIni)
{
    // The user settings are planted with values that differ from the portable result, to show the
    // portable run ignores them: DO becomes P, the file name stays empty and AutoBackup stays
    // true.
    writeUserValues({{"Datei/DO", "E"}, {"Datei/Datenbank", "AusDerRegistry"}, {"Programm/AutoBackup", "0"}});
    makePortable();
    TQXProg& prog = newProg();
    ASSERT_TRUE(prog.PPortableVersion);
    ProgIniLoad();
    EXPECT_EQ(prog.DataDirCode, "P");
    EXPECT_EQ(prog.DataDir(), progDir() + "Daten/");
    EXPECT_EQ(prog.AFileName(), "");
    EXPECT_TRUE(prog.AutoBackup);

    prog.setAFileName("Musterschule");
    prog.AutoBackup = false;
    prog.setBackupDir(progDir() + "Backup");
    ProgIniSave();
    const IniFile ini(prog.ProgIniFile());
    EXPECT_EQ(ini.ReadString("Programm", "AutoBackup", ""), "0");
    EXPECT_EQ(ini.ReadString("Datei", "Datenbank", ""), "Musterschule");
    EXPECT_EQ(ini.ReadString("Datei", "Backupordner", ""), progDir() + "Backup/");
    // The user file still holds its old value, so the portable save wrote only the program ini.
    EXPECT_EQ(QSettings(userFile(), QSettings::IniFormat).value("Datei/Datenbank").toString(), "AusDerRegistry");

    TQXProg& again = newProg();
    ProgIniLoad();
    EXPECT_EQ(again.AFileName(), "Musterschule");
    EXPECT_FALSE(again.AutoBackup);
    EXPECT_EQ(again.BackupDir(), progDir() + "Backup/");
}

TEST_F(ProginiTest, PortableIniSavedAsUtf16StaysUtf16)
{
    makePortable();
    // The ini is UTF-16 with a BOM and CRLF line ends. After a save the file must keep that
    // encoding and layout, with the empty Backupordner key added at the end.
    temp.write("prog/jwd-zeitbuch.ini",
               utf16WithBom(QStringLiteral("[Programm]\r\nAutoBackup=0\r\n[Datei]\r\nDatenbank=Grundschule Łódź\r\n")));
    TQXProg& prog = newProg();
    ProgIniLoad();
    EXPECT_EQ(prog.AFileName(), QStringLiteral("Grundschule Łódź"));
    EXPECT_FALSE(prog.AutoBackup);

    prog.setAFileName(QStringLiteral("Schüler"));
    ProgIniSave();
    QFile file(prog.ProgIniFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), utf16WithBom(QStringLiteral("[Programm]\r\nAutoBackup=0\r\n[Datei]\r\nDatenbank=Schüler\r\n"
                                                     "Backupordner=\r\n")));
}
