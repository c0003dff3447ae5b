#pragma once

#include <QString>

// The program entry. start() is the whole run: the application object, the modules in their
// documented order, the main block, the modules ended in reverse. The main block shows the
// splash window while it creates the data module and the main window, then runs the message
// loop; the hidden event sheet is created once the main window has painted, so the window
// shows as early as it can. Without a display the program says so in one German line and
// ends with exit code 1. SIGINT and SIGTERM end it as "Beenden" does, without a question,
// once a running operation is through and its dialogs are closed as cancelled; before the
// message loop runs they end it at once with exit code 0; a second signal ends it at once.
namespace ProgramEntry {

int start(int argc, char** argv);

// The modules' start-up in their documented order, the program object first and the picture
// upload's settings last; answers what the program password gate said. progFile: the program
// file, the running one when empty.
bool startModules(const QString& progFile = QString());
// Their shutdown, in reverse order.
void stopModules();

// The main block; programPasswordAccepted: what the program object's start-up answered.
// Returns the exit code.
int run(bool programPasswordAccepted);

} // namespace ProgramEntry
