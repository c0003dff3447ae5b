#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code pages of dBase tables, chosen by the table's language driver byte.
namespace DbfCodePage {

// Code page 850; a character it cannot carry becomes one "?".
QByteArray toIbm850(const QString& text);
// 0x10 code page 850, 0x01 code page 437, anything else Windows-1252.
QString decode(const QByteArray& bytes, quint8 languageDriver);

} // namespace DbfCodePage
