#include "support/RenameKill.h"

#include <atomic>
#include <csignal>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>

namespace {

std::atomic<int> renamesLeft{0};

using RenameAt = int (*)(int, const char*, int, const char*);

RenameAt systemRenameAt()
{
    static const auto real = reinterpret_cast<RenameAt>(::dlsym(RTLD_NEXT, "renameat"));
    return real;
}

} // namespace

void RenameKill::atRename(int n)
{
    systemRenameAt();
    renamesLeft = n;
}

// Linked into the test programs in place of the C library's: every renameat of the program passes
// here first.
extern "C" int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName)
{
    if (renamesLeft > 0 && --renamesLeft == 0)
        ::raise(SIGKILL);
    return systemRenameAt()(oldFolder, oldName, newFolder, newName);
}
