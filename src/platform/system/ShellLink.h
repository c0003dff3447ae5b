#pragma once

#include <QByteArray>
#include <QString>

// A shortcut to a program, saved as a freedesktop ".desktop" launcher.
struct ShellLink {
    QString name;    // shown under the icon
    QString target;  // the program file
    QString workDir; // empty: none
    QString icon;    // an icon file's full path; empty: none

    QByteArray desktopEntry() const;
    // Writes the launcher (replacing one of the same name) and makes it executable,
    // as desktops require of launchers they start.
    bool save(const QString& fileName) const;
};
