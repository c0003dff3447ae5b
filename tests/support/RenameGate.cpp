/*
 * Sets a rename watch that runs the call once, before the first plain renameat whose target is
 * path.
 */
#include "support/RenameGate.h"

#include "support/SystemCalls.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

RenameGate::RenameGate(const QString& path, std::function<void()> call)
{
    const QFileInfo target(path);
    SystemCalls::watchRenames(
        [path = target.absoluteDir().canonicalPath() + QLatin1Char('/') + target.fileName(),
         call = std::move(call)](const SystemCalls::Rename& rename) mutable -> SystemCalls::Answer {
            if (call && !rename.flags && SystemCalls::pathOf(rename.newFolder, rename.newName) == path)
                std::exchange(call, {})();
            return std::nullopt;
        });
}

RenameGate::~RenameGate()
{
    SystemCalls::watchRenames({});
}
