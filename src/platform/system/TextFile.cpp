#include "platform/system/TextFile.h"

#include <QFile>
#include <QFileInfo>

namespace TextFile {

Content read(const QString& fileName, qint64 maxBytes)
{
    Content content;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        content.status = Status::Missing;
        return content;
    }
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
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
