#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "platform/dbase/DbfField.h"
#include "platform/system/AtomicFile.h"

class DbtWriter;

// Writes a dBase IV table in code page 850 (language driver 0x10); with a memo field the
// memo file ".dbt" lies beside it. Both files are written to temporaries and renamed over
// the targets only by commit(), so an interrupted write leaves the old files as they were.
class DbfWriter {
  public:
    explicit DbfWriter(const QString& tableFile);
    ~DbfWriter();
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    // Refused for a field that the format cannot hold (name, type, width, count).
    bool open(const QList<DbfField>& fields);
    // Values by field name; a missing or null value leaves the field blank. A value the
    // field cannot hold (a text longer than the width, a number with too many digits) is
    // refused with the reason in errorString(): nothing of that record is written and
    // further records may follow.
    bool append(const QVariantMap& values);
    bool commit();
    QString errorString() const { return error_; }

    static QString memoFileName(const QString& tableFile);

  private:
    bool checkFields(const QList<DbfField>& fields);
    bool encode(const DbfField& field, const QVariant& value, QByteArray* bytes);
    bool writeMemos(QByteArray* record, const QList<std::pair<int, QByteArray>>& memos);
    QByteArray header() const;
    bool fail(const QString& message);
    bool breakOff(const QString& message);

    QString tableFile_;
    AtomicFile table_;
    std::unique_ptr<DbtWriter> memo_;
    QList<DbfField> fields_;
    int recordLength_ = 1;
    quint32 recordCount_ = 0;
    bool open_ = false;
    bool broken_ = false;
    QString error_;
};
