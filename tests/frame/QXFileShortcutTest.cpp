/*
 * Tests CreateShortcut with the desktop redirected to one temporary folder and AppData to a share
 * folder inside another. They check where the .desktop file lands, which prompts UserDoor records
 * and what the file holds. SetUp and TearDown clear the folder overrides and prompts, and TearDown
 * also clears the application window icon, so no test affects the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/QXFile.h"
#include "platform/system/SpecialFolders.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

namespace {

class CreateShortcutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SpecialFolders::setOverride(SpecialFolders::Folder::Desktop, desktop.path());
        SpecialFolders::setOverride(SpecialFolders::Folder::AppData, program.file("share"));
        UserDoor::clear();
    }
    void TearDown() override
    {
        QApplication::setWindowIcon(QIcon());
        SpecialFolders::clearOverrides();
        UserDoor::clear();
    }

    QStringList desktopFiles(const QString& sub = QString()) const
    {
        // Lists regular files only, sorted by name. An empty sub lists the desktop folder itself.
        return QDir(desktop.file(sub)).entryList(QDir::Files, QDir::Name);
    }

    TempDir desktop;
    TempDir program;
};

} // namespace

TEST_F(CreateShortcutTest, AnExistingSubFolderTakesTheLinkAndTheUserIsAskedAboutTheDesktop)
{
    QDir().mkpath(desktop.file("Brelom Software"));
    const QString target = program.write("jwd-zeitbuch", "");
    // The queued Ja answers the desktop question, so the link goes into the subfolder and onto the
    // desktop as well.
    UserDoor::queueAnswer(QStringLiteral("Ja"));

    EXPECT_TRUE(CreateShortcut(target, program.path(), "JWD Zeitbuch", "Brelom Software", SHORTCUT_DESKTOP, true));
    EXPECT_EQ(desktopFiles("Brelom Software"), QStringList{"JWD Zeitbuch.desktop"});
    EXPECT_EQ(desktopFiles(), QStringList{"JWD Zeitbuch.desktop"});
    ASSERT_EQ(UserDoor::shown().size(), 1); // quiet: only the question
    EXPECT_EQ(UserDoor::shown()[0].kind, PromptKind::YesNo);
    EXPECT_EQ(UserDoor::shown()[0].text, QStringLiteral("Möchten Sie auch ein Symbol auf dem Desktop einfügen?"));

    QFile link(desktop.file("Brelom Software/JWD Zeitbuch.desktop"));
    ASSERT_TRUE(link.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(link.readAll());
    EXPECT_TRUE(content.contains("Name=JWD Zeitbuch\n"));
    EXPECT_TRUE(content.contains("Exec=\"" + target + "\"\n"));
    // Path= holds the working folder passed as the second argument.
    EXPECT_TRUE(content.contains("Path=" + program.path() + "\n"));
}

TEST_F(CreateShortcutTest, WithoutTheSubFolderTheLinkGoesOntoTheDesktopWithoutAQuestion)
{
    const QString target = program.write("jwd-zeitbuch.bin", "");
    // With no name given, the link is named after the target without its extension:
    // jwd-zeitbuch.bin gives jwd-zeitbuch.desktop.
    EXPECT_TRUE(CreateShortcut(target, program.file("fehlt"), QString(), "Brelom Software", SHORTCUT_DESKTOP, false));
    EXPECT_EQ(desktopFiles(), QStringList{"jwd-zeitbuch.desktop"});
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::shown()[0].text, QStringLiteral("„Brelom Software“ ist kein Unterordner des Desktops. "
                                                        "Die Verknüpfung wurde direkt auf dem Desktop angelegt."));
    QFile link(desktop.file("jwd-zeitbuch.desktop"));
    ASSERT_TRUE(link.open(QIODevice::ReadOnly));
    // The working folder passed does not exist, so no Path= line is written.
    EXPECT_FALSE(link.readAll().contains("Path="));
}

TEST_F(CreateShortcutTest, ASubFolderNameCannotLeaveTheDesktop)
{
    QDir().mkpath(desktop.file("Brelom Software"));
    const QString target = program.write("zb", "");
    // A subfolder name that climbs out with .. is not followed. The link goes onto the desktop
    // itself, and with quiet set no prompt is shown.
    EXPECT_TRUE(CreateShortcut(target, QString(), "Zeitbuch", "Brelom Software/../..", SHORTCUT_DESKTOP, true));
    EXPECT_EQ(desktopFiles(), QStringList{"Zeitbuch.desktop"});
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST_F(CreateShortcutTest, AFailedSaveIsReportedEvenWhenQuiet)
{
    // A file where the desktop folder belongs: it cannot be made.
    desktop.write("belegt", "");
    // The desktop path runs through a regular file, so creating the folder fails and the error is
    // reported even though quiet is set.
    SpecialFolders::setOverride(SpecialFolders::Folder::Desktop, desktop.file("belegt/Desktop"));
    EXPECT_FALSE(CreateShortcut("/usr/bin/zb", QString(), "Zeitbuch", QString(), SHORTCUT_DESKTOP, true));
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::shown()[0].text, "Die Verknüpfung zu „/usr/bin/zb“ konnte im Ordner „" +
                                             desktop.file("belegt/Desktop/") + "“ nicht angelegt werden.");

    UserDoor::clear();
    // An empty override leaves no desktop folder at all, which gives a different message.
    SpecialFolders::setOverride(SpecialFolders::Folder::Desktop, QString());
    EXPECT_FALSE(CreateShortcut("/usr/bin/zb", QString(), "Zeitbuch", QString(), SHORTCUT_DESKTOP, true));
    EXPECT_EQ(UserDoor::lastShown().text,
              QStringLiteral("Es ist kein Ordner bekannt, in dem die Verknüpfung angelegt werden kann."));
}

TEST_F(CreateShortcutTest, TheLauncherShowsTheProgramsIconInstalledForTheUser)
{
    // The window icon is the image the launcher's icon file is drawn from. The file goes under
    // AppData's icons/hicolor/256x256/apps, named after the target.
    QApplication::setWindowIcon(StockIcons::icon(StockIcons::Calendar));
    const QString target = program.write("jwd-zeitbuch", "");
    ASSERT_TRUE(CreateShortcut(target, QString(), "JWD Zeitbuch", QString(), SHORTCUT_DESKTOP, true));

    QFile link(desktop.file("JWD Zeitbuch.desktop"));
    ASSERT_TRUE(link.open(QIODevice::ReadOnly));
    const QString iconFile = program.file("share/icons/hicolor/256x256/apps/jwd-zeitbuch.png");
    EXPECT_TRUE(QString::fromUtf8(link.readAll()).contains("\nIcon=" + iconFile + "\n"));
    const QImage icon(iconFile);
    ASSERT_EQ(icon.size(), QSize(256, 256));
    // A centre pixel that is not transparent shows that a real image was written.
    EXPECT_NE(qAlpha(icon.pixel(128, 128)), 0);
    // The stored file must equal the same icon rendered at 256 by 256 in the file's format.
    EXPECT_EQ(icon, StockIcons::icon(StockIcons::Calendar)
                        .pixmap(QSize(256, 256), 1.0)
                        .toImage()
                        .convertToFormat(icon.format()));
}
