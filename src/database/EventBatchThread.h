#pragma once

#include "database/ExchangeEvent.h"

#include <QList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Hands events in batches to a function that runs on a thread of its own, so that the
// caller reads the next batch while the last one is written. The function answers false
// to stop: later batches are then dropped.
class EventBatchThread {
  public:
    explicit EventBatchThread(std::function<bool(const QList<ExchangeEvent>&)> work);
    ~EventBatchThread(); // waits for the batch in hand
    EventBatchThread(const EventBatchThread&) = delete;
    EventBatchThread& operator=(const EventBatchThread&) = delete;

    // False once the function has stopped.
    bool add(const ExchangeEvent& event);
    // Hands on the rest and waits for it; whether the function took everything.
    bool finish();

  private:
    void handOn();
    void run();

    std::function<bool(const QList<ExchangeEvent>&)> work_;
    QList<ExchangeEvent> filling_;
    QList<ExchangeEvent> handed_;
    bool pending_ = false;
    bool done_ = false;
    bool ok_ = true;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};
