#pragma once

#include <QByteArrayView>
#include <QString>

// Reads the typed values of a .tbs file from bytes held in memory. Every length is checked
// against the bytes left before anything is allocated; a wrong tag or the end of the bytes
// throws TbsReadError. A wrong tag is consumed, so a reader that goes on always advances.
class TbsValueReader {
public:
    explicit TbsValueReader(QByteArrayView bytes)
        : bytes_(bytes)
    {
    }

    // Tags 0x06 and 0x0C as Windows-1252, 0x12 as UTF-16 LE, 0x14 as UTF-8.
    QString readString();
    // Tags 0x02, 0x03 and 0x04, sign-extended.
    qint32 readInteger();
    void readListStart();
    // Whether the next value is the list end; it stays unread.
    bool endOfList();
    void readListEnd();

    qsizetype position() const { return pos_; }

private:
    quint8 peekByte();
    quint8 readByte();
    QByteArrayView take(qint64 count);
    quint32 readLength();
    [[noreturn]] static void throwBadValue();

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
};
