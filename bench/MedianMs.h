#pragma once

#include "platform/widgets/UserDoor.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// The median wall time of runs of work in ms, each after prepare (not timed); -1 when a run
// fails, with the last message shown at the user door.
inline double medianMs(const std::function<void()>& prepare, const std::function<bool()>& work, int runs = 3)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        if (!work()) {
            std::fprintf(stderr, "a run failed: %s %s\n", qPrintable(UserDoor::lastShown().text),
                         qPrintable(UserDoor::lastShown().detail));
            return -1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median wall time of runs of job in ms.
inline double medianMs(const std::function<void()>& job, int runs = 3)
{
    return medianMs([] {}, [&] {
        job();
        return true;
    }, runs);
}
