#pragma once

#include <QString>

// Opens a file with the desktop's program for its type; when none starts, tells the user
// with an error message that no program for the file's extension was found.
void ShellOpenFile(const QString& FileName);
