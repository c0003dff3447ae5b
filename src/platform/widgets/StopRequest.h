#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A request to end the program (SIGINT, SIGTERM), carried out at the first moment it can end
// cleanly. An operation inside an OperationScope runs to its end first. Then the popup menu
// and the modal dialog that are open, and any that open later, are closed as cancelled:
// reject(), and done(Rejected) for a dialog that stays open, so each caller takes its safe
// answer and returns. Once the main loop is the only loop left, end() runs there.
// Before the main loop runs (runMainLoop) nothing is up that must end cleanly: beforeMainLoop()
// runs and the process ends at once with exit code 0, without tearing down what is half built.
// After the main loop has ended, dialogs are still closed, nothing more.
class StopRequest : public QObject {
  public:
    StopRequest(std::function<void()> end, std::function<void()> beforeMainLoop, QObject* parent = nullptr);

    // The first request counts; it is carried out from the event loop.
    void request();
    bool requested() const { return requested_; }

    // QApplication::exec(), known as the main loop.
    static int runMainLoop();

  private:
    void check();

    std::function<void()> end_;
    std::function<void()> beforeMainLoop_;
    bool requested_ = false;
    QTimer check_;
};
