#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether a window system can be reached, answered before the application object is made: Qt
// itself would abort with English lines. Both refusals are one German line on stderr and exit
// code 1.
namespace DisplayGate {

// The platform plugin Qt is asked for: "-platform <name>" among the arguments, else
// QT_QPA_PLATFORM; empty for Qt's default.
QString requestedPlatform(const QStringList& arguments, const QString& environmentPlatform);

// Why no display can be used, in German; empty when one may be there. getenv: the environment.
// Plugins that need no window system (offscreen, minimal, vnc, ...) are not refused.
QString missingDisplay(const QString& platform, const std::function<QString(const char*)>& getenv);

// The check of missingDisplay() for the program's arguments and environment; when it refuses,
// its line is printed on stderr and the answer is false.
bool present(int argc, char** argv);

// Runs makeApplication (the constructor of the application object); when the platform plugin
// cannot reach its display there, Qt's English lines are dropped and the German line ends the
// program with exit code 1. Any other failure to start a plugin (a mistyped name, say) ends it
// with exit code 1 and Qt's own lines, which list the plugins there are. Qt's messages are
// handled as before afterwards.
void guardConnection(const std::function<void()>& makeApplication);

} // namespace DisplayGate
