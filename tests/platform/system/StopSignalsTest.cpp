#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>
#include <vector>

#include "platform/system/StopSignals.h"

namespace {

volatile std::sig_atomic_t gFormerCalls = 0;

void formerHandler(int)
{
    gFormerCalls = gFormerCalls + 1;
}

// Both signals reach the event loop in the order raised, each once; afterwards the handlers
// that were there before are back.
TEST(StopSignals, DeliversSigintAndSigtermThroughTheEventLoopAndPutsTheFormerHandlersBack)
{
    struct sigaction former = {};
    former.sa_handler = formerHandler;
    sigemptyset(&former.sa_mask);
    struct sigaction saved[2];
    ASSERT_EQ(sigaction(SIGINT, &former, &saved[0]), 0);
    ASSERT_EQ(sigaction(SIGTERM, &former, &saved[1]), 0);
    {
        StopSignals stopSignals;
        ASSERT_TRUE(stopSignals.isValid());
        std::vector<int> received;
        QObject::connect(&stopSignals, &StopSignals::received, [&received](int number) { received.push_back(number); });
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_TRUE(received.empty()) << "only the event loop hands them on";
        QElapsedTimer clock;
        clock.start();
        while (received.size() < 2 && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(received, std::vector<int>({SIGTERM, SIGINT}));
        EXPECT_EQ(gFormerCalls, 0);
    }
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_EQ(gFormerCalls, 2);
    sigaction(SIGINT, &saved[0], nullptr);
    sigaction(SIGTERM, &saved[1], nullptr);
}

} // namespace
