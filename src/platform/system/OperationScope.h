#pragma once

#include <QEventLoop>

// Marks where an operation hands control to the event loop in its middle: a progress update's
// processEvents or a nested loop that waits for work. A stop that arrives there waits until the
// operation has left the scope, so nothing ends under a running operation. Per thread; scopes nest.
class OperationScope {
  public:
    OperationScope();
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

    // True while the calling thread is inside a scope.
    static bool active();
    // QCoreApplication::processEvents inside a scope: for operations that keep their window alive.
    static void processEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
};
