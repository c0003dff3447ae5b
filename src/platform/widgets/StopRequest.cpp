#include "platform/widgets/StopRequest.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>

#include <cstdio>

#include <unistd.h>

#include "platform/system/OperationScope.h"

namespace {

enum class MainLoop { NotStarted, Running, Ended };
MainLoop gMainLoop = MainLoop::NotStarted;

// How often a request that has to wait looks again.
constexpr int RecheckMs = 50;

// Closes the innermost window that holds a loop of its own, as cancelled.
void closeInnermostWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal.data());
    if (!dialog) {
        if (modal)
            modal->close();
        return;
    }
    dialog->reject();
    // Some dialogs refuse the close box while idle; the stop does not wait for a click.
    if (modal && dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

} // namespace

StopRequest::StopRequest(std::function<void()> end, std::function<void()> beforeMainLoop, QObject* parent)
    : QObject(parent), end_(std::move(end)), beforeMainLoop_(std::move(beforeMainLoop))
{
    check_.setSingleShot(true);
    connect(&check_, &QTimer::timeout, this, &StopRequest::check);
}

void StopRequest::request()
{
    if (requested_)
        return;
    requested_ = true;
    check_.start(0);
}

int StopRequest::runMainLoop()
{
    gMainLoop = MainLoop::Running;
    const int exitCode = QApplication::exec();
    gMainLoop = MainLoop::Ended;
    return exitCode;
}

void StopRequest::check()
{
    // Armed first, so a loop that closing a dialog opens is looked at too.
    check_.start(RecheckMs);
    if (OperationScope::active())
        return;
    if (gMainLoop == MainLoop::NotStarted) {
        beforeMainLoop_();
        std::fflush(nullptr);
        ::_exit(0);
    }
    closeInnermostWindow();
    if (QThread::currentThread()->loopLevel() > (gMainLoop == MainLoop::Running ? 1 : 0))
        return;
    check_.stop();
    if (gMainLoop == MainLoop::Running)
        end_();
}
