/*
 * Sets a rename watch that fails every RENAME_EXCHANGE with EINVAL and counts the plain renameat
 * calls made after the latest refusal.
 */
#include "support/TwoStepSwap.h"

#include "support/SystemCalls.h"

#include <cerrno>

#include <fcntl.h>

TwoStepSwap::TwoStepSwap(std::function<void()> between)
{
    // The renames (renameat) since the last refused exchange; -1: none refused yet.
    SystemCalls::watchRenames([between = std::move(between), renames = -1](
                                  const SystemCalls::Rename& rename) mutable -> SystemCalls::Answer {
        if (rename.flags && (*rename.flags & RENAME_EXCHANGE)) {
            renames = 0;
            errno = EINVAL;
            return -1;
        }
        // Each refusal resets the count to 0, so between runs only before the second plain rename
        // after it; for example, a refusal, then rename 1, then between, then rename 2.
        if (!rename.flags && renames >= 0 && ++renames == 2 && between)
            between();
        return std::nullopt;
    });
}

TwoStepSwap::~TwoStepSwap()
{
    SystemCalls::watchRenames({});
}
