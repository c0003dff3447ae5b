#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>

// With ZB_SHOTS=<folder> set, saves a picture of the window there as <name>.png, to look at.
inline void shoot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ZB_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const bool wasVisible = window->isVisible();
    window->show();
    QApplication::processEvents();
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    if (!wasVisible)
        window->hide();
}
