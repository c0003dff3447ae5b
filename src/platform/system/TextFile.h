#pragma once

#include <QString>

#include "platform/system/AnsiText.h"

// Reads a small text file a user may hand in (settings, lists) in one of the encodings
// of AnsiText, refusing a file larger than the limit before reading any of it. A link is
// followed only where TrustedPath trusts it; anything but a regular file is Unreadable.
namespace TextFile {

inline constexpr qint64 MaxBytes = 4 * 1024 * 1024;

enum class Status { Ok, Missing, Unreadable, TooLarge, NotText };

struct Content {
    QString text; // empty unless status is Ok
    AnsiText::Encoding encoding = AnsiText::Encoding::Ansi;
    Status status = Status::Ok;
};

Content read(const QString& fileName, qint64 maxBytes = MaxBytes);

} // namespace TextFile
