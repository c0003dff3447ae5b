// What the user waits for in the windows:
//   choice lists  the filter dialog's lists of categories and places over a chronicle of
//                 100,000 events: the program's list (DistinctValues, grouped by the German
//                 collation that the indexes carry) beside the grouping of the SQL dialect;
//   start         from the launch of the program to the first paint of its main window with
//                 the sample database, beside the first paint of an empty window and of a
//                 window with one line of text (what the font system alone costs); all in
//                 fresh processes on the offscreen platform, median of several runs;
//   phases        what the start does before the first paint, step by step, in one process;
//                 it has no reference and only reports where the time goes.
// Targets: each choice list takes at most the time of the dialect's grouping (1.0x); the main
// window paints within 1.5x of the empty window. The exit status is non-zero when a target is
// missed, the lists differ or a run fails.
// Run: bench_ui [lists|start|phases]... (all three without an argument)
#include "ChronicleGenerator.h"
#include "Missed.h"

#include "database/DistinctValues.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/Progini.h"
#include "frame/Qxdate.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/system/UserKey.h"
#include "platform/widgets/QtTranslation.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "ui/ProgramEntry.h"
#include "ui/TfrmDatenblatt.h"
#include "ui/TfrmMain.h"
#include "ui/TQXSplashFRM.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kEvents = 100000;
constexpr int kListRuns = 7;
constexpr int kStartRuns = 7;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(qint64 startNs)
{
    return double(monotonicNs() - startNs) / 1e6;
}

// --- choice lists

QStringList dialectList(Database& database, const QString& field)
{
    Query query(&database);
    query.addSql(QStringLiteral("SELECT %1 FROM zeitbuch GROUP BY %1 ORDER BY %1").arg(field));
    query.open();
    QStringList values;
    for (; !query.eof(); query.next()) {
        const QString value = query.fieldByName(field).asString();
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

double medianMs(const std::function<QStringList()>& list, QStringList& result)
{
    std::vector<double> times;
    for (int run = 0; run < kListRuns; ++run) {
        const qint64 start = monotonicNs();
        result = list();
        times.push_back(msSince(start));
    }
    return median(times);
}

int benchLists()
{
    QTemporaryDir dir;
    std::printf("== Choice lists of the filter dialog: DistinctValues vs the dialect's GROUP BY, %d events, "
                "median of %d runs each, ms\n",
                kEvents, kListRuns);
    std::fflush(stdout);
    ChronicleGenerator::writeChronicle(dir.path(), kEvents);
    Session session(QStringLiteral("Bench"));
    Database database(&session, QStringLiteral("Bench"));
    database.setDirectory(dir.path());
    database.connect();
    std::printf("%-10s %8s %10s %10s %16s\n", "field", "values", "program", "dialect", "program/dialect");
    int failures = 0;
    for (const QString& field : {QStringLiteral("Kategorie"), QStringLiteral("Ort")}) {
        QStringList before;
        QStringList now;
        const double dialectMs = medianMs([&] { return dialectList(database, field); }, before);
        const double programMs =
            medianMs([&] { return DistinctValues::of(database, QStringLiteral("Zeitbuch"), field); }, now);
        const bool met = programMs <= dialectMs;
        std::printf("%-10s %8lld %10.1f %10.1f %15.3fx  (target: at most 1.0x)%s%s\n", qPrintable(field),
                    static_cast<long long>(now.size()), programMs, dialectMs, programMs / dialectMs, missedMark(met),
                    now == before ? "" : "  DIFFERENT LISTS");
        failures += now == before && met ? 0 : 1;
    }
    return failures;
}

// --- start to the first paint

// Runs job once when a widget named windowName (any widget when empty) receives its first paint.
class FirstPaint : public QObject {
  public:
    FirstPaint(const QString& windowName, std::function<void()> job) : name_(windowName), job_(std::move(job)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && job_ && watched->isWidgetType() &&
            (name_.isEmpty() || watched->objectName() == name_)) {
            auto job = std::move(job_);
            job_ = nullptr;
            job();
        }
        return false;
    }

  private:
    QString name_;
    std::function<void()> job_;
};

[[noreturn]] void reportAndExit(qint64 launchNs)
{
    std::printf("%.3f\n", msSince(launchNs));
    std::fflush(stdout);
    std::_Exit(0); // the tear-down is not part of the start
}

qint64 childLaunch = 0;

// Installed by QApplication's constructor, inside the program's own start.
void watchProgram()
{
    qApp->installEventFilter(new FirstPaint(QStringLiteral("frmMain"), [] { reportAndExit(childLaunch); }));
}

int childProgram(int argc, char** argv)
{
    qAddPreRoutine(watchProgram);
    return ProgramEntry::start(argc, argv);
}

// An empty window, or one with a line of text: the first text loads the font system.
int childEmpty(int argc, char** argv, bool text)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(783, 555);
    if (text)
        (new QLabel(QStringLiteral("Chronik der Musterschule"), &window))->move(10, 10);
    window.installEventFilter(new FirstPaint(QString(), [] { reportAndExit(childLaunch); }));
    window.show();
    return QApplication::exec();
}

