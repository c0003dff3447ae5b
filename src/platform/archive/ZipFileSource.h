#pragma once

#include <QString>

#include <functional>

struct zip;
struct zip_source;

// A libzip data source that reads one file through QFile while the archive is
// written, so progress can be shown and the run cancelled between reads.
namespace ZipFileSource {

struct Callbacks {
    // Bytes read so far; false cancels the run.
    std::function<bool(qint64 done)> progress;
    // The file has been read completely.
    std::function<void(qint64 done)> finished;
    // The file could not be read: a German message.
    std::function<void(const QString& message)> failed;
};

// The source belongs to the archive once it was added; free it with zip_source_free otherwise.
zip_source* create(zip* archive, const QString& fileName, Callbacks callbacks);

} // namespace ZipFileSource
