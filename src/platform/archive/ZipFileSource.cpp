/*
 * Wraps one file as a libzip read source for an archive being written. libzip drives it through
 * callback with STAT, OPEN, READ until a zero-length read, CLOSE and finally FREE, which deletes
 * the State that create allocated. Each read reports progress and may cancel the run. Errors are
 * kept in the State's zip_error, and every error except a cancellation also goes to the failed
 * callback as a message naming the file.
 */
#include "platform/archive/ZipFileSource.h"

#include "platform/system/TrustedPath.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include <algorithm>
#include <limits>

namespace ZipFileSource {

namespace {

// Owned by the source: created in create and deleted on ZIP_SOURCE_FREE, or in create itself when
// no source could be made; done counts the bytes read since the last OPEN.
struct State {
    QString name;
    QFile file;
    bool notRegular = false; // a link or anything but a regular file in its place
    ZipFileSource::Callbacks callbacks;
    qint64 done = 0;
    zip_error_t error;
};

// Records code so that libzip's ZIP_SOURCE_ERROR query can return it. A cancellation sends no
// message, since it came from the caller, and notRegular picks which message the others get.
zip_int64_t fail(State* s, int code)
{
    zip_error_set(&s->error, code, 0);
    if (code != ZIP_ER_CANCELLED && s->callbacks.failed)
        s->callbacks.failed(s->notRegular ? QStringLiteral("Die Datei „%1“ ist keine gewöhnliche Datei mehr (etwa eine "
                                                           "symbolische Verknüpfung) und wird nicht gesichert.")
                                                .arg(s->name)
                                          : QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(s->name));
    return -1;
}

zip_int64_t stat(State* s, void* data, zip_uint64_t len)
{
    auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s->error);
    if (!st)
        return -1;
    struct stat info {};
    if (!TrustedPath::statOf(s->name, &info) || !S_ISREG(info.st_mode)) {
        // Chooses the link message in fail, either for a link seen by stat or for an ELOOP from
        // following one; any other failure gets the plain read message.
        s->notRegular = S_ISLNK(info.st_mode) || errno == ELOOP;
        return fail(s, ZIP_ER_NOENT);
    }
    zip_stat_init(st);
    st->size = static_cast<zip_uint64_t>(info.st_size);
    st->mtime = info.st_mtim.tv_sec;
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
}

// The file itself, never what a link put in its place leads to, and only a regular file.
bool openRegular(State* s)
{
    const int fd = TrustedPath::openFile(s->name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    // When the open fails, only ELOOP counts as not regular. When it succeeds, fstat examines the
    // file actually opened rather than the name, so something swapped in after stat is still
    // refused.
    s->notRegular = fd < 0 ? errno == ELOOP : ::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode);
    if (fd >= 0 && !s->notRegular && s->file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (fd >= 0)
        ::close(fd);
    return false;
}

zip_int64_t read(State* s, void* data, zip_uint64_t len)
{
    // Caps each request at INT_MAX bytes; a shorter read is a valid answer to libzip.
    const auto wanted = static_cast<qint64>(std::min<zip_uint64_t>(len, std::numeric_limits<int>::max()));
    const qint64 n = s->file.read(static_cast<char*>(data), wanted);
    if (n < 0)
        return fail(s, ZIP_ER_READ);
    s->done += n;
    // Progress first: once finished, the file counts among the completed bytes.
    if (s->callbacks.progress && !s->callbacks.progress(s->done))
        return fail(s, ZIP_ER_CANCELLED);
    // A zero-byte read is the end of the file, so finished receives the total byte count.
    if (n == 0 && s->callbacks.finished)
        s->callbacks.finished(s->done);
    return n;
}

zip_int64_t callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<State*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        s->done = 0;
        if (!openRegular(s))
            return fail(s, ZIP_ER_OPEN);
        // Reporting 0 at open lets a cancellation take effect before any byte has been read.
        if (s->callbacks.progress && !s->callbacks.progress(0))
            return fail(s, ZIP_ER_CANCELLED);
        return 0;
    case ZIP_SOURCE_READ:
        return read(s, data, len);
    case ZIP_SOURCE_CLOSE:
        s->file.close();
        return 0;
    case ZIP_SOURCE_STAT:
        return stat(s, data, len);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_source* create(zip* archive, const QString& fileName, Callbacks callbacks)
{
    auto* s = new State;
    s->name = fileName;
    s->callbacks = std::move(callbacks);
    zip_error_init(&s->error);
    // On success the State belongs to the source and is freed by its FREE command; on failure
    // nothing else holds it, so it is released here.
    zip_source* source = zip_source_function(archive, callback, s);
    if (!source) {
        zip_error_fini(&s->error);
        delete s;
    }
    return source;
}

} // namespace ZipFileSource
