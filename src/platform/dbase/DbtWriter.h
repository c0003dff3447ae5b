#pragma once

#include <QByteArray>
#include <QString>

#include "platform/system/AtomicFile.h"

// The dBase IV memo file beside a table: 512-byte blocks, block 0 the header with the
// next free block, each memo in whole blocks starting with FF FF 08 00 and its length.
// Written through a temporary that commit() renames over the target.
class DbtWriter {
  public:
    explicit DbtWriter(const QString& target);

    bool open(const QString& tableBaseName);
    // The memo's first block, or 0 when it could not be written (see errorString()).
    quint32 write(const QByteArray& bytes);
    bool commit();
    QString errorString() const { return error_; }

  private:
    QByteArray header() const;
    bool fail(const QString& message);

    AtomicFile file_;
    QByteArray tableName_;
    quint32 nextBlock_ = 1;
    QString error_;
};
