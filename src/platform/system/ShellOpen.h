#pragma once

#include <QString>
#include <QStringList>

// Hands files, folders and web addresses to the desktop, and starts programs.
// Each answers whether the program reported the start as done (ExternalLauncher).
namespace ShellOpen {

bool openFile(const QString& fileName);   // with the desktop's program for its type
bool openFolder(const QString& dir);      // in the desktop's file manager
bool openUrl(const QString& address);     // web address; "www.example.de" gets http://
bool startProgram(const QString& program, const QStringList& arguments);

} // namespace ShellOpen
