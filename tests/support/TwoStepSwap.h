#pragma once

#include <functional>

// While it lives, the file system cannot exchange two names in one step (renameat2 with
// RENAME_EXCHANGE fails with EINVAL, as on file systems without it), so a folder swap takes its
// two renames; `between` runs right before the second of them.
class TwoStepSwap {
  public:
    explicit TwoStepSwap(std::function<void()> between = {});
    ~TwoStepSwap();
    TwoStepSwap(const TwoStepSwap&) = delete;
    TwoStepSwap& operator=(const TwoStepSwap&) = delete;
};
