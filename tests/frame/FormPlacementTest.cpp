/*
 * Tests the window placement helpers. CheckFormPlacement is checked as a pure function against a
 * fixed 1024 by 768 desktop. SaveFormPlacement and LoadFormPlacement are checked through the
 * user's QSettings INI file under the program's Ansicht key, including the portable mode, in which
 * nothing is stored.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QWidget>

#include "ProgFixture.h"
#include "frame/FormPlacement.h"

namespace {
const QRect Desktop(0, 0, 1024, 768);
}

TEST(CheckFormPlacement, KeepsWindowsReachable)
{
    struct Case {
        const char* name;
        QRect window;
        bool minimized;
        QRect geometry;
        bool maximize;
    };
    // Worked examples: a left of 1100, beyond the width of 1024, moves to 0; a negative left and
    // top clamp to 0; a top of 900 moves to 0. A width of 40 or a height of 49 is too small, while
    // 50 by 50 stays. A window that is too small, wider than the screen or minimised gets the
    // whole desktop and is maximised.
    const Case cases[] = {
        {"inside", {100, 50, 600, 400}, false, {100, 50, 600, 400}, false},
        {"left beyond the width", {1100, 50, 600, 400}, false, {0, 50, 600, 400}, false},
        {"negative left and top", {-300, -20, 600, 400}, false, {0, 0, 600, 400}, false},
        {"top beyond the height", {10, 900, 600, 400}, false, {10, 0, 600, 400}, false},
        {"too narrow", {100, 50, 40, 400}, false, Desktop, true},
        {"too low", {100, 50, 600, 49}, false, Desktop, true},
        {"wider than the screen", {0, 0, 1200, 400}, false, Desktop, true},
        {"minimised", {100, 50, 600, 400}, true, Desktop, true},
        {"smallest usable", {0, 0, 50, 50}, false, {0, 0, 50, 50}, false},
    };
    for (const Case& c : cases) {
        const FormPlacementFix fix = CheckFormPlacement(c.window, c.minimized, Desktop);
        EXPECT_EQ(fix.geometry, c.geometry) << c.name;
        EXPECT_EQ(fix.maximize, c.maximize) << c.name;
    }
}

class FormPlacementTest : public ProgFixture {
protected:
    QString key() const { return QXProgObj->RegKeyUser + "\\Ansicht"; }
    // The path under the fixture's temp dir where QSettings keeps the user's INI file; the tests
    // read it directly.
    QString userFile() const { return temp.path() + "config/Brelom Software/JWD Zeitbuch.conf"; }
};

TEST_F(FormPlacementTest, SavedPlacementComesBack)
{
    QWidget form;
    form.setObjectName("frmMain");
    form.setGeometry(120, 80, 500, 300);
    SaveFormPlacement(&form, key());
    // The value is stored under the Ansicht group with the form's object name as its key.
    EXPECT_TRUE(QSettings(userFile(), QSettings::IniFormat).value("Ansicht/frmMain").isValid());

    QWidget restored;
    restored.setObjectName("frmMain");
    restored.setGeometry(10, 10, 200, 200);
    LoadFormPlacement(&restored, key());
    // Only the size is compared after loading.
    EXPECT_EQ(restored.size(), QSize(500, 300));
    EXPECT_FALSE(restored.isMaximized());
}

TEST_F(FormPlacementTest, TooSmallWindowIsMaximisedAndBrokenValueIgnored)
{
    // An unparsable value is ignored, and the 30 by 30 form is then maximised as too small.
    QSettings(userFile(), QSettings::IniFormat).setValue("Ansicht/frmMain", "kein Platzierungswert");
    QWidget form;
    form.setObjectName("frmMain");
    form.setGeometry(10, 10, 30, 30);
    LoadFormPlacement(&form, key());
    EXPECT_TRUE(form.isMaximized());
}

TEST_F(FormPlacementTest, PortableRunKeepsNoPlacement)
{
    // In portable mode, Save writes nothing and Load leaves the form as it is. The too-small size
    // is not even maximised.
    QXProgObj->PPortableVersion = true;
    QWidget form;
    form.setObjectName("frmMain");
    form.setGeometry(10, 10, 30, 30);
    SaveFormPlacement(&form, key());
    LoadFormPlacement(&form, key());
    EXPECT_FALSE(QSettings(userFile(), QSettings::IniFormat).contains("Ansicht/frmMain"));
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(form.size(), QSize(30, 30));
}
