#pragma once

#include <QByteArray>
#include <QString>

// Text stored in ZIP archives. Names are written in the German OEM code page
// (IBM850, no Unicode flag) when every character fits, as the backup format asks,
// and as UTF-8 with the Unicode flag otherwise, so no name is lost. Reading takes
// valid UTF-8 as UTF-8 and anything else as IBM850 names or Windows-1252 comments.
namespace ZipNames {

struct Encoded {
    QByteArray bytes;
    bool utf8 = false; // stored with the Unicode flag
};

Encoded encodeName(const QString& name);
QString decodeName(const QByteArray& raw);
QString decodeComment(const QByteArray& raw);

} // namespace ZipNames