// The sample database in the data folder below $HOME, named in the program's settings.
int childPrepare(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch"));
    QXSoundInitialization();
    QXProgInitialization();
    Qxdate::initialize();
    QXZeitbuchInitialization();
    QXDBStatusInitialization();
    ProgIniLoad(); // names the data folder
    dmData = new TdmData;
    UserDoor::setScripted(true); // a message would wait for a person
    const bool ok = dmData->DBCreateMusterdaten();
    for (const UserDoor::Prompt& prompt : UserDoor::shown())
        std::fprintf(stderr, "%s: %s\n", qPrintable(prompt.title), qPrintable(prompt.text));
    UserKey::open(QXProgObj->RegKeyUser)->setValue(QStringLiteral("Datei/Datenbank"), QStringLiteral("Musterschule"));
    delete dmData;
    dmData = nullptr;
    QXDBStatusFinalization();
    QXZeitbuchFinalization();
    Qxdate::finalize();
    QXProgFinalization();
    return ok ? 0 : 1;
}

// Starts this program as a child in the given mode, with its own home folder on the offscreen
// platform; the launch time goes along, so the child can tell the time since.
void startChild(QProcess& child, const QString& mode, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, QString::number(monotonicNs())});
}

// The milliseconds the child reports; -1 when it failed.
double runChild(const QString& mode, const QString& home)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startChild(child, mode, home);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "child %s failed\n", qPrintable(mode));
        return -1;
    }
    return child.readAllStandardOutput().trimmed().toDouble();
}

// 0 when the main window paints within 1.5x of the empty window, 1 when not or a child failed.
int benchStart()
{
    std::printf("== Start to the first paint, offscreen, from the launch of the process: main window with the "
                "sample database vs an empty window, %d runs each in turns, medians, ms\n",
                kStartRuns);
    std::fflush(stdout);
    QTemporaryDir home;
    if (runChild(QStringLiteral("prepare"), home.path()) < 0)
        return 1;
    std::vector<double> program;
    std::vector<double> empty;
    std::vector<double> text;
    if (runChild(QStringLiteral("program"), home.path()) < 0) // warms the file cache
        return 1;
    for (int run = 0; run < kStartRuns; ++run) {
        empty.push_back(runChild(QStringLiteral("empty"), home.path()));
        text.push_back(runChild(QStringLiteral("text"), home.path()));
        program.push_back(runChild(QStringLiteral("program"), home.path()));
    }
    const auto failed = [](const std::vector<double>& times) {
        return std::any_of(times.begin(), times.end(), [](double ms) { return ms < 0; });
    };
    if (failed(program) || failed(empty) || failed(text))
        return 1;
    const double programMs = median(program);
    const double emptyMs = median(empty);
    const double textMs = median(text);
    const bool met = programMs <= 1.5 * emptyMs;
    std::printf("main window with the sample database %8.1f\n", programMs);
    std::printf("empty window                         %8.1f\n", emptyMs);
    std::printf("window with one line of text         %8.1f  (%.2fx the empty window)\n", textMs, textMs / emptyMs);
    std::printf("main window / empty window           %8.2fx (target: at most 1.5x)%s\n", programMs / emptyMs,
                missedMark(met));
    return met ? 0 : 1;
}

// --- the steps before the first paint, in one process

int childPhases(int argc, char** argv)
{
    qint64 step = childLaunch;
    const auto lap = [&step](const char* what) {
        std::printf("  %-36s %8.1f\n", what, msSince(step));
        step = monotonicNs();
    };
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JWD Zeitbuch"));
    QApplication::setWindowIcon(StockIcons::icon(StockIcons::Calendar));
    QtTranslation::installGerman();
    lap("launch, QApplication, translation");
    QXSoundInitialization();
    QXProgInitialization();
    Qxdate::initialize();
    QXZeitbuchInitialization();
    QXDBStatusInitialization();
    lap("modules");
    {
        TQXSplashFRM splash;
        splash.show();
        splash.FormActivate();
        lap("splash window shown");
        dmData = new TdmData;
        lap("data module");
        frmMain = new TfrmMain(false);
        lap("main window, database opened");
    }
    frmMain->installEventFilter(new FirstPaint(QString(), [&lap] {
        lap("shown to the first paint");
        QTimer::singleShot(0, [&lap] {
            frmDatenblatt = new TfrmDatenblatt;
            lap("event sheet (after the first paint)");
            std::fflush(stdout);
            std::_Exit(0);
        });
    }));
    frmMain->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        childLaunch = QByteArray(argv[3]).toLongLong();
        const QByteArray mode = argv[2];
        argc = 1; // the application sees no arguments of ours
        if (mode == "program")
            return childProgram(argc, argv);
        if (mode == "empty" || mode == "text")
            return childEmpty(argc, argv, mode == "text");
        if (mode == "prepare")
            return childPrepare(argc, argv);
        if (mode == "phases")
            return childPhases(argc, argv);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QStringList parts = QCoreApplication::arguments().mid(1);
    if (parts.isEmpty())
        parts = {QStringLiteral("lists"), QStringLiteral("start"), QStringLiteral("phases")};
    int failures = 0;
    for (const QString& part : parts) {
        if (part == QLatin1String("lists")) {
            failures += benchLists();
        } else if (part == QLatin1String("start")) {
            failures += benchStart();
        } else if (part == QLatin1String("phases")) {
            QTemporaryDir home;
            failures += runChild(QStringLiteral("prepare"), home.path()) < 0 ? 1 : 0;
            std::printf("== Steps of the start to the first paint, one run, ms (no reference and no target: "
                        "it only reports where the time goes)\n");
            std::fflush(stdout);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            startChild(child, QStringLiteral("phases"), home.path());
            const bool finished = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit;
            failures += finished && child.exitCode() == 0 ? 0 : 1;
        } else {
            std::fprintf(stderr, "unknown part %s (lists, start, phases)\n", qPrintable(part));
            return 2;
        }
        std::printf("\n");
    }
    return failures == 0 ? 0 : 1;
}
