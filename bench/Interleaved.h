#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Wall times of our work and of references doing the same, run in turns (ours, reference,
// ours, ...) so that a changing load on the machine falls on every side alike.
struct Interleaved {
    // One turn of a side: its time in seconds, negative when it failed. timed() makes one that
    // the wall clock times; a side that times itself (a script that leaves its interpreter's
    // start out) returns its own figure.
    using Side = std::function<double()>;

    // seconds[side]: the times of that side, in the order run; side 0 is ours, side 1 the reference.
    std::vector<std::vector<double>> seconds;

    // work timed by the wall clock, after prepare (not timed) when given.
    static Side timed(const std::function<bool()>& work, const std::function<void()>& prepare = {})
    {
        return [work, prepare] {
            if (prepare)
                prepare();
            QElapsedTimer timer;
            timer.start();
            if (!work())
                return -1.0;
            return double(timer.nsecsElapsed()) / 1e9;
        };
    }

    // runs turns of every side in the order given; after each turn tidy(turn), not timed. False
    // as soon as a side or tidy fails.
    bool run(int runs, const std::vector<Side>& sides, const std::function<bool(int turn)>& tidy = {})
    {
        seconds.assign(sides.size(), {});
        for (int turn = 0; turn < runs; ++turn) {
            for (std::size_t side = 0; side < sides.size(); ++side) {
                const double s = sides[side]();
                if (s < 0)
                    return false;
                seconds[side].push_back(s);
            }
            if (tidy && !tidy(turn))
                return false;
        }
        return true;
    }

    // Ours and one reference, both timed by the wall clock.
    bool run(int runs, const std::function<bool()>& oursWork, const std::function<bool()>& referenceWork,
             const std::function<bool(int turn)>& tidy = {})
    {
        return run(runs, {timed(oursWork), timed(referenceWork)}, tidy);
    }

    double medianOf(std::size_t side) const { return side < seconds.size() ? median(seconds[side]) : -1; }
    double oursMedian() const { return medianOf(0); }
    double referenceMedian() const { return medianOf(1); }

    // "runs (s): ours 1.20 1.31 ... | unzip 1.10 1.12 ...", one name a side.
    void printRuns(const std::vector<const char*>& names) const
    {
        std::printf("runs (s):");
        for (std::size_t side = 0; side < names.size() && side < seconds.size(); ++side) {
            std::printf("%s %s", side > 0 ? " |" : "", names[side]);
            for (const double s : seconds[side])
                std::printf(" %.3f", s);
        }
        std::printf("\n");
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return -1;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
};
