#pragma once

#include "Interleaved.h"
#include "SyncedOutput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern char** environ;

// One run of another program: its wall time and its peak resident memory (ru_maxrss of wait4,
// which takes in the children it waited for), apart from every other run.
struct ChildRun {
    bool ok = false; // started and exited with status 0
    double seconds = 0;
    double peakMiB = 0;

    // Runs command (program first, found on PATH), its output into output when given, else
    // discarded. synced names a file the program writes that is synced within its time (see
    // SyncedOutput), as for a program that syncs what it writes itself.
    static ChildRun of(const QStringList& command, const QString& output = {}, const QString& synced = {})
    {
        std::vector<QByteArray> bytes;
        for (const QString& part : command)
            bytes.push_back(part.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& part : bytes)
            argv.push_back(part.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray out = output.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(output);
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ChildRun run;
        QElapsedTimer timer;
        timer.start();
        pid_t pid = 0;
        const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!started)
            return run;
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid)
            return run;
        const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool written = synced.isEmpty() || (exited && SyncedOutput::file(synced));
        run.seconds = double(timer.nsecsElapsed()) / 1e9;
        run.peakMiB = double(usage.ru_maxrss) / 1024.0;
        run.ok = exited && written;
        return run;
    }

    // A side of Interleaved turns that runs command as a whole process; peakMiB keeps the highest
    // peak of its runs. prepare (not timed) comes before each run.
    static Interleaved::Side side(const QStringList& command, double& peakMiB, const QString& output = {},
                                  const QString& synced = {}, const std::function<void()>& prepare = {})
    {
        return [command, &peakMiB, output, synced, prepare] {
            if (prepare)
                prepare();
            const ChildRun child = of(command, output, synced);
            if (!child.ok) {
                std::fprintf(stderr, "a run failed: %s\n", qPrintable(command.join(QLatin1Char(' '))));
                return -1.0;
            }
            peakMiB = std::max(peakMiB, child.peakMiB);
            return child.seconds;
        };
    }
};
