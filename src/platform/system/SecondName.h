#pragma once

#include <QByteArray>

// A second name for a file's present content, which keeps it when the file's name is given to
// another file: a hard link (the same file, with its rights) where the file system has them, else a
// copy on the disk with the file's rights. Never over anything that is there, never through a link.
namespace SecondName {

// file and name are entries of the open folder; false (errno set; EEXIST: the name is taken).
bool make(int folder, const QByteArray& file, const QByteArray& name);

} // namespace SecondName
