// What the user waits for in the windows:
//   choice lists  the filter dialog's lists of categories and places over a chronicle of
//                 100,000 events: the program's list (DistinctValues, grouped by the German
//                 collation that the indexes carry) beside the grouping of the SQL dialect;
//   start         from the launch of the program to the end of the first paint of its main
//                 window with the sample database, beside the same for a window that draws one
//                 line of text (it loads the font system as the program does) and for an empty
//                 window; all in fresh processes on the offscreen platform, in turns, median of
//                 several runs. Their runtime folder (XDG_RUNTIME_DIR) is a fresh one on tmpfs,
//                 as a session's /run/user is (/dev/shm when XDG_RUNTIME_DIR is no tmpfs; the
//                 output says where it lies); after each run of the program it must hold no
//                 instance folder;
//   phases        what the start does before the first paint, step by step, in one process;
//                 it has no reference and only reports where the time goes.
// Targets: each choice list takes at most the time of the dialect's grouping (1.0x), the two in
// turns; the main window paints within 1.5x of the window with one line of text. The exit status
// is 1 when a target is missed, 3 when the lists differ or a run fails (see Missed.h).
// Run: bench_ui [lists|start|phases]... (all three without an argument)
#include "ChronicleGenerator.h"
#include "Interleaved.h"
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
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <linux/magic.h>
#include <sys/vfs.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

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

// A side of the choice-list turns: list() timed, its result kept.
Interleaved::Side listSide(const std::function<QStringList()>& list, QStringList& result)
{
    return Interleaved::timed([&list, &result] {
        result = list();
        return true;
    });
}

// The number of lists that differ from the dialect's or missed their target; 0 when all met.
int benchLists(bool& ran)
{
    QTemporaryDir dir;
    std::printf("== Choice lists of the filter dialog: DistinctValues vs the dialect's GROUP BY, %d events, "
                "median of %d runs each in turns, ms\n",
                kEvents, kListRuns);
    std::fflush(stdout);
    ChronicleGenerator::writeChronicle(dir.path(), kEvents);
    Session session(QStringLiteral("Bench"));
    Database database(&session, QStringLiteral("Bench"));
    database.setDirectory(dir.path());
    database.connect();
    std::printf("%-10s %8s %10s %10s %16s\n", "field", "values", "program", "dialect", "program/dialect");
    int missed = 0;
    for (const QString& field : {QStringLiteral("Kategorie"), QStringLiteral("Ort")}) {
        QStringList before;
        QStringList now;
        const std::function<QStringList()> program = [&] {
            return DistinctValues::of(database, QStringLiteral("Zeitbuch"), field);
        };
        const std::function<QStringList()> dialect = [&] { return dialectList(database, field); };
        Interleaved times;
        times.run(kListRuns, {listSide(program, now), listSide(dialect, before)});
        const double programMs = times.oursMedian() * 1000;
        const double dialectMs = times.referenceMedian() * 1000;
        const bool met = programMs <= dialectMs;
        std::printf("%-10s %8lld %10.1f %10.1f %15.3fx  (target: at most 1.0x)%s%s\n", qPrintable(field),
                    static_cast<long long>(now.size()), programMs, dialectMs, programMs / dialectMs, missedMark(met),
                    now == before ? "" : "  DIFFERENT LISTS");
        if (now != before) {
            printFailed(qPrintable(QStringLiteral("choice list %1: the program's list differs from the dialect's").arg(field)));
            ran = false;
        }
        missed += met ? 0 : 1;
    }
    return missed;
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

qint64 childLaunch = 0;

// Ends the process without its tear-down, which is not part of the start; the program's instance
// folder goes first, as the program's own end removes it.
[[noreturn]] void exitNow()
{
    if (QXProgObj)
        QXProgObj->DeleteProgTempDir();
    std::fflush(stdout);
    std::_Exit(0);
}

// Prints the time since the launch once the paint under way has ended (a window and its children
// paint in one pass, before the event loop turns again), then ends the process.
void reportAfterPaint()
{
    QTimer::singleShot(0, [] {
        std::printf("%.3f\n", msSince(childLaunch));
        exitNow();
    });
}

// Installed by QApplication's constructor, inside the program's own start.
void watchProgram()
{
    qApp->installEventFilter(new FirstPaint(QStringLiteral("frmMain"), reportAfterPaint));
}

int childProgram(int argc, char** argv)
{
    qAddPreRoutine(watchProgram);
    return ProgramEntry::start(argc, argv);
}

// A window of the main window's size that draws one line of text, or nothing: the first text
// loads the font system, its files and the glyphs.
class ReferenceWindow : public QWidget {
  public:
    explicit ReferenceWindow(bool text) : text_(text) { resize(783, 555); }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!text_)
            return;
        QPainter painter(this);
        painter.drawText(QPoint(10, 20), QStringLiteral("Chronik der Musterschule"));
    }

  private:
    bool text_;
};

