#pragma once

#include <QString>
#include <QStringList>

// A plain text file read and written as a list of lines (for example a category
// list, one entry per line), in the 8-bit code page of AnsiText, lines ended by
// CR LF. Writing replaces the old file only when the new one is complete.
namespace TextLines {

// The file's lines without their line ends; an empty list when the file is missing,
// unreadable, larger than TextFile::MaxBytes or not text (ok then tells which).
QStringList read(const QString& fileName, bool* ok = nullptr);
bool write(const QString& fileName, const QStringList& lines);

} // namespace TextLines
