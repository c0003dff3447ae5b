#pragma once

#include <QString>

// A German description of a libzip error code (ZIP_ER_*), for messages to the user.
namespace ZipErrorText {

QString describe(int zipError);

} // namespace ZipErrorText
