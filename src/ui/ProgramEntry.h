#pragma once

// The program's main block, run after the modules have started: splash window, data module,
// main window, message loop. The event sheet is created once the main window has painted, so
// the window shows as early as it can.
namespace ProgramEntry {

// programPasswordAccepted: what the program object's start-up answered. Returns the exit code.
int run(bool programPasswordAccepted);

} // namespace ProgramEntry
