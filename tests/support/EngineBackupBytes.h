#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <zlib.h>

// The bytes of an engine backup (".bkp", format 1) that holds the given bytes as its tables:
// sizes and CRCs fit whatever the bytes are, so a restore gets past every check of the file
// itself and has to judge the tables it writes.
namespace EngineBackupBytes {

struct Table {
    QString name; // "zeitbuch"
    QByteArray bytes;
};

inline void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

inline void putText(QByteArray& out, const QByteArray& text)
{
    put32(out, quint32(text.size()));
    out.append(text);
}

inline QByteArray make(const QString& description, const QList<Table>& tables)
{
    QByteArray header("ZBBACKUP");
    put32(header, 1);
    putText(header, description.toUtf8());
    putText(header, "2024-03-03T14:05:00");
    put32(header, quint32(tables.size()));
    QByteArray data;
    for (const Table& table : tables) {
        const QByteArray packed = qCompress(table.bytes, 9).mid(4); // the zlib stream without Qt's length
        putText(header, table.name.toUtf8());
        put64(header, quint64(table.bytes.size()));
        put64(header, quint64(packed.size()));
        put32(header, quint32(crc32(0, reinterpret_cast<const Bytef*>(table.bytes.constData()), uInt(table.bytes.size()))));
        data.append(packed);
    }
    return header + data;
}

} // namespace EngineBackupBytes
