#pragma once

#include <QDateTime>
#include <QString>

// One entry of a ZIP archive as listed.
struct ZipEntry {
    int index = -1;
    QString name;           // as stored, decoded; "\" separators are shown as "/"
    qint64 size = 0;        // uncompressed bytes
    qint64 compressedSize = 0;
    quint32 crc = 0;
    QDateTime modified;     // invalid when the archive holds no time
    bool isDirectory = false;
    bool isSymlink = false; // a link made on a Unix system; never extracted
};
