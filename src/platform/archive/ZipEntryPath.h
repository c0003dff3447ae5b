#pragma once

#include <QString>

// Where an entry of an archive may be written below a base folder.
namespace ZipEntryPath {

// The entry's path relative to the base folder with "/" separators, or an empty text
// when the name would leave the base folder or cannot be a path there: "..", an
// absolute path, a drive letter or other ":" (also after turning "\" into "/"),
// control characters, or parts made only of dots and blanks. "." and empty parts
// are dropped; a trailing "/" (a folder entry) is not kept.
QString relative(const QString& storedName);

// The stored name names a folder (it ends with "/" or "\").
bool isDirectory(const QString& storedName);

} // namespace ZipEntryPath
