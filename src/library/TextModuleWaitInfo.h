#pragma once

#include <QElapsedTimer>
#include <QString>

// The program's wait window during a long export or import: its text changes at most every
// tenth of a second, as each change repaints it; it is hidden again at the end of the scope.
class TextModuleWaitInfo {
public:
    TextModuleWaitInfo() = default;
    ~TextModuleWaitInfo();
    TextModuleWaitInfo(const TextModuleWaitInfo&) = delete;
    TextModuleWaitInfo& operator=(const TextModuleWaitInfo&) = delete;

    void show(const QString& text);

private:
    QElapsedTimer shown_;
};