int childReference(int argc, char** argv, bool text)
{
    QApplication app(argc, argv);
    ReferenceWindow window(text);
    window.installEventFilter(new FirstPaint(QString(), reportAfterPaint));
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

bool onTmpfs(const QString& folder)
{
    struct statfs fs {};
    return statfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// The children's home folder, and their runtime folder (XDG_RUNTIME_DIR), a fresh one on tmpfs as a
// session's /run/user is: below XDG_RUNTIME_DIR when that is tmpfs, else below /dev/shm; without
// either in the temporary folder, which where() says.
struct ChildFolders {
    QTemporaryDir home;
    std::unique_ptr<QTemporaryDir> runtime;

    ChildFolders()
    {
        for (const QString& base : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
            if (base.isEmpty() || !onTmpfs(base))
                continue;
            runtime = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zb-bench-run-XXXXXX"));
            if (runtime->isValid())
                return;
        }
        runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zb-bench-run-XXXXXX"));
    }
    bool isValid() const { return home.isValid() && runtime->isValid(); }

    QString where() const
    {
        return onTmpfs(runtime->path())
                   ? runtime->path() + QStringLiteral(" (tmpfs)")
                   : runtime->path() + QStringLiteral(" (NO tmpfs found: on disk, the starts pay for its files)");
    }

    // The instance folders left in the runtime folder: the folders inside its program folders.
    QStringList leftInstances() const
    {
        QStringList left;
        const QDir::Filters folders = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;
        for (const QFileInfo& program : QDir(runtime->path()).entryInfoList(folders))
            for (const QString& instance : QDir(program.filePath()).entryList(folders))
                left << program.fileName() + QLatin1Char('/') + instance;
        return left;
    }
};

// Starts this program as a child in the given mode, with its own home and runtime folder on the
// offscreen platform; the launch time goes along, so the child can tell the time since.
void startChild(QProcess& child, const QString& mode, const ChildFolders& folders)
{
    const QString home = folders.home.path();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.runtime->path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, QString::number(monotonicNs())});
}

// A run of a child as a side of the turns: the seconds it reports; -1 when it failed or left an
// instance folder behind for the next start.
Interleaved::Side childSide(const QString& mode, const ChildFolders& folders)
{
    return [mode, &folders] {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(child, mode, folders);
        if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "child %s failed\n", qPrintable(mode));
            return -1.0;
        }
        if (const QStringList left = folders.leftInstances(); !left.isEmpty()) {
            std::fprintf(stderr, "child %s left instance folders: %s\n", qPrintable(mode),
                         qPrintable(left.join(QStringLiteral(", "))));
            return -1.0;
        }
        return child.readAllStandardOutput().trimmed().toDouble() / 1000;
    };
}

// 0 when the main window paints within 1.5x of the window with one line of text, 1 when not;
// ran: false when a child failed or left an instance folder.
int benchStart(bool& ran)
{
    const ChildFolders folders;
    std::printf("== Start to the end of the first paint, offscreen, from the launch of the process: main window "
                "with the sample database vs a window that draws one line of text and an empty window, %d runs "
                "each in turns, medians, ms\n"
                "   runtime folder: %s\n",
                kStartRuns, qPrintable(folders.where()));
    std::fflush(stdout);
    Interleaved times;
    // The first program run warms the file cache.
    ran = folders.isValid() && childSide(QStringLiteral("prepare"), folders)() >= 0 &&
          childSide(QStringLiteral("program"), folders)() >= 0 &&
          times.run(kStartRuns, {childSide(QStringLiteral("program"), folders),
                                 childSide(QStringLiteral("text"), folders),
                                 childSide(QStringLiteral("empty"), folders)});
    if (!ran) {
        printFailed("start to the first paint");
        return 0;
    }
    const double programMs = times.medianOf(0) * 1000;
    const double textMs = times.medianOf(1) * 1000;
    const double emptyMs = times.medianOf(2) * 1000;
    const bool met = programMs <= 1.5 * textMs;
    std::printf("main window with the sample database %8.1f\n", programMs);
    std::printf("window with one line of text         %8.1f\n", textMs);
    std::printf("empty window                         %8.1f  (no font loaded)\n", emptyMs);
    std::printf("main window / window with text       %8.2fx (target: at most 1.5x)%s\n", programMs / textMs,
                missedMark(met));
    times.printRuns({"main window", "text", "empty"});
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
            exitNow();
        });
    }));
    frmMain->show();
    return QApplication::exec();
}

// The steps of the start, which the child prints itself; ran: false when it failed or left an
// instance folder.
void benchPhases(bool& ran)
{
    const ChildFolders folders;
    const bool prepared = folders.isValid() && childSide(QStringLiteral("prepare"), folders)() >= 0;
    std::printf("== Steps of the start to the first paint, one run, ms (no reference and no target: it only reports "
                "where the time goes)\n"
                "   runtime folder: %s\n",
                qPrintable(folders.where()));
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    startChild(child, QStringLiteral("phases"), folders);
    const bool finished = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit &&
                          child.exitCode() == 0;
    if (!prepared || !finished || !folders.leftInstances().isEmpty()) {
        printFailed("steps of the start");
        ran = false;
    }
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
            return childReference(argc, argv, mode == "text");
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
    int missed = 0;
    bool ran = true;
    for (const QString& part : parts) {
        if (part == QLatin1String("lists")) {
            missed += benchLists(ran);
        } else if (part == QLatin1String("start")) {
            missed += benchStart(ran);
        } else if (part == QLatin1String("phases")) {
            benchPhases(ran);
        } else {
            std::fprintf(stderr, "unknown part %s (lists, start, phases)\n", qPrintable(part));
            return 2;
        }
        std::printf("\n");
    }
    return exitStatus(ran, missed == 0);
}
