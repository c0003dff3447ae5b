#pragma once

// Kills this process, as a power cut or the task manager would, right before its n-th rename
// from now (renameat, as every rename of the program's folders and files is done by handle). For
// a child process of a test; the test build's own rename stands in for the system's (SystemCalls).
namespace RenameKill {

void atRename(int n);

} // namespace RenameKill
