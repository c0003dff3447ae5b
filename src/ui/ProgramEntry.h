#pragma once

// The program entry. start() is the whole run: the application object, the modules in their
// documented order, the main block, the modules ended in reverse. The main block shows the
// splash window while it creates the data module and the main window, then runs the message
// loop; the hidden event sheet is created once the main window has painted, so the window
// shows as early as it can.
namespace ProgramEntry {

int start(int argc, char** argv);

// The main block; programPasswordAccepted: what the program object's start-up answered.
// Returns the exit code.
int run(bool programPasswordAccepted);

} // namespace ProgramEntry
