#include <gtest/gtest.h>

#include <QApplication>

#include "platform/widgets/UserDoor.h"

// Every test executable runs with a QApplication on the offscreen platform and
// with the user door scripted, so no dialog ever waits for a person.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch Test"));
    UserDoor::setScripted(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
