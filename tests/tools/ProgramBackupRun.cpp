// The program with a hand that runs a ZIP backup, for the tests of how a signal ends it during one:
//   prepare <events>   makes the database "Musterschule" with that many events in the data folder
//                      of its environment and names it in the settings, so the program opens it;
//   backup <archive>   starts the program, which opens that database; once the main window shows,
//                      the hand chooses "Datensicherung", "Sichern" and the archive as the file
//                      and prints "Sicherung läuft" once the backup runs. The hand answers nothing
//                      after that: the report and the dialog stay for whoever closes them.
#include "ChronicleGenerator.h"

#include "database/TQXDBStatus.h"
#include "database/TfrmQXDBBackup.h"
#include "frame/Progini.h"
#include "frame/QXProg.h"
#include "platform/system/UserKey.h"
#include "ui/ProgramEntry.h"
#include "ui/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include <iostream>

namespace {

const QString kDatabase = QStringLiteral("Musterschule");

int prepare(int argc, char** argv, int events)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch"));
    QXProgInitialization();
    ProgIniLoad(); // names the data folder
    const QString folder = QXProgObj->DataDir() + kDatabase;
    QDir().mkpath(folder);
    ChronicleGenerator::writeChronicle(folder, events);
    UserKey::open(QXProgObj->RegKeyUser)->setValue(QStringLiteral("Datei/Datenbank"), kDatabase);
    QXProgFinalization();
    return 0;
}

QString gArchive;

// Runs f from the event loop, not inside the hand's own tick: f may open dialogs.
template <typename F> void later(F f)
{
    QTimer::singleShot(0, qApp, f);
}

// One look at the windows, every few milliseconds; each step happens once.
void lookAround()
{
    static bool backupChosen = false;
    static bool sichernClicked = false;
    static bool fileGiven = false;
    static bool runningTold = false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!backupChosen && frmMain && frmMain->isVisible() && QXDBStatusObj && QXDBStatusObj->DBOpen) {
        backupChosen = true;
        later([] { frmMain->btBackupClick(); });
    } else if (auto* backup = qobject_cast<TfrmQXDBBackup*>(modal)) {
        if (!sichernClicked) {
            sichernClicked = true;
            backup->pgc1->setCurrentWidget(backup->tsSichern);
            later([backup] { backup->btBackupClick(); });
        } else if (backup->running() && !runningTold) {
            runningTold = true;
            std::cout << "Sicherung läuft" << std::endl;
        }
    } else if (auto* file = qobject_cast<QFileDialog*>(modal); file && !fileGiven) {
        fileGiven = true;
        file->selectFile(gArchive);
        QMetaObject::invokeMethod(file, "accept", Qt::QueuedConnection); // checks the name as a click does
    }
}

// Installed by QApplication's constructor, inside the program's own start.
void startHand()
{
    auto* tick = new QTimer(qApp);
    QObject::connect(tick, &QTimer::timeout, lookAround);
    tick->start(5);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString value = QString::fromLocal8Bit(argv[2]);
    argc = 1; // the application sees no arguments of ours
    if (mode == QStringLiteral("prepare"))
        return prepare(argc, argv, value.toInt());
    if (mode != QStringLiteral("backup"))
        return 2;
    gArchive = value;
    qAddPreRoutine(startHand);
    return ProgramEntry::start(argc, argv);
}
