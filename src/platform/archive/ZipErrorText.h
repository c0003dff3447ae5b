#pragma once

#include <QString>

// A German description of a libzip error code (ZIP_ER_*), for messages to the user; systemError,
// the errno libzip noted with it, names a full disk.
namespace ZipErrorText {

QString describe(int zipError, int systemError = 0);

} // namespace ZipErrorText
