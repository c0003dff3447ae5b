/*
 * Checks DisplayGate. missingDisplay gets a platform name and a lookup for environment variables.
 * It returns an empty string when the start may go on, else the refusal text naming what is
 * missing. requestedPlatform picks the platform from the arguments or the environment.
 */
#include <gtest/gtest.h>

#include <QHash>

#include "platform/widgets/DisplayGate.h"

namespace {

const char* const kPrefix = "JWD Zeitbuch braucht einen Bildschirm: Es wurde keiner gefunden ";

TEST(DisplayGate, RefusesOnlyAWindowSystemWhoseDisplayIsNotNamed)
{
    struct Case {
        const char* platform;
        const char* x11;     // DISPLAY, "" when not set
        const char* wayland; // WAYLAND_DISPLAY
        const char* refusal; // after the prefix; "" when the start goes on
    };
    // An empty value counts as not set. An empty platform needs either variable. Options after ':'
    // are ignored, a ';' list is refused only when no listed display is set, and offscreen,
    // minimal and vnc need none.
    const Case cases[] = {
        {"", "", "", "(weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)."},
        {"", ":0", "", ""},
        {"", "", "wayland-0", ""},
        {"xcb", "", "wayland-0", "(DISPLAY ist nicht gesetzt)."},
        {"xcb:nograb", ":1", "", ""},
        {"wayland-egl", ":0", "", "(WAYLAND_DISPLAY ist nicht gesetzt)."},
        {"wayland;xcb", "", "", "(WAYLAND_DISPLAY und DISPLAY sind nicht gesetzt)."},
        {"wayland;xcb", ":0", "", ""},
        {"offscreen", "", "", ""},
        {"minimal", "", "", ""},
        {"vnc:size=800x600", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " DISPLAY=" + c.x11 + " WAYLAND_DISPLAY=" + c.wayland);
        const QHash<QString, QString> environment = {{"DISPLAY", QString::fromUtf8(c.x11)},
                                                     {"WAYLAND_DISPLAY", QString::fromUtf8(c.wayland)}};
        // The lookup is a function, so each case sets its variables without touching the process
        // environment.
        const QString answer = DisplayGate::missingDisplay(QString::fromUtf8(c.platform), [&](const char* name) {
            return environment.value(QString::fromLatin1(name));
        });
        const std::string expected = *c.refusal ? std::string(kPrefix) + c.refusal : std::string();
        EXPECT_EQ(answer.toStdString(), expected);
    }
}

TEST(DisplayGate, TheArgumentNamesThePlatformBeforeTheEnvironment)
{
    // The value after "-platform" wins; "-platform" as the last argument, with no value, leaves
    // the environment's choice.
    EXPECT_EQ(DisplayGate::requestedPlatform({"prog", "-platform", "offscreen"}, "xcb"), "offscreen");
    EXPECT_EQ(DisplayGate::requestedPlatform({"prog", "datei", "-platform"}, "xcb"), "xcb");
    EXPECT_EQ(DisplayGate::requestedPlatform({"prog"}, ""), "");
}

} // namespace
