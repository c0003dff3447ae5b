#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>

// With ZB_SHOTS=<folder> set, the test pictures of the windows go there, to look at.
inline QString shotsFolder()
{
    const QString folder = qEnvironmentVariable("ZB_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// Saves a picture of the window as <folder>/<name>.png.
inline void shoot(QWidget* window, const QString& name)
{
    const QString folder = shotsFolder();
    if (folder.isEmpty())
        return;
    const bool wasVisible = window->isVisible();
    window->show();
    QApplication::processEvents();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    if (!wasVisible)
        window->hide();
}
