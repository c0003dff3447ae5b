#pragma once

#include <QtGlobal>

// Byte layout and limits of dBase tables (.dbf) and their memo files (.dbt, .fpt).
namespace DbfFormat {

constexpr quint8 Dbase3 = 0x03;     // table without memo (dBase III and IV)
constexpr quint8 Dbase4 = 0x04;     // dBase IV table level 4 without memo
constexpr quint8 Dbase3Memo = 0x83; // memo in a dBase III .dbt
constexpr quint8 Dbase4Memo = 0x8B; // memo in a dBase IV .dbt
constexpr quint8 FoxProMemo = 0xF5; // memo in a FoxPro .fpt

constexpr quint8 LanguageIbm850 = 0x10; // "German OEM": code page 850
constexpr quint8 LanguageIbm437 = 0x01;
constexpr quint8 LanguageAnsi = 0x57;
constexpr quint8 LanguageWindows = 0x03;

constexpr int HeaderSize = 32;
constexpr int FieldDescriptorSize = 32;
constexpr int NameBytes = 11;
constexpr char HeaderEnd = 0x0D;
constexpr char FileEnd = 0x1A;
constexpr char Active = ' ';
constexpr char Deleted = '*';

constexpr int MaxFields = 255;
constexpr int MaxCharacterWidth = 254;
constexpr int MaxNumericWidth = 20;
constexpr int MaxRecordLength = 65535;
// A Visual FoxPro table keeps 263 bytes after its field list; nothing longer is a header.
constexpr int MaxHeaderLength = HeaderSize + MaxFields * FieldDescriptorSize + 1 + 263;

constexpr int MemoBlockSize = 512;
constexpr int Dbase4MemoBlockHeader = 8; // FF FF 08 00, then the length including these 8 bytes
constexpr quint32 Dbase4MemoSignature = 0x0008FFFF;
constexpr int FoxProMemoBlockHeader = 8; // type and length, both big-endian
constexpr int MemoPointerWidth = 10;

// A text of a table we exchange is far shorter; a longer memo is a damaged file.
constexpr qint64 MaxMemoLength = 16 * 1024 * 1024;
constexpr qint64 MaxTableFileSize = qint64(2) * 1024 * 1024 * 1024;
constexpr qint64 MaxMemoFileSize = qint64(4) * 1024 * 1024 * 1024;

} // namespace DbfFormat
