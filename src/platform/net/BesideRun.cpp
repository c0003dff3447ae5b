#include "platform/net/BesideRun.h"

#include <QEventLoop>
#include <QMetaObject>

#include <thread>

#include "platform/system/OperationScope.h"

namespace BesideRun {

bool run(const std::function<bool()>& work)
{
    bool answer = false;
    QEventLoop loop;
    std::thread worker([&] {
        answer = work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    {
        // A stop waits for the work: its windows and the caller go on after the loop.
        const OperationScope scope;
        loop.exec(QEventLoop::ExcludeSocketNotifiers);
    }
    // Signals of the work were queued before the quit, so they have been delivered.
    worker.join();
    return answer;
}

} // namespace BesideRun
