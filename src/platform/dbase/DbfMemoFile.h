#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads the memos of a dBase table from its memo file: dBase III (.dbt, 512-byte blocks,
// a memo ends at 0x1A), dBase IV (.dbt, block size in the header, each memo starting with
// FF FF 08 00 and its length) or FoxPro (.fpt, big-endian block size, type and length).
// Block numbers and lengths are checked against the file before anything is read, and
// the texts handed out together never exceed the file: sound records share no bytes, so
// records pointing at one text again and again are a damaged table, not a huge one.
class DbfMemoFile {
  public:
    enum class Kind { Dbase3, Dbase4, FoxPro };

    bool open(const QString& fileName, Kind kind);
    // The memo's bytes; an empty memo for block 0. False for a damaged memo.
    bool read(quint32 block, QByteArray* bytes);
    QString errorString() const { return error_; }

    // The memo file beside the table (.dbt, else .fpt, in any letter case); empty when none.
    static QString find(const QString& tableFile);

  private:
    bool readUpToEnd(qint64 offset, QByteArray* bytes);
    bool readCounted(qint64 offset, qint64 length, QByteArray* bytes);
    bool fail(const QString& reason);
    bool exceedsFile(qint64 length) const { return handedOut_ + length > size_; }

    QFile file_;
    Kind kind_ = Kind::Dbase4;
    qint64 blockSize_ = 512;
    qint64 size_ = 0;
    qint64 handedOut_ = 0;
    QString error_;
};
