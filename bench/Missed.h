#pragma once

#include <cstdio>

// The mark after a printed target whose measured figure missed it.
inline const char* missedMark(bool met)
{
    return met ? "" : "  MISSED";
}

// The line that names a part of a benchmark whose run failed: it gives no figure to compare.
inline void printFailed(const char* what)
{
    std::printf("FAILED: %s\n", what);
    std::fflush(stdout);
}

// The exit status of a benchmark: 0 when every part ran and met its target, 1 when a target
// was missed, 3 when a part failed (whether or not another one also missed a target).
inline int exitStatus(bool ran, bool met)
{
    return !ran ? 3 : met ? 0 : 1;
}
