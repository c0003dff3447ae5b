#pragma once

#include <QByteArray>
#include <QString>

// Writes the typed values of a .tbs file: each value a tag byte followed by its data, little-endian.
class TbsValueWriter {
public:
    // Strings in the shortest of the file's forms: one-byte or 32-bit length for ASCII, UTF-8
    // when it is shorter than UTF-16, else UTF-16 (also the empty text).
    void writeString(const QString& text);
    // The smallest of the 8-, 16- and 32-bit forms that holds the value.
    void writeInteger(qint32 value);
    void writeListStart();
    void writeListEnd();

    qsizetype size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }
    // Hands the bytes written so far to the caller and starts an empty buffer.
    QByteArray takeBytes();

private:
    void appendLength(quint32 length);

    QByteArray bytes_;
};
