/*
 * Saves and restores window geometry in the user settings, and keeps a restored window on the
 * desktop. SaveFormPlacement stores Qt's saveGeometry bytes under the window's object name, or its
 * class name when it has none. LoadFormPlacement restores those bytes, then passes the window's
 * rectangle to CheckFormPlacement, which decides whether to move the window or maximise it over
 * the desktop. Both do nothing in a portable run or for a null window.
 */
#include "frame/FormPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include "frame/QXProg.h"
#include "platform/system/UserKey.h"

namespace {

bool portableRun()
{
    return QXProgObj && QXProgObj->PPortableVersion;
}

QString placementName(const QWidget* form)
{
    const QString name = form->objectName();
    // Windows without an object name share one value per class.
    return name.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : name;
}

QRect desktopGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, an 800 by 600 desktop at the origin is assumed.
    return screen ? screen->virtualGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

FormPlacementFix CheckFormPlacement(const QRect& window, bool minimized, const QRect& desktop)
{
    QPoint topLeft = window.topLeft();
    // Only the top-left corner is checked: a window at x 2000 on a desktop from 0 to 1919 moves to
    // x 0 and keeps its size.
    if (topLeft.x() < desktop.left() || topLeft.x() > desktop.right())
        topLeft.setX(desktop.left());
    if (topLeft.y() < desktop.top() || topLeft.y() > desktop.bottom())
        topLeft.setY(desktop.top());
    const bool usable = window.width() >= 50 && window.height() >= 50
        && window.width() <= desktop.width() && !minimized;
    if (usable)
        return {QRect(topLeft, window.size()), false};
    return {desktop, true};
}

void SaveFormPlacement(QWidget* Form, const QString& RegKey)
{
    if (!Form || portableRun())
        return;
    auto key = UserKey::open(RegKey);
    key->setValue(placementName(Form), Form->saveGeometry());
    key->sync();
}

void LoadFormPlacement(QWidget* Form, const QString& RegKey)
{
    if (!Form || portableRun())
        return;
    {
        auto key = UserKey::open(RegKey);
        const QVariant stored = key->value(placementName(Form));
        // A missing or unusable value leaves the window as it is; the checks below still run.
        if (stored.typeId() == QMetaType::QByteArray)
            Form->restoreGeometry(stored.toByteArray());
    }
    const QRect window(Form->pos(), Form->size());
    const FormPlacementFix fix = CheckFormPlacement(window, Form->isMinimized(), desktopGeometry());
    if (fix.maximize) {
        Form->setGeometry(fix.geometry);
        // The minimised flag is cleared so the window shows maximised over the desktop.
        Form->setWindowState((Form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else if (fix.geometry.topLeft() != window.topLeft()) {
        Form->move(fix.geometry.topLeft());
    }
}
