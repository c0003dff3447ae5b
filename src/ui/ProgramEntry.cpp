#include "ui/ProgramEntry.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "database/TdmData.h"
#include "library/TQXBrief.h"
#include "library/TQXTextbausteine.h"
#include "database/TQXDBStatus.h"
#include "database/TQXSchule.h"
#include "database/TQXZeugnis.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/system/StopSignals.h"
#include "platform/widgets/DisplayGate.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/StopRequest.h"
#include "publish/TQXFtp.h"
#include "ui/ScreenshotTour.h"
#include "ui/TfrmDatenblatt.h"
#include "ui/TfrmMain.h"
#include "ui/TQXSplashFRM.h"

namespace ProgramEntry {

namespace {

// ZB_SCREENSHOT=<path>: saves the splash window as <path>-splash.png and, after the start, the
// main window as ScreenshotTour describes, then closes it. For looking at the windows under a
// virtual display.
QString screenshotPath()
{
    return qEnvironmentVariable("ZB_SCREENSHOT");
}

// Runs a job once, after the first paint of the watched window has been handled.
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget* window, std::function<void()> job) : QObject(window), job_(std::move(job))
    {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), job_);
            deleteLater();
        }
        return false;
    }

  private:
    std::function<void()> job_;
};

// At the main loop's level the program ends as "Beenden" does, without a question.
void endAsBeenden()
{
    QApplication::exit(0);
    if (frmMain)
        frmMain->EndWithoutQuestions();
}

// Before the main loop nothing is saved; only the instance's temporary folder goes.
void endBeforeMainLoop()
{
    if (QXProgObj)
        QXProgObj->DeleteProgTempDir();
}

} // namespace

int start(int argc, char** argv)
{
    if (!DisplayGate::present(argc, argv))
        return 1;
    std::optional<QApplication> application;
    DisplayGate::guardConnection([&] { application.emplace(argc, argv); });
    StopSignals stopSignals;
    StopRequest stop(endAsBeenden, endBeforeMainLoop);
    QObject::connect(&stopSignals, &StopSignals::received, &stop, &StopRequest::request);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch"));
    QApplication::setWindowIcon(StockIcons::icon(StockIcons::Calendar));
    QtTranslation::installGerman(); // without the file Qt's dialogs stay English

    const bool passwordAccepted = startModules();
    const int exitCode = run(passwordAccepted);
    stopModules();
    return exitCode;
}

bool startModules(const QString& progFile)
{
    QXSoundInitialization();
    const bool passwordAccepted = QXProgInitialization(progFile);
    Qxdate::initialize();
    QXEinstellungenInitialization();
    QXTextbausteineInitialization();
    QXZeugnisInitialization();
    QXZeitbuchInitialization();
    QXSchuleInitialization();
    QXBriefInitialization();
    QXDBStatusInitialization();
    QXFtpInitialization();
    return passwordAccepted;
}

void stopModules()
{
    QXFtpFinalization();
    QXDBStatusFinalization();
    QXBriefFinalization();
    QXSchuleFinalization();
    QXZeitbuchFinalization();
    QXZeugnisFinalization();
    QXTextbausteineFinalization();
    QXEinstellungenFinalization();
    Qxdate::finalize();
    QXProgFinalization();
}

int run(bool programPasswordAccepted)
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
        splash.reset();
        if (!frmMain->ProgramRefused()) {
            // The sheet stays hidden until "Daten" shows it; it is not needed for the first paint.
            new AfterFirstPaint(frmMain, [] {
                if (!frmDatenblatt)
                    frmDatenblatt = new TfrmDatenblatt;
            });
            frmMain->show();
            frmMain->activateWindow();
            // The tour waits for the first-start selection, so it sees the chosen database.
            QTimer::singleShot(0, frmMain, [] {
                frmMain->OfferFirstDatabase();
                if (!screenshotPath().isEmpty())
                    ScreenshotTour::schedule(frmMain, screenshotPath());
            });
            exitCode = StopRequest::runMainLoop();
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

} // namespace ProgramEntry
