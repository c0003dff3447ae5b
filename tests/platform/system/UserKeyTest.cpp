/*
 * Checks that UserKey::open turns a key path, split by backslashes or slashes, into the settings
 * file named after its second and third parts and a group from any fourth part.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "platform/system/UserKey.h"
#include "support/TempDir.h"

TEST(UserKey, MapsTheKeyPathToOrganisationApplicationAndGroups)
{
    TempDir temp;
    // Both formats are pointed into the temporary folder, so whichever one UserKey uses writes
    // there and not into the real user settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp.path() + "config");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.path() + "config");
    struct Case {
        const char* key;
        const char* file;
        const char* group;
    };
    const Case cases[] = {
        {"Software\\Brelom Software\\JWD Zeitbuch\\Ansicht", "Brelom Software/JWD Zeitbuch.conf", "Ansicht"},
        {"Software/Brelom Software/JWD Zeitbuch/FTP", "Brelom Software/JWD Zeitbuch.conf", "FTP"},
        {"Software/Brelom Software/JWD Zeitbuch", "Brelom Software/JWD Zeitbuch.conf", ""},
        {"Software\\Brelom Software\\Schule", "Brelom Software/Schule.conf", ""},
    };
    for (const Case& c : cases) {
        const auto key = UserKey::open(QString::fromUtf8(c.key));
        EXPECT_EQ(key->fileName(), temp.path() + "config/" + c.file) << c.key;
        EXPECT_EQ(key->group(), QString::fromUtf8(c.group)) << c.key;
    }

    // A value written through the group key reads back as "Ansicht/frmMain" through the
    // application key, so both keys open one file.
    UserKey::open("Software/Brelom Software/JWD Zeitbuch/Ansicht")->setValue("frmMain", QByteArray("\x01\x02", 2));
    EXPECT_EQ(UserKey::open("Software/Brelom Software/JWD Zeitbuch")->value("Ansicht/frmMain").toByteArray(),
              QByteArray("\x01\x02", 2));
}
