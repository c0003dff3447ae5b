/*
 * Checks that ShellLink writes a desktop entry with the program path quoted and escaped, leaves
 * out empty fields and saves the launcher with the owner execute bit.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/system/ShellLink.h"
#include "support/TempDir.h"

TEST(ShellLink, DesktopEntryQuotesTheProgramPath)
{
    ShellLink link;
    link.name = QStringLiteral("JWD Zeitbuch");
    link.target = QStringLiteral("/opt/Mein $Ordner/\"x\" 100%/zeitbuch");
    link.workDir = QStringLiteral("/opt/Mein $Ordner/");
    // In the Exec value, $, " and backslash first get a backslash inside the quotes, and then each
    // backslash is doubled for the entry's string escaping, so $ becomes \\$; % becomes %%. Path
    // is written unquoted.
    EXPECT_EQ(QString::fromUtf8(link.desktopEntry()),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=JWD Zeitbuch\n"
                             "Exec=\"/opt/Mein \\\\$Ordner/\\\\\"x\\\\\" 100%%/zeitbuch\"\n"
                             "Path=/opt/Mein $Ordner/\n"
                             "Terminal=false\n"));

    link.workDir.clear();
    link.icon = QStringLiteral("/home/lehrer/.local/share/icons/zeit\\buch.png");
    // With workDir cleared there is no Path line; the backslash in Icon is doubled.
    EXPECT_TRUE(link.desktopEntry().contains("\nIcon=/home/lehrer/.local/share/icons/zeit\\\\buch.png\n"));
}

TEST(ShellLink, SavedLauncherIsExecutable)
{
    TempDir dir;
    ShellLink link{QStringLiteral("Zeitbuch"), QStringLiteral("/usr/bin/true"), QString(), QString()};
    ASSERT_TRUE(link.save(dir.file("Zeitbuch.desktop")));
    EXPECT_TRUE(QFile::permissions(dir.file("Zeitbuch.desktop")).testFlag(QFileDevice::ExeOwner));
    // Saving into a folder that does not exist fails.
    EXPECT_FALSE(link.save(dir.file("fehlt/Zeitbuch.desktop")));
}
