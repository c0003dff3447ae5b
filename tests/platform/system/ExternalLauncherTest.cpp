/*
 * Tests ExternalLauncher and ShellOpen against shell scripts that StandInTools puts on the search
 * path and that record the arguments they get. Only a zero exit of xdg-open counts as started, and
 * a missing tool gives NotFound. ShellOpen must agree with the launcher. Arguments go as a list
 * without shell interpretation. A tool still running after WaitLimitMs counts as started and is
 * left to finish.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "platform/system/ExternalLauncher.h"
#include "platform/system/ShellOpen.h"
#include "support/StandInTools.h"

namespace {

struct Case {
    const char* script; // the stand-in xdg-open's last line; null: none installed
    ExternalLauncher::Result result;
    // -1 for a tool killed by a signal, as the kill -9 case expects.
    int exitCode;
};

ExternalLauncher::Request openRequest(const QString& path)
{
    ExternalLauncher::Request request;
    request.url = QUrl::fromLocalFile(path);
    return request;
}

} // namespace

TEST(ExternalLauncher, AStartCountsOnlyWhenTheToolReportsIt)
{
    const Case cases[] = {
        {"exit 0", ExternalLauncher::Result::Started, 0},
        {"exit 3", ExternalLauncher::Result::Failed, 3},
        {"exit 4", ExternalLauncher::Result::Failed, 4},
        {"kill -9 $$", ExternalLauncher::Result::Failed, -1},
        {nullptr, ExternalLauncher::Result::NotFound, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "missing");
        StandInTools tools(true);
        if (c.script)
            tools.add("xdg-open", c.script);
        const ExternalLauncher::Outcome outcome = ExternalLauncher::launch(openRequest("/tmp/Brief äö.pdf"));
        EXPECT_EQ(outcome.result, c.result);
        if (c.result == ExternalLauncher::Result::Failed) {
            EXPECT_EQ(outcome.exitCode, c.exitCode);
        }
        if (c.script) {
            EXPECT_EQ(tools.arguments("xdg-open"), QStringList{"/tmp/Brief äö.pdf"});
        }
        // ShellOpen::openFile is true exactly when the launcher reports Started.
        EXPECT_EQ(ShellOpen::openFile("/tmp/Brief äö.pdf"), c.result == ExternalLauncher::Result::Started);
    }
}

TEST(ExternalLauncher, ProgramsGetTheirArgumentsAsAListAndAreFoundOnThePath)
{
    StandInTools tools;
    tools.add("zb-hilfe", "exit 0");
    tools.add("zb-kaputt", "exit 1");
    EXPECT_TRUE(ShellOpen::startProgram("zb-hilfe", {"zwei Worte", "$HOME;x"}));
    // The space, dollar sign and semicolon must arrive unchanged, as a single argument each.
    EXPECT_EQ(tools.arguments("zb-hilfe"), (QStringList{"zwei Worte", "$HOME;x"}));
    EXPECT_FALSE(ShellOpen::startProgram("zb-kaputt", {}));
    EXPECT_FALSE(ShellOpen::startProgram("zb-gibt-es-nicht", {}));
}

TEST(ExternalLauncher, AToolStillRunningAfterTheWaitLimitHasStartedAndIsLeftRunning)
{
    StandInTools tools;
    tools.add("xdg-open", "sleep 4; : > \"$0.done\"");
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(ExternalLauncher::launch(openRequest("/tmp/x.pdf")).started());
    // launch waits at least the full limit before it reports a start.
    EXPECT_GE(timer.elapsed(), ExternalLauncher::WaitLimitMs);

    // Not killed with the launcher's process object: it finishes its work.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(tools.file("xdg-open.done")); }, 10000));
    QTest::qWait(100);
    // Deletes objects queued for deferred deletion, so what launch left behind is destroyed before
    // the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
