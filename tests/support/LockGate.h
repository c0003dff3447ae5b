#pragma once

#include <QString>

#include <functional>

// While it lives, `call` runs each time this process asks for a lock (fcntl) on the file at path,
// between its open and its lock: whatever the call does to the name meanwhile, the lock is asked
// for on the file that was opened.
class LockGate {
  public:
    LockGate(const QString& path, std::function<void()> call);
    ~LockGate();
    LockGate(const LockGate&) = delete;
    LockGate& operator=(const LockGate&) = delete;
};
