#pragma once

#include <QString>

#include <functional>

struct zip_error;
struct zip_source;

// The libzip source a new archive is written to: through an AtomicFile, so the archive
// goes to a temporary of our own beside the target and replaces it only when complete.
// It never reads an older archive, so the archive always starts empty.
namespace ZipOutputSource {

// Hand the source to zip_open_from_source; free it with zip_source_free when that fails. A write
// that fails for want of room is noted with ENOSPC. warned: called when the archive is in place
// but its folder could not be synced (AtomicFile::warning()). refused: called with the reason
// when the archive cannot be begun for another cause than a full disk (a link in its place, say).
zip_source* create(const QString& fileName, zip_error* error, std::function<void(const QString&)> warned = {},
                   std::function<void(const QString&)> refused = {});

} // namespace ZipOutputSource
