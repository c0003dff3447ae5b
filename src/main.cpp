#include <QApplication>

#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "frame/Qxdate.h"

// Start and stop are explicit: the modules start in this order and end in reverse.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch"));

    QXSoundInitialization();
    const bool passwordAccepted = QXProgInitialization();
    Qxdate::initialize();

    int exitCode = 0;
    if (passwordAccepted && !QXProgObj->RestartAfterUpdate())
        QXProgObj->ShowProgInfo(QXProgObj->PName);

    Qxdate::finalize();
    QXProgFinalization();
    return exitCode;
}
