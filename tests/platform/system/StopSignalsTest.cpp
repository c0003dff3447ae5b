/*
 * Checks that StopSignals takes over SIGINT and SIGTERM, passes the first one to the event loop as
 * a single received signal and puts the former handlers back when destroyed. A second signal ends
 * the process at once by its default action. The first test installs a counting handler beforehand
 * and restores the original handlers at the end. The death test runs each signal pair in its own
 * child process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/system/StopSignals.h"

namespace {

// Written from a signal handler, so it must be volatile sig_atomic_t.
volatile std::sig_atomic_t gFormerCalls = 0;

void formerHandler(int)
{
    // Plain assignment instead of ++, since C++20 deprecates increment on volatile.
    gFormerCalls = gFormerCalls + 1;
}

// The first signal, of either kind, reaches the event loop once; afterwards the handlers that
// were there before are back.
TEST(StopSignals, DeliversTheFirstSignalThroughTheEventLoopAndPutsTheFormerHandlersBack)
{
    struct sigaction former = {};
    former.sa_handler = formerHandler;
    sigemptyset(&former.sa_mask);
    struct sigaction saved[2];
    ASSERT_EQ(sigaction(SIGINT, &former, &saved[0]), 0);
    // saved keeps the original handlers for the end of the test.
    ASSERT_EQ(sigaction(SIGTERM, &former, &saved[1]), 0);
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        gFormerCalls = 0;
        {
            StopSignals stopSignals;
            ASSERT_TRUE(stopSignals.isValid());
            std::vector<int> received;
            QObject::connect(&stopSignals, &StopSignals::received, [&received](int number) { received.push_back(number); });
            ASSERT_EQ(std::raise(signalNumber), 0);
            // The handler itself must not emit; only the event loop passes the signal on.
            EXPECT_TRUE(received.empty()) << "only the event loop hands it on";
            QElapsedTimer clock;
            clock.start();
            // Pumps events in 50 ms slices for up to 5 seconds until the signal arrives.
            while (received.empty() && clock.elapsed() < 5000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // One more pass would show a second, duplicate delivery.
            QCoreApplication::processEvents();
            EXPECT_EQ(received, std::vector<int>({signalNumber}));
            EXPECT_EQ(gFormerCalls, 0);
        }
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGINT), 0);
        // After destruction, both signals reach the counting handler again.
        EXPECT_EQ(gFormerCalls, 2);
    }
    sigaction(SIGINT, &saved[0], nullptr);
    sigaction(SIGTERM, &saved[1], nullptr);
}

// A second signal, of either kind, ends the process by its default action at once, also while
// the first still waits for the event loop.
TEST(StopSignalsDeathTest, ASecondSignalEndsTheProcessAtOnce)
{
    // The threadsafe style re-runs the test binary for each case, so the signals reach a fresh
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::pair<int, int> cases[] = {{SIGTERM, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGTERM}};
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(testing::Message() << first << " then " << second);
        // _Exit(0) is reached only if the second signal did not kill the process, and then the
        // expectation fails.
        EXPECT_EXIT(
            {
                StopSignals stopSignals;
                std::raise(first);
                std::raise(second);
                std::_Exit(0);
            },
            testing::KilledBySignal(second), "");
    }
}

} // namespace
