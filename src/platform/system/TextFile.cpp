/*
 * Reads a whole text file through TrustedPath into a Content, refuses it by size both before and
 * during the read, and decodes it with AnsiText. Missing comes only from an open that found no
 * such name.
 */
#include "platform/system/TextFile.h"

#include "platform/system/TrustedPath.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

Content read(const QString& fileName, qint64 maxBytes)
{
    Content content;
    // A link is followed only where nobody else can have put it (TrustedPath).
    const int fd = TrustedPath::openFile(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, TrustedPath::Last::Follow);
    if (fd < 0 && errno == ENOENT) {
        content.status = Status::Missing;
        return content;
    }
    QFile file;
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // QFile takes the descriptor over (AutoCloseHandle) only when its open succeeds; otherwise
        // the descriptor is still ours to close.
        if (fd >= 0)
            ::close(fd);
        content.status = Status::Unreadable;
        return content;
    }
    if (file.size() > maxBytes) {
        content.status = Status::TooLarge;
        return content;
    }
    // The file may grow between the size check and the read.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        content.status = Status::TooLarge;
        return content;
    }
    if (file.error() != QFileDevice::NoError) {
        content.status = Status::Unreadable;
        return content;
    }
    const AnsiText::Decoded decoded = AnsiText::decode(bytes);
    content.encoding = decoded.encoding;
    content.status = decoded.ok ? Status::Ok : Status::NotText;
    content.text = decoded.text;
    return content;
}

} // namespace TextFile
