#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a text file saved as UTF-16 with its BOM, as a Windows editor saves "Unicode".
inline QByteArray utf16WithBom(const QString& text, bool littleEndian = true)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        bytes += littleEndian ? QByteArray(1, low) + high : QByteArray(1, high) + low;
    }
    return bytes;
}
