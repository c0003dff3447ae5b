#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Wall times of our work and of a reference doing the same, run in turns (ours, reference,
// ours, ...) so that a changing load on the machine falls on both alike.
struct Interleaved {
    std::vector<double> ours;      // seconds, in the order run
    std::vector<double> reference; // seconds, in the order run

    // runs turns of ours and then the reference, each timed; after each turn tidy(turn), not
    // timed. False as soon as a side or tidy fails.
    bool run(int runs, const std::function<bool()>& oursWork, const std::function<bool()>& referenceWork,
             const std::function<bool(int turn)>& tidy)
    {
        for (int turn = 0; turn < runs; ++turn) {
            if (!timed(oursWork, ours) || !timed(referenceWork, reference) || !tidy(turn))
                return false;
        }
        return true;
    }

    double oursMedian() const { return median(ours); }
    double referenceMedian() const { return median(reference); }

    // "runs (s): ours 1.20 1.31 ... | reference 1.10 1.12 ..."
    void printRuns(const char* referenceName) const
    {
        std::printf("runs (s): ours");
        for (const double s : ours)
            std::printf(" %.2f", s);
        std::printf(" | %s", referenceName);
        for (const double s : reference)
            std::printf(" %.2f", s);
        std::printf("\n");
    }

    static double median(std::vector<double> seconds)
    {
        if (seconds.empty())
            return -1;
        std::sort(seconds.begin(), seconds.end());
        return seconds[seconds.size() / 2];
    }

  private:
    static bool timed(const std::function<bool()>& work, std::vector<double>& times)
    {
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return false;
        times.push_back(double(timer.nsecsElapsed()) / 1e9);
        return true;
    }
};
