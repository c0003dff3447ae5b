#include <QApplication>

#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/StockIcons.h"
#include "ui/ProgramEntry.h"

// Start and stop are explicit: the modules start in this order and end in reverse.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch"));
    QApplication::setWindowIcon(StockIcons::icon(StockIcons::Calendar));
    QtTranslation::installGerman(); // without the file Qt's dialogs stay English

    QXSoundInitialization();
    const bool passwordAccepted = QXProgInitialization();
    Qxdate::initialize();
    QXZeitbuchInitialization();
    QXDBStatusInitialization();

    const int exitCode = ProgramEntry::run(passwordAccepted);

    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    Qxdate::finalize();
    QXProgFinalization();
    return exitCode;
}
