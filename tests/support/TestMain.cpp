#include <gtest/gtest.h>

#include <QApplication>

#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/UserDoor.h"

// Every test executable runs with a QApplication on the offscreen platform and
// with the user door scripted, so no dialog ever waits for a person, and with Qt's own texts
// in German as the program has them.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch Test"));
    QtTranslation::installGerman();
    UserDoor::setScripted(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
