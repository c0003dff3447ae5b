#pragma once

#include <functional>

// Runs blocking work on a worker thread while the calling thread keeps handling its events,
// so a window stays painted and its cancel button works. Signals that the work emits are
// queued to the calling thread and have been delivered when this returns.
namespace BesideRun {

bool run(const std::function<bool()>& work);

} // namespace BesideRun
