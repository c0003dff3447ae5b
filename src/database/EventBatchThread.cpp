/*
 * Double-buffers events between the caller and a worker thread. add() fills filling_, handOn()
 * swaps it into handed_ once the worker has taken the last batch, and run() passes each batch to
 * work_ outside the lock. pending_, done_ and ok_ are shared under mutex_, and changed_ wakes both
 * sides.
 */
#include "database/EventBatchThread.h"

namespace {

constexpr qsizetype BatchSize = 1024;

} // namespace

EventBatchThread::EventBatchThread(std::function<bool(const QList<ExchangeEvent>&)> work)
    : work_(std::move(work)), thread_([this] { run(); })
{
    filling_.reserve(BatchSize);
}

EventBatchThread::~EventBatchThread()
{
    finish();
}

bool EventBatchThread::add(const ExchangeEvent& event)
{
    filling_.append(event);
    if (filling_.size() >= BatchSize)
        handOn();
    std::lock_guard lock(mutex_);
    return ok_;
}

void EventBatchThread::handOn()
{
    std::unique_lock lock(mutex_);
    // Blocks until the worker has taken the previous batch, so at most one batch waits besides the
    // one filling.
    changed_.wait(lock, [this] { return !pending_; });
    handed_.swap(filling_);
    pending_ = true;
    lock.unlock();
    changed_.notify_all();
    filling_.clear();
    filling_.reserve(BatchSize);
}

bool EventBatchThread::finish()
{
    if (thread_.joinable()) {
        if (!filling_.isEmpty())
            handOn();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    return ok_;
}

void EventBatchThread::run()
{
    for (;;) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return pending_ || done_; });
        if (!pending_)
            return;
        const QList<ExchangeEvent> batch = std::move(handed_);
        handed_ = QList<ExchangeEvent>();
        // After work_ has answered false, later batches are still taken but dropped without a
        // call, so the caller never stays blocked.
        const bool wanted = ok_;
        lock.unlock();
        const bool ok = !wanted || work_(batch);
        lock.lock();
        ok_ = ok_ && ok;
        pending_ = false;
        lock.unlock();
        changed_.notify_all();
    }
}
