/*
 * Provides the write-only libzip source for a new archive, backed by an AtomicFile. libzip calls
 * BEGIN_WRITE to open the temporary, then WRITE, SEEK_WRITE and TELL_WRITE while building it.
 * COMMIT_WRITE moves the temporary into place and ROLLBACK_WRITE drops it, and FREE deletes the
 * State. Errors are kept in the State's zip_error, with ENOSPC marking a full disk so that
 * ZipErrorText can say so.
 */
#include "platform/archive/ZipOutputSource.h"

#include "platform/system/AtomicFile.h"

#include <zip.h>

#include <cerrno>

namespace ZipOutputSource {

namespace {

struct State {
    explicit State(const QString& fileName) : file(fileName) {}
    AtomicFile file;
    zip_error_t error;
    std::function<void(const QString&)> warned;
    std::function<void(const QString&)> refused;
};

zip_int64_t fail(State* s, int code, int systemError = 0)
{
    zip_error_set(&s->error, code, systemError);
    return -1;
}

zip_int64_t seekWrite(State* s, void* data, zip_uint64_t len)
{
    QIODevice* device = s->file.device();
    // zip_source_seek_compute_offset reads libzip's seek arguments against the current position
    // and size, and it sets the error itself when the request is bad.
    const zip_int64_t offset = zip_source_seek_compute_offset(static_cast<zip_uint64_t>(device->pos()),
                                                              static_cast<zip_uint64_t>(device->size()), data,
                                                              len, &s->error);
    if (offset < 0)
        return -1;
    return device->seek(offset) ? 0 : fail(s, ZIP_ER_SEEK);
}

zip_int64_t write(State* s, const void* data, zip_uint64_t len)
{
    // fromRawData wraps libzip's buffer without copying it; a successful write reports the whole
    // len back to libzip.
    if (s->file.write(QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(len))))
        return static_cast<zip_int64_t>(len);
    return fail(s, ZIP_ER_WRITE, s->file.diskFull() ? ENOSPC : 0);
}

zip_int64_t callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<State*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_STAT:
        // No older archive to read: libzip starts a new one.
        return fail(s, ZIP_ER_READ, ENOENT);
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_REMOVE: // an archive without entries leaves an older file alone
        return 0;
    case ZIP_SOURCE_BEGIN_WRITE:
        if (s->file.open())
            return 0;
        // A full disk is left to the ENOSPC in the error. Any other cause, such as a link in the
        // target's place, is passed to refused together with AtomicFile's reason.
        if (!s->file.diskFull() && s->refused)
            s->refused(s->file.errorString());
        return fail(s, ZIP_ER_TMPOPEN, s->file.diskFull() ? ENOSPC : 0);
    case ZIP_SOURCE_WRITE:
        return write(s, data, len);
    case ZIP_SOURCE_SEEK_WRITE:
        return seekWrite(s, data, len);
    case ZIP_SOURCE_TELL_WRITE:
        return s->file.device()->pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!s->file.commit())
            return fail(s, ZIP_ER_WRITE, s->file.diskFull() ? ENOSPC : 0);
        // The archive is already in place at this point; a folder that could not be synced only
        // warns.
        if (!s->file.durable() && s->warned)
            s->warned(s->file.warning());
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        s->file.cancel();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
        return fail(s, ZIP_ER_OPNOTSUPP);
    }
}

} // namespace

zip_source* create(const QString& fileName, zip_error* error, std::function<void(const QString&)> warned,
                   std::function<void(const QString&)> refused)
{
    auto* s = new State(fileName);
    s->warned = std::move(warned);
    s->refused = std::move(refused);
    zip_error_init(&s->error);
    zip_source* source = zip_source_function_create(callback, s, error);
    if (!source) {
        zip_error_fini(&s->error);
        delete s;
    }
    return source;
}

} // namespace ZipOutputSource
