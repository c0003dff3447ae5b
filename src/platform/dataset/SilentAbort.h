#pragma once

#include <exception>

// Thrown by an event handler (or by the engine for the error action "abort")
// to cancel the running operation without any message.
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "silent abort"; }
};
