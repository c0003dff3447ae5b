#pragma once

#include "ChildRun.h"
#include "Interleaved.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// A command run as whole processes, one run after another, prepare (not timed) before each:
// the median wall time and the highest peak memory; ms -1 as soon as a run fails.
struct RepeatedRun {
    double ms = -1;
    double peakMiB = 0;
    bool ok() const { return ms > 0; }

    static RepeatedRun of(const QStringList& command, int runs, const QString& output = {},
                          ChildRun::Synced synced = ChildRun::Synced::No, const std::function<void()>& prepare = {})
    {
        std::vector<double> ms;
        RepeatedRun repeated;
        for (int run = 0; run < runs; ++run) {
            if (prepare)
                prepare();
            const ChildRun child = ChildRun::of(command, output, synced);
            if (!child.ok) {
                std::fprintf(stderr, "a run failed: %s\n", qPrintable(command.join(QLatin1Char(' '))));
                return {};
            }
            ms.push_back(child.seconds * 1000);
            repeated.peakMiB = std::max(repeated.peakMiB, child.peakMiB);
        }
        repeated.ms = Interleaved::median(ms);
        return repeated;
    }
};
