#pragma once

#include <QString>

// Where a file dialog opens. A start the caller gives in an existing folder holds; a bare file
// name, or one in a folder that is not there, starts in the folder last chosen for that kind of
// file in this run, else in the user's documents folder, else in the home folder - never in the
// folder the program happened to be started from.
namespace FileDialogStart {

// The start for a dialog of the kind (its filter, say) proposing start.
QString resolve(const QString& start, const QString& kind);
// Notes the folder of the file chosen in a dialog of the kind.
void remember(const QString& chosenFile, const QString& kind);
// Forgets every folder noted (for tests).
void forget();

} // namespace FileDialogStart
