#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <vector>

#include <unistd.h>

#include "support/TempDir.h"

// The program itself, started as a process: how it ends without a display and on a signal.
namespace {

// Home, settings, data and runtime folders of one run, all in a temporary folder.
QProcessEnvironment ownFolders(const TempDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.file(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.file(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.file(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.file(QStringLiteral("run")));
    QDir().mkpath(home.file(QStringLiteral("run")));
    QFile::setPermissions(home.file(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}

// A display number no X server listens on.
QString unusedDisplay()
{
    int number = 917;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

// Folders below the runtime folder's program folder: the instances' temporary folders.
QStringList instanceFolders(const TempDir& home)
{
    QStringList found;
    QDirIterator it(home.file(QStringLiteral("run")), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.count(QLatin1Char('/')) > home.file(QStringLiteral("run")).count(QLatin1Char('/')) + 1)
            found << path;
    }
    return found;
}

// Starts the program where it cannot start: it ends by itself with code 1 and leaves no instance
// folder. Answers what it printed on stderr.
QString refusedStart(const QProcessEnvironment& env, const TempDir& home)
{
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZB_PROGRAM), {});
    EXPECT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(instanceFolders(home).isEmpty());
    return QString::fromUtf8(program.readAllStandardError());
}

TEST(ProgramProcess, WithoutADisplayItSaysSoInOneGermanLineAndEndsWithCodeOne)
{
    struct Case {
        const char* what;
        const char* platform; // QT_QPA_PLATFORM, "" when not set
        bool x11Named;        // DISPLAY names a display where no server listens
        const char* line;
    };
    const Case cases[] = {
        {"nothing set", "", false, "Es wurde keiner gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)."},
        {"xcb asked for", "xcb", false, "Es wurde keiner gefunden (DISPLAY ist nicht gesetzt)."},
        {"no server there", "xcb", true, "Der Bildschirm „%1“ ließ sich nicht öffnen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home;
        QProcessEnvironment env = ownFolders(home);
        const QString display = unusedDisplay();
        if (*c.platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(c.platform));
        if (c.x11Named)
            env.insert(QStringLiteral("DISPLAY"), display);
        EXPECT_EQ(refusedStart(env, home).toStdString(),
                  (QStringLiteral("JWD Zeitbuch braucht einen Bildschirm: ") + QString::fromUtf8(c.line).replace(QStringLiteral("%1"), display)
                   + QLatin1Char('\n'))
                      .toStdString());
    }
}

// Only a display that cannot be reached gets the German line: a platform plugin that does not
// exist keeps Qt's own words, which name the plugins there are.
TEST(ProgramProcess, AMistypedPlatformKeepsQtsMessage)
{
    TempDir home;
    QProcessEnvironment env = ownFolders(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscren"));
    const QString error = refusedStart(env, home);
    EXPECT_TRUE(error.contains(QStringLiteral("\"offscren\""))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("offscreen"))) << "the plugins there are: " << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Bildschirm"))) << error.toStdString();
}

// Starts the program and, once it waits for a person, sends it the signal and waits for its end.
// It waits once its instance folder is there (made before the first window or question) and it
// still runs a few seconds later.
void signalWhileItWaits(QProcess& program, const QString& file, const TempDir& home, int signalNumber)
{
    QProcessEnvironment env = ownFolders(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(file, {});
    ASSERT_TRUE(program.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (instanceFolders(home).isEmpty() && clock.elapsed() < 60000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_FALSE(instanceFolders(home).isEmpty()) << program.readAllStandardError().toStdString();
    program.waitForFinished(3000);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
}

// A first start waits in the database selection, a modal dialog nobody answers. The signal ends
// it as "Beenden" would, without a question: settings written, temporary folder gone, code 0.
TEST(ProgramProcess, SigtermAndSigintEndItAsBeendenDoes)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        TempDir home;
        QProcess program;
        ASSERT_NO_FATAL_FAILURE(signalWhileItWaits(program, QStringLiteral(ZB_PROGRAM), home, signalNumber));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("config/Brelom Software/JWD Zeitbuch.conf"))));
        EXPECT_EQ(instanceFolders(home), QStringList());
    }
}

// The program password is asked before the message loop runs. A signal there ends the
// program at once with code 0: no window of it followed, nothing was saved, and its temporary
// folder is gone.
TEST(ProgramProcess, SigtermAtTheStartsPasswordPromptEndsItAtOnce)
{
    TempDir home;
    // The password file lies beside the program, so a link to the program, or a copy, gets one
    // of its own.
    const QString copy = home.file(QStringLiteral("programm/jwd-zeitbuch"));
    ASSERT_TRUE(QDir().mkpath(home.file(QStringLiteral("programm"))));
    ASSERT_TRUE(::link(ZB_PROGRAM, QFile::encodeName(copy).constData()) == 0 || QFile::copy(QStringLiteral(ZB_PROGRAM), copy));
    home.write(QStringLiteral("programm/jwd-zeitbuch.qxl"), "[Kennwort]\nPWProg=geheim\n");
    QProcess program;
    ASSERT_NO_FATAL_FAILURE(signalWhileItWaits(program, copy, home, SIGTERM));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("config/Brelom Software/JWD Zeitbuch.conf"))));
    EXPECT_EQ(instanceFolders(home), QStringList());
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

