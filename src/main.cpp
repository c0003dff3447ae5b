#include <QApplication>
#include <QTimer>

#include <exception>
#include <memory>

#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/StockIcons.h"
#include "ui/ScreenshotTour.h"
#include "ui/TfrmDatenblatt.h"
#include "ui/TfrmMain.h"
#include "ui/TQXSplashFRM.h"

namespace {

// ZB_SCREENSHOT=<path>: saves the splash window as <path>-splash.png and, after the start, the
// main window as ScreenshotTour describes, then closes it. For looking at the windows under a
// virtual display.
QString screenshotPath()
{
    return qEnvironmentVariable("ZB_SCREENSHOT");
}

void scheduleScreenshots(TfrmMain* window)
{
    if (!screenshotPath().isEmpty())
        ScreenshotTour::schedule(window, screenshotPath());
}

// The main block: splash window, data module, main window, message loop.
int runProgram(bool programPasswordAccepted)
{
    if (QXProgObj->RestartAfterUpdate())
        return 0;

    int exitCode = 0;
    auto splash = std::make_unique<TQXSplashFRM>();
    splash->show();
    splash->FormActivate();
    if (!screenshotPath().isEmpty())
        splash->grab().save(screenshotPath() + QStringLiteral("-splash.png"));
    try {
        dmData = new TdmData;
        frmMain = new TfrmMain(!programPasswordAccepted);
        frmDatenblatt = new TfrmDatenblatt; // hidden until "Daten" shows it
        splash.reset();
        if (!frmMain->ProgramRefused()) {
            frmMain->show();
            QTimer::singleShot(0, frmMain, &TfrmMain::OfferFirstDatabase);
            scheduleScreenshots(frmMain);
            exitCode = QApplication::exec();
        }
    } catch (const std::exception& error) {
        splash.reset();
        QXMessageDlg(nullptr, QStringLiteral("Das Programm konnte nicht gestartet werden"),
                     LightMarkup::escape(QString::fromLocal8Bit(error.what())), QStringLiteral("E"));
        exitCode = 1;
    }
    delete frmDatenblatt;
    delete frmMain;
    delete dmData;
    dmData = nullptr;
    return exitCode;
}

} // namespace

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

    const int exitCode = runProgram(passwordAccepted);

    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    Qxdate::finalize();
    QXProgFinalization();
    return exitCode;
}
