#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

// Stops the first open of a folder until a call has run: the kernel holds the opening program
// (fanotify's permission event) while the call runs in a thread of this test, so the call sees the
// program exactly at that point of its work. Every later open passes at once. Needs the rights of
// the superuser, which the test run has.
class OpenGate {
  public:
    OpenGate(const QString& folder, std::function<void()> atFirstOpen);
    ~OpenGate();
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    bool armed() const { return fd_ >= 0; }
    bool passed() const { return passed_; }

  private:
    void listen();

    int fd_ = -1;
    int stop_[2] = {-1, -1};
    std::function<void()> atFirstOpen_;
    std::atomic<bool> passed_{false};
    std::thread listener_;
};