// The events of the backed-up table when the archive is whole; -1 when it is not.
int eventsInArchive(const QString& archive, const TempDir& home)
{
    if (runTool(QStringLiteral("unzip"), {QStringLiteral("-tqq"), archive}).exitCode != 0)
        return -1;
    const QString out = home.file(QStringLiteral("ausgepackt/"));
    if (runTool(QStringLiteral("unzip"), {QStringLiteral("-oqq"), archive, QStringLiteral("Musterschule/zeitbuch.dat"),
                                          QStringLiteral("-d"), out})
            .exitCode != 0)
        return -1;
    const ToolRun count = runTool(QStringLiteral("sqlite3"), {out + QStringLiteral("Musterschule/zeitbuch.dat"),
                                                              QStringLiteral("SELECT COUNT(*) FROM zeitbuch;")});
    return count.exitCode == 0 ? count.output.trimmed().toInt() : -1;
}

constexpr int kBackupEvents = 20000;

// The program with a database of kBackupEvents events and a hand that starts a ZIP backup of it
// into archive; true once the backup runs.
bool startBackup(QProcess& program, const TempDir& home, const QString& archive)
{
    QProcessEnvironment env = ownFolders(home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess prepare;
    prepare.setProcessEnvironment(env);
    prepare.start(QStringLiteral(ZB_PROGRAM_BACKUP), {QStringLiteral("prepare"), QString::number(kBackupEvents)});
    if (!prepare.waitForFinished(120000) || prepare.exitStatus() != QProcess::NormalExit || prepare.exitCode() != 0)
        return false;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZB_PROGRAM_BACKUP), {QStringLiteral("backup"), archive});
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (!output.contains("Sicherung läuft") && clock.elapsed() < 120000 && program.state() != QProcess::NotRunning) {
        program.waitForReadyRead(1000);
        output += program.readAllStandardOutput();
    }
    return output.contains("Sicherung läuft");
}

// A signal during a ZIP backup waits for it: the archive is whole, the report and the dialog are
// closed, and the program ends as "Beenden" does. A second signal ends it at once; what the
// backup had written is then whole or not there at all.
TEST(ProgramProcess, ASignalDuringAZipBackupWaitsForItAndASecondEndsTheProgramAtOnce)
{
    const struct {
        const char* what;
        std::vector<int> signalNumbers;
    } cases[] = {
        {"one signal", {SIGTERM}},
        {"a second signal", {SIGTERM, SIGINT}}, // two of one kind might merge while pending
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home;
        const QString folder = home.file(QStringLiteral("Sicherungen/"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString archive = folder + QStringLiteral("Musterschule.zip");
        QProcess program;
        ASSERT_TRUE(startBackup(program, home, archive)) << program.readAllStandardError().toStdString();

        for (const int signalNumber : c.signalNumbers)
            ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        ASSERT_TRUE(program.waitForFinished(120000));
        if (c.signalNumbers.size() == 1) {
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
            EXPECT_EQ(eventsInArchive(archive, home), kBackupEvents);
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("Musterschule.zip")});
            EXPECT_EQ(instanceFolders(home), QStringList());
        } else {
            EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
            EXPECT_TRUE(program.exitCode() == SIGTERM || program.exitCode() == SIGINT) << program.exitCode();
            if (QFile::exists(archive)) {
                EXPECT_EQ(eventsInArchive(archive, home), kBackupEvents);
            }
        }
    }
}

} // namespace
