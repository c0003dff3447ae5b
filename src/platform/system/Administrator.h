#pragma once

#include <optional>

// Whether the program runs with administrator rights (on Linux: as root).
class Administrator {
public:
    static bool isAdministrator();
    // Tests fix the answer; std::nullopt asks the system again.
    static void setOverride(std::optional<bool> answer);
};
