#pragma once

#include <QString>

#include <functional>

// While it lives, `call` runs once, right before the first rename (renameat) that puts something
// at path: the moment a new file is about to take an old one's place.
class RenameGate {
  public:
    RenameGate(const QString& path, std::function<void()> call);
    ~RenameGate();
    RenameGate(const RenameGate&) = delete;
    RenameGate& operator=(const RenameGate&) = delete;
};
