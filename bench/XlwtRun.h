#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

// A python3-xlwt script as a reference, which times itself so that the interpreter's start and
// the reading of its input stay out: it sets `start = time.perf_counter()` where its work begins,
// saves the workbook as sys.argv[2] and ends with SyncedEnd.
namespace XlwtRun {

// The saved workbook synced as our writers sync theirs (the file, then its folder), inside the
// time, and the seconds since start printed.
inline const char* const SyncedEnd = R"(
import os
for path, flags in ((sys.argv[2], os.O_RDONLY), (os.path.dirname(os.path.abspath(sys.argv[2])), os.O_RDONLY | os.O_DIRECTORY)):
    fd = os.open(path, flags)
    os.fsync(fd)
    os.close(fd)
print(time.perf_counter() - start)
)";

// One run of the script (SyncedEnd appended) with its arguments: the seconds it printed, or -1
// when it failed.
inline double seconds(const char* script, const QStringList& arguments)
{
    QProcess python;
    python.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                   : QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script) + QString::fromUtf8(SyncedEnd)} +
                     arguments);
    if (!python.waitForFinished(600000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        std::fprintf(stderr, "xlwt failed: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    bool number = false;
    const double result = python.readAllStandardOutput().trimmed().split('\n').last().toDouble(&number);
    return number ? result : -1;
}

} // namespace XlwtRun
