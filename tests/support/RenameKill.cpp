/*
 * Counts plain renameat calls in a watch and raises SIGKILL before the n-th one reaches the
 * system.
 */
#include "support/RenameKill.h"

#include "support/SystemCalls.h"

#include <csignal>

void RenameKill::atRename(int n)
{
    SystemCalls::watchRenames(
        [n, renames = 0](const SystemCalls::Rename& rename) mutable -> SystemCalls::Answer {
            if (!rename.flags && ++renames == n)
                ::raise(SIGKILL);
            return std::nullopt;
        });
}
