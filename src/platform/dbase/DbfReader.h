#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/dbase/DbfField.h"

class DbfMemoFile;

// Reads a dBase III or IV table (.dbf) record by record, with its memo file (.dbt or
// .fpt) when it has a memo field. Every size, count and pointer in the files is checked
// against the files' sizes before anything is allocated; a foreign or damaged file gives
// a German message. Texts are decoded by the table's language driver.
class DbfReader {
  public:
    DbfReader();
    ~DbfReader();
    DbfReader(const DbfReader&) = delete;
    DbfReader& operator=(const DbfReader&) = delete;

    bool open(const QString& tableFile);
    QString errorString() const { return error_; }

    const QList<DbfField>& fields() const { return fields_; }
    bool hasField(const QString& name) const { return indexOf(name) >= 0; }
    quint8 version() const { return version_; }
    quint8 languageDriver() const { return language_; }
    // The records the header counts, deleted ones included.
    quint32 recordCount() const { return recordCount_; }

    // Moves to the next record not marked deleted. False at the end, and for a damaged
    // record, which errorString() then names.
    bool next();
    // The current record's value of a field (name in any letter case): QString for
    // character and memo fields, qlonglong or double for numbers, bool for logical, QDate
    // for dates; null for a blank field and for a field the table lacks.
    QVariant value(const QString& name) const;
    // The value as text; empty for null.
    QString text(const QString& name) const;

  private:
    bool readHeader();
    bool readFields(const QByteArray& header);
    bool openMemo();
    bool decodeRecord(const QByteArray& record);
    bool decodeMemo(const DbfField& field, const QByteArray& bytes, QVariant* value);
    QVariant decodeValue(const DbfField& field, const QByteArray& bytes) const;
    int indexOf(const QString& name) const;
    bool damaged(const QString& reason);

    QFile file_;
    std::unique_ptr<DbfMemoFile> memo_;
    QList<DbfField> fields_;
    QList<QVariant> values_;
    quint8 version_ = 0;
    quint8 language_ = 0;
    quint32 recordCount_ = 0;
    quint32 position_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    QString error_;
};
