/*
 * Tests TQXProg's folder properties, portable mode, start-up and shutdown, the run after an
 * update, the data folder check, desktop icon creation and the confirmation before opening a web
 * page. The expected paths put the program in a prog folder of a temporary tree, with appdata,
 * common, desktop and run folders below the same tree in place of the system folders. Launches are
 * recorded and prompts answered from the user door's queue, as in the other tests.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ProgFixture.h"
#include "frame/QXMessageText.h"
#include "frame/QXProg.h"
#include "support/EnvOverride.h"
#include "support/TempDir.h"
#include "support/FileMode.h"
#include "platform/widgets/PromptKind.h"

class QXProgTest : public ProgFixture {};

// Portable mode needs a [SETUP] section whose PV value is 1. Section and key names match
// regardless of case, and blanks around "=" or quotes around the value are accepted. Other values,
// other keys or another section leave it off. Portable mode puts the default data folder in Daten
// below the program folder; otherwise it goes below application data with company and program
// subfolders.
TEST_F(QXProgTest, PortableModeFollowsSetupIni)
{
    struct Case {
        const char* setupIni; // nullptr: no file
        bool portable;
    };
    const Case cases[] = {
        {nullptr, false},
        {"[SETUP]\nPV=1\n", true},
        {"[setup]\npv = 1\n", true},
        {"[SETUP]\nPV=\"1\"\n", true},
        {"[SETUP]\nPV=2\n", false},
        {"[SETUP]\nPV=ja\n", false},
        {"[SETUP]\nDatenordnerF=/x\n", false},
        {"[ANDERS]\nPV=1\n", false},
    };
    for (const Case& c : cases) {
        QFile::remove(progDir() + "setup.ini");
        if (c.setupIni)
            temp.write("prog/setup.ini", c.setupIni);
        TQXProg& prog = newProg();
        EXPECT_EQ(prog.CheckPPortableVersion(), c.portable) << (c.setupIni ? c.setupIni : "(none)");
        const QString expected = c.portable ? progDir() + "Daten/"
                                            : temp.path() + "appdata/Brelom Software/JWD Zeitbuch/";
        EXPECT_EQ(prog.DefaultDataDir(), expected);
    }
}

// Folder getters end in a slash, and the password and ini files take the program's base name. A
// dot in a folder name is left alone: a.b/zeitbuch.exe gives a.b/zeitbuch.qxl. An empty backup or
// data folder stays empty rather than becoming "/". With empty application data, the default data
// folder falls back to the program folder.
TEST_F(QXProgTest, FolderPropertiesEndInSlash)
{
    TQXProg& prog = *QXProgObj;
    EXPECT_EQ(prog.ProgDir(), progDir());
    EXPECT_EQ(prog.PasswordFile(), progDir() + "jwd-zeitbuch.qxl");
    EXPECT_EQ(prog.ProgIniFile(), progDir() + "jwd-zeitbuch.ini");
    EXPECT_EQ(TQXProg(temp.path() + "a.b/zeitbuch.exe").PasswordFile(), temp.path() + "a.b/zeitbuch.qxl");

    prog.setBackupDir("/srv/sicherung");
    EXPECT_EQ(prog.BackupDir(), "/srv/sicherung/");
    prog.setBackupDir("");
    EXPECT_EQ(prog.BackupDir(), "");
    prog.setDataDir("/srv/daten");
    EXPECT_EQ(prog.DataDir(), "/srv/daten/");
    prog.setDataDir("");
    EXPECT_EQ(prog.DataDir(), "");

    SpecialFolders::setOverride(SpecialFolders::Folder::AppData, "");
    EXPECT_EQ(prog.DefaultDataDir(), progDir() + "Daten/");
}

// DataDirCommon reads DatenordnerF from setup.ini. With no file it is empty, and the file in
// common application data supplies a value. A setup.ini in the program folder takes precedence.
// The value is returned as written, without a trailing slash.
TEST_F(QXProgTest, DataDirCommonPrefersTheProgramFolder)
{
    TQXProg& prog = *QXProgObj;
    EXPECT_EQ(prog.DataDirCommon(), "");
    temp.write("common/Brelom Software/JWD Zeitbuch/setup.ini", "[SETUP]\nDatenordnerF=/srv/gemeinsam\n");
    EXPECT_EQ(prog.DataDirCommon(), "/srv/gemeinsam");
    temp.write("prog/setup.ini", "[SETUP]\nDatenordnerF=/srv/lokal\n");
    EXPECT_EQ(prog.DataDirCommon(), "/srv/lokal");
}

// Start-up sets name, version and registry key. It creates a private folder with mode 0700 below a
// program folder in the runtime folder, itself 0700, separate from the other instance's. Shutdown
// deletes only its own folder with its contents, keeps the other instance's file and a foreign
// file, sets QXProgObj to null and clears QXMessageText.
TEST_F(QXProgTest, StartUpSetsIdentityAndShutdownRemovesOnlyTheInstancesTemporaryFolder)
{
    TQXProg other(progFile()); // another running instance of the same user
    other.GetVersionInfo();
    ASSERT_TRUE(other.CreateProgTempDir());
    temp.write("run/JWD Zeitbuch/" + QFileInfo(other.TMPDir).fileName() + "/kalender.htm", "bleibt");

    ASSERT_TRUE(QXProgInitialization(progFile()));
    TQXProg& prog = *QXProgObj;
    EXPECT_EQ(prog.PName, "JWD Zeitbuch");
    EXPECT_FALSE(prog.PVersion.isEmpty());
    EXPECT_EQ(prog.RegKeyUser, "Software/Brelom Software/JWD Zeitbuch");
    EXPECT_EQ(QFileInfo(prog.TMPDir).absolutePath(), runtimeDir() + "/JWD Zeitbuch");
    EXPECT_NE(prog.TMPDir, other.TMPDir);
    EXPECT_EQ(fileMode(prog.TMPDir), 0700);
    EXPECT_EQ(fileMode(runtimeDir() + "/JWD Zeitbuch"), 0700);
    EXPECT_FALSE(prog.PPortableVersion);
    EXPECT_FALSE(prog.DBOpen);
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    const QString tmpDir = prog.TMPDir;
    temp.write("run/JWD Zeitbuch/" + QFileInfo(tmpDir).fileName() + "/sub/datei.txt", "x");
    temp.write("run/fremd.txt", "bleibt");
    QXMessageText = "alt";
    QXProgFinalization();
    EXPECT_EQ(QXProgObj, nullptr);
    EXPECT_FALSE(QFileInfo::exists(tmpDir));
    EXPECT_TRUE(QFileInfo::exists(other.TMPDir + "/kalender.htm"));
    EXPECT_TRUE(QFileInfo::exists(temp.path() + "run/fremd.txt"));
    EXPECT_TRUE(QXMessageText.isEmpty());
}

// Start-up still succeeds, with an empty TMPDir and exactly one prompt saying that the folder is
// open to other users. Shutdown then removes nothing from that program folder.
TEST_F(QXProgTest, WithoutAPrivateTemporaryFolderTheStartSaysWhyAndGoesOn)
{
    delete QXProgObj; // the fixture's instance and its folder
    QXProgObj = nullptr;
    // The program's folder in the runtime folder is open to others; the cache folder is no folder.
    const QString programFolder = runtimeDir() + "/JWD Zeitbuch";
    QDir().mkdir(programFolder);
    QFile::setPermissions(programFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const EnvOverride cache("XDG_CACHE_HOME", temp.write("cache", "keine Ordner"));
    const QStringList before = QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    ASSERT_TRUE(QXProgInitialization(progFile()));
    EXPECT_TRUE(QXProgObj->TMPDir.isEmpty());
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::shown().first().text, "Kein Ordner für temporäre Dateien");
    EXPECT_TRUE(UserDoor::shown().first().detail.contains("ist auch für andere Benutzer zugänglich"))
        << UserDoor::shown().first().detail.toStdString();
    QXProgFinalization();
    EXPECT_EQ(QDir(programFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

// Only an administrator finishes the update run, with "/UPDATE" or "UPDATE" exactly as the first
// argument after the program name. Letter case matters, and extra arguments after it are ignored.
// A finished run shows one information prompt naming the installed version; otherwise nothing is
// shown.
TEST_F(QXProgTest, UpdateRunNeedsAdministratorAndExactParameter)
{
    struct Case {
        bool admin;
        QStringList arguments;
        bool finishes;
    };
    const Case cases[] = {
        {true, {"prog", "/UPDATE"}, true},
        {true, {"prog", "UPDATE", "x"}, true},
        {false, {"prog", "/UPDATE"}, false},
        {true, {"prog", "/update"}, false},
        {true, {"prog"}, false},
        {true, {"prog", "x", "UPDATE"}, false},
    };
    for (const Case& c : cases) {
        UserDoor::clear();
        // The override replaces the real administrator check for each case.
        Administrator::setOverride(c.admin);
        QXProgObj->Arguments = c.arguments;
        EXPECT_EQ(QXProgObj->RestartAfterUpdate(), c.finishes) << c.arguments.join(' ').toStdString();
        if (c.finishes) {
            ASSERT_EQ(UserDoor::shown().size(), 1);
            EXPECT_EQ(UserDoor::lastShown().text, "Update ausgeführt");
            EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskInformation);
            EXPECT_TRUE(UserDoor::lastShown().detail.contains("<b>Programmversion " + QXProgObj->PVersion
                                                              + " wurde installiert.</b>"));
        } else {
            EXPECT_TRUE(UserDoor::shown().isEmpty());
        }
    }
}

// CheckDataDir creates a missing data folder with its parents. When a file blocks the path it
// returns false, and it shows the error 201 message only when its argument is true.
TEST_F(QXProgTest, CheckDataDirCreatesTheFolderOrReports201)
{
    TQXProg& prog = *QXProgObj;
    prog.setDataDir(temp.path() + "daten/neu");
    EXPECT_TRUE(prog.CheckDataDir(false));
    EXPECT_TRUE(QFileInfo(temp.path() + "daten/neu").isDir());

    temp.write("datei", "kein Ordner");
    prog.setDataDir(temp.path() + "datei/unter");
    EXPECT_FALSE(prog.CheckDataDir(false));
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    EXPECT_FALSE(prog.CheckDataDir(true));
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().text, "Datenordner kann nicht angelegt werden (Fehler 201)");
}

// With the desktop pointing at an existing folder, a file is placed there and a success prompt
// names the program in bold. When the desktop path lies below a file, a warning with the text
// "Fehler" is shown.
TEST_F(QXProgTest, DesktopIconReportsTheOutcome)
{
    TQXProg& prog = *QXProgObj;
    QDir().mkpath(temp.path() + "desktop");
    prog.CreateDesktopIcon();
    ASSERT_FALSE(UserDoor::shown().isEmpty());
    EXPECT_EQ(UserDoor::lastShown().text, "Programmsymbol angelegt");
    EXPECT_TRUE(UserDoor::lastShown().detail.contains("<b>JWD Zeitbuch</b>"));
    EXPECT_FALSE(QDir(temp.path() + "desktop").entryList(QDir::Files).isEmpty());

    UserDoor::clear();
    temp.write("kein-ordner", "x");
    SpecialFolders::setOverride(SpecialFolders::Folder::Desktop, temp.path() + "kein-ordner/desktop");
    prog.CreateDesktopIcon();
    ASSERT_FALSE(UserDoor::shown().isEmpty());
    EXPECT_EQ(UserDoor::lastShown().text, "Fehler");
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskWarning);
}

// A new account has no desktop folder yet: the one the XDG user folders name (their default
// without a list) is made and the symbol put there. When it cannot be made, every message says
// so in German.
TEST_F(QXProgTest, DesktopIconMakesTheMissingDesktopFolderOfANewAccount)
{
    // Each case uses a fresh home folder, with HOME and XDG_CONFIG_HOME pointing into it. The
    // desktop override is cleared so the folder comes from the system lookup, while application
    // data stays in the test tree.
    struct Case {
        const char* name;
        QByteArray userDirs; // empty: no list
        QString desktop;
        bool fileInTheWay;
    };
    const Case cases[] = {
        {"default place", {}, "Desktop", false},
        {"named by the user folders", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch", false},
        {"a file where the folder belongs", {}, "Desktop", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        EnvOverride homeVariable("HOME", home.path().chopped(1));
        EnvOverride configVariable("XDG_CONFIG_HOME", home.file(".config"));
        if (!c.userDirs.isEmpty())
            home.write(".config/user-dirs.dirs", c.userDirs);
        if (c.fileInTheWay)
            home.write(c.desktop, "");
        SpecialFolders::clearOverrides(); // the desktop as the system names it
        SpecialFolders::setOverride(SpecialFolders::Folder::AppData, temp.path() + "appdata");
        UserDoor::clear();

        QXProgObj->CreateDesktopIcon();

        const QString link = home.file(c.desktop + "/JWD Zeitbuch.desktop");
        // A file where the desktop folder belongs gives two prompts. The first names the program
        // file and the intended folder with a trailing slash. The second is the general failure
        // with its detail.
        if (c.fileInTheWay) {
            EXPECT_EQ(shownTexts(), QStringList({"Die Verknüpfung zu „" + progFile() + "“ konnte im Ordner „" +
                                                     home.file(c.desktop) + "/“ nicht angelegt werden.",
                                                 "Fehler"}));
            EXPECT_EQ(UserDoor::lastShown().detail,
                      QStringLiteral("Programmsymbol auf dem Desktop konnte nicht angelegt werden."));
        } else {
            EXPECT_TRUE(QFileInfo(link).isFile());
            EXPECT_EQ(shownTexts(), QStringList{"Programmsymbol angelegt"});
        }
    }
}

// The first call only asks, and with no answer queued nothing is launched. After "Weiter" is
// queued, the maker's home page is the only page opened.
TEST_F(QXProgTest, WebLinksOpenTheMakersHomePageOnlyWhenConfirmed)
{
    TQXProg& prog = *QXProgObj;
    prog.UpdatesInternet();
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_TRUE(UserDoor::lastShown().text.startsWith("Verbindung zu "));
    EXPECT_EQ(UserDoor::lastShown().buttons, QStringList({"Weiter", "Abbrechen"}));
    EXPECT_TRUE(launches.calls().isEmpty());

    UserDoor::queueAnswer(QString("Weiter"));
    prog.UpdatesInternet();
    EXPECT_EQ(launches.opened(), QStringList{QString::fromLatin1(MakerHomePage)});
}
