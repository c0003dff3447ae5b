#pragma once

#include <QByteArray>
#include <QString>

// Text files in the 8-bit code page of the Windows programs we exchange files with.
// Reading accepts UTF-8 (with or without BOM) and Windows-1252; writing uses
// Windows-1252 when every character fits, else UTF-8 with a BOM, so nothing is lost.
namespace AnsiText {

QString decode(const QByteArray& bytes);
QByteArray encode(const QString& text);
bool fitsWindows1252(const QString& text);

} // namespace AnsiText
