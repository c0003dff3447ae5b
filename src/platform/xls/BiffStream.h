#pragma once

#include <QByteArray>

// The records of a BIFF8 stream: a 16-bit type, a 16-bit length, then at most 8,224
// bytes of data. Longer contents go on in CONTINUE records (see SharedStrings).
class BiffStream {
public:
    static constexpr int MaxRecordData = 8224;
    static constexpr quint16 Continue = 0x003C;

    void record(quint16 type, const QByteArray& data);

    // A record whose data is appended piece by piece; end() fills in its length.
    void begin(quint16 type);
    QByteArray& data() { return bytes_; }
    // Bytes still free in the record begun last.
    int room() const { return MaxRecordData - int(bytes_.size() - recordStart_ - 4); }
    // Offset of the record begun last, counted from the start of the stream.
    qsizetype recordStart() const { return recordStart_; }
    void end();

    qsizetype size() const { return bytes_.size(); }
    void patchU32(qsizetype at, quint32 value);
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    qsizetype recordStart_ = 0;
};
