#pragma once

#include <QString>

// How far a backup may unpack. Beyond an allowance, more than MaxRatio times its packed size
// is no backup but a file made to fill the disk: real tables and documents never pack so well.
namespace UnpackLimit {

inline constexpr qint64 MaxRatio = 200;
inline constexpr qint64 Allowance = 64LL * 1024 * 1024;

// Empty when unpacked bytes are plausible for packed bytes, else why not, in German.
QString refusal(qint64 packed, qint64 unpacked);

// Bytes as whole megabytes, rounded up.
QString megabytes(qint64 bytes);

} // namespace UnpackLimit
