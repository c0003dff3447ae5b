/*
 * Opens the table window over the calling window, or over the main window when no caller is given,
 * and shows any engine error that leaves it; the result is always empty.
 */
#include "library/TQXTextbausteine.h"

#include "frame/QXMessageDlg.h"
#include "library/TfrmTBTabelle.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The application's main window: the first visible top-level main window, else the active one.
QWidget* mainForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
            return widget;
    }
    return QApplication::activeWindow();
}

} // namespace

QString TQXTextbausteine::ShowTBTable(QWidget* SenderForm)
{
    QWidget* caller = SenderForm ? SenderForm : mainForm();
    TfrmTBTabelle window(*this);
    if (caller) {
        // A maximised or minimised window would not take the caller's geometry.
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(caller->geometry());
    }
    try {
        window.execute();
    } catch (const EngineError& error) {
        QY.close();
        QXMessageDlg(nullptr, QStringLiteral("Fehler beim Zugriff auf die Textbausteine"), error.message(),
                     QStringLiteral("E"));
    }
    return QString();
}
