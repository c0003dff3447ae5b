/*
 * Integers are written lowest byte first, either appended to the end of a byte buffer or written
 * over bytes that are already in it.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

// Appends and patches the little-endian integers of the binary Office formats.
namespace LittleEndian {

inline void appendU8(QByteArray& out, quint8 value) { out.append(char(value)); }

inline void appendU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// These functions overwrite in place and never grow the buffer, so at + 2 (or at + 4 for putU32)
// must not exceed its size, as when a length written earlier is patched.
inline void putU16(QByteArray& out, qsizetype at, quint16 value) { qToLittleEndian(value, out.data() + at); }
inline void putU32(QByteArray& out, qsizetype at, quint32 value) { qToLittleEndian(value, out.data() + at); }

} // namespace LittleEndian
