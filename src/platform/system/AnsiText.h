#pragma once

#include <QByteArray>
#include <QString>

// Text files in the 8-bit code page of the Windows programs we exchange files with.
// Reading accepts UTF-8 (with or without BOM), UTF-16 LE or BE with BOM, and
// Windows-1252. Writing uses Windows-1252 when every character fits and the bytes
// cannot be taken for UTF-8, else UTF-8 with a BOM, so nothing is lost; a text read
// as UTF-16 is written back as UTF-16 in its byte order with its BOM, as Windows
// itself keeps such files and as every Windows reader of them expects.
namespace AnsiText {

enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct Decoded {
    QString text;
    Encoding encoding = Encoding::Ansi;
    bool ok = true; // false: the bytes are no text in any of the encodings above
};

// Refused (ok false): invalid bytes after a UTF-8 or UTF-16 BOM, an odd byte count or
// a lone surrogate in UTF-16, and NUL characters, which no text file of ours holds.
Decoded decode(const QByteArray& bytes);
QByteArray encode(const QString& text, Encoding original = Encoding::Ansi);
bool fitsWindows1252(const QString& text);

} // namespace AnsiText
