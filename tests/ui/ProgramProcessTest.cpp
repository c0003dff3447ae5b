#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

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

// A first start waits in the database selection, a modal dialog nobody answers. The signal ends
// it as "Beenden" would, without a question: settings written, temporary folder gone, code 0.
TEST(ProgramProcess, SigtermAndSigintEndItAsBeendenDoes)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        TempDir home;
        QProcessEnvironment env = ownFolders(home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZB_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());

        // The instance folder is made before the window; the window and the dialog follow at once.
        QElapsedTimer clock;
        clock.start();
        while (instanceFolders(home).isEmpty() && clock.elapsed() < 60000 && program.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_FALSE(instanceFolders(home).isEmpty()) << program.readAllStandardError().toStdString();
        program.waitForFinished(3000);
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();

        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signalNumber), 0);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("config/Brelom Software/JWD Zeitbuch.conf"))));
        EXPECT_EQ(instanceFolders(home), QStringList());
    }
}

} // namespace
