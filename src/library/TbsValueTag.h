#pragma once

#include <QtGlobal>

// The tag byte in front of every value of a .tbs file.
namespace TbsValueTag {

inline constexpr quint8 Null = 0x00; // list end
inline constexpr quint8 List = 0x01; // list start
inline constexpr quint8 Int8 = 0x02;
inline constexpr quint8 Int16 = 0x03;
inline constexpr quint8 Int32 = 0x04;
inline constexpr quint8 String = 0x06;     // one length byte, ANSI bytes
inline constexpr quint8 LongString = 0x0C; // 32-bit length, ANSI bytes
inline constexpr quint8 WideString = 0x12; // 32-bit count of UTF-16 units
inline constexpr quint8 Utf8String = 0x14; // 32-bit byte count, UTF-8

} // namespace TbsValueTag
