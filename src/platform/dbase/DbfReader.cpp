/*
 * Opens a dBase table, checks its 32-byte header and field descriptors against the file size, then
 * hands out records one at a time. open() resets all state, reads the header and fields, and opens
 * the memo file only when some field is a memo. Each call to next() reads recordLength_ bytes from
 * where the previous call stopped, starting after the header. It skips records marked deleted and
 * decodes every field into values_. Memos go through DbfMemoFile, numbers, logicals and dates
 * through the helpers here, and text through the code page of the language driver byte.
 */
#include "platform/dbase/DbfReader.h"

#include <QDate>
#include <QDir>
#include <QtEndian>

#include "platform/dbase/DbfCodePage.h"
#include "platform/dbase/DbfFormat.h"
#include "platform/dbase/DbfMemoFile.h"

namespace {

// The smallest sound header: 32 header bytes, one field descriptor and the 0x0D end mark, 65
// bytes.
constexpr int MinimalHeader = DbfFormat::HeaderSize + DbfFormat::FieldDescriptorSize + 1;

bool knownVersion(quint8 version)
{
    using namespace DbfFormat;
    return version == Dbase3 || version == Dbase4 || version == Dbase3Memo || version == Dbase4Memo ||
           version == FoxProMemo;
}

DbfMemoFile::Kind memoKind(quint8 version, const QString& memoFile)
{
    // The .fpt suffix decides FoxPro whatever the version byte; otherwise only 0x83 gives dBase
    // III and every other version dBase IV.
    if (memoFile.endsWith(QStringLiteral(".fpt"), Qt::CaseInsensitive))
        return DbfMemoFile::Kind::FoxPro;
    return version == DbfFormat::Dbase3Memo ? DbfMemoFile::Kind::Dbase3 : DbfMemoFile::Kind::Dbase4;
}

QByteArray trimmedRight(const QByteArray& bytes)
{
    qsizetype end = bytes.size();
    // Only trailing spaces and NULs go, so leading spaces of a character field stay as stored.
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    return bytes.left(end);
}

QVariant number(const DbfField& field, const QByteArray& bytes)
{
    const QByteArray text = bytes.trimmed();
    if (text.isEmpty())
        return {};
    bool ok = false;
    // Without decimals an integer is tried first and gives qlonglong; text like "12.5", or any
    // field with decimals, falls through to double with a comma read as a point, e.g. "3,75" gives
    // 3.75.
    if (field.decimals == 0) {
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
    }
    const double fraction = QByteArray(text).replace(',', '.').toDouble(&ok);
    return ok ? QVariant(fraction) : QVariant();
}

QVariant logical(const QByteArray& bytes)
{
    const char c = bytes.isEmpty() ? ' ' : bytes[0];
    // T, Y and J give true, F and N false; '?', blank or anything else gives null.
    if (QByteArrayView("TtYyJj").contains(c))
        return true;
    if (QByteArrayView("FfNn").contains(c))
        return false;
    return {};
}

QVariant date(const QByteArray& bytes)
{
    const QDate day = QDate::fromString(QString::fromLatin1(bytes), QStringLiteral("yyyyMMdd"));
    // A blank date such as eight spaces does not parse and yields null, not an invalid QDate.
    return day.isValid() ? QVariant(day) : QVariant();
}

} // namespace

DbfReader::DbfReader() = default;
DbfReader::~DbfReader() = default;

bool DbfReader::damaged(const QString& reason)
{
    error_ = QStringLiteral("Die dBase-Tabelle „%1“ ist beschädigt: %2.")
                 .arg(QDir::toNativeSeparators(file_.fileName()), reason);
    return false;
}

bool DbfReader::open(const QString& tableFile)
{
    // Everything from an earlier open is dropped, so a failed open leaves no stale fields or
    // values.
    file_.close();
    memo_.reset();
    fields_.clear();
    values_.clear();
    position_ = 0;
    error_.clear();
    file_.setFileName(tableFile);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden.")
                     .arg(QDir::toNativeSeparators(tableFile));
        return false;
    }
    return readHeader() && openMemo();
}

bool DbfReader::readHeader()
{
    const qint64 size = file_.size();
    if (size > DbfFormat::MaxTableFileSize)
        return damaged(QStringLiteral("sie ist zu groß"));
    const QByteArray head = file_.read(DbfFormat::HeaderSize);
    // A wrong first byte means a foreign file rather than a damaged table; an empty file skips
    // this test and is reported as incomplete below.
    if (!head.isEmpty() && !knownVersion(quint8(head[0]))) {
        error_ = QStringLiteral("Die Datei „%1“ ist keine dBase-Tabelle.")
                     .arg(QDir::toNativeSeparators(file_.fileName()));
        return false;
    }
    if (head.size() < DbfFormat::HeaderSize || size < MinimalHeader)
        return damaged(QStringLiteral("der Dateikopf ist unvollständig"));
    version_ = quint8(head[0]);
    language_ = quint8(head[29]);
    // Record count at byte 4, header length at 8, record length at 10, all little-endian; language
    // driver at 29.
    recordCount_ = qFromLittleEndian<quint32>(head.constData() + 4);
    headerLength_ = qFromLittleEndian<quint16>(head.constData() + 8);
    recordLength_ = qFromLittleEndian<quint16>(head.constData() + 10);
    if (headerLength_ < MinimalHeader || headerLength_ > DbfFormat::MaxHeaderLength)
        return damaged(QStringLiteral("die Länge des Dateikopfs ist ungültig"));
    if (headerLength_ > size)
        return damaged(QStringLiteral("der Dateikopf ist unvollständig"));
    if (!file_.seek(0))
        return damaged(QStringLiteral("sie kann nicht gelesen werden"));
    // The header is read whole from the start so readFields can index each descriptor by its
    // offset in it.
    const QByteArray header = file_.read(headerLength_);
    if (header.size() != headerLength_)
        return damaged(QStringLiteral("der Dateikopf ist unvollständig"));
    if (!readFields(header))
        return false;
    // Computed in 64 bits; e.g. 1000 records of 120 bytes need 120000 bytes after the header.
    if (qint64(recordCount_) * recordLength_ > size - headerLength_)
        return damaged(QStringLiteral("die Zahl der Datensätze passt nicht zur Dateigröße"));
    // Leaves the file at the first record, where next() begins.
    return file_.seek(headerLength_) || damaged(QStringLiteral("sie kann nicht gelesen werden"));
}

bool DbfReader::readFields(const QByteArray& header)
{
    // Starts at 1 for the deletion mark byte before each record's fields.
    int used = 1; // the deletion mark
    for (int at = DbfFormat::HeaderSize;; at += DbfFormat::FieldDescriptorSize) {
        // Descriptors follow in 32-byte steps until one starts with 0x0D; meeting the header's end
        // first means damage.
        if (at < header.size() && header[at] == DbfFormat::HeaderEnd)
            break;
        if (at + DbfFormat::FieldDescriptorSize > header.size())
            return damaged(QStringLiteral("die Feldliste reicht über den Dateikopf hinaus"));
        if (fields_.size() == DbfFormat::MaxFields)
            return damaged(QStringLiteral("sie hat mehr als %1 Felder").arg(DbfFormat::MaxFields));
        const QByteArray descriptor = header.mid(at, DbfFormat::FieldDescriptorSize);
        QByteArray name = descriptor.left(DbfFormat::NameBytes);
        name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
        // Type at byte 11, width at 16, decimals at 17, read unsigned so a width byte of 200 gives
        // 200, not -56.
        DbfField field{QString::fromLatin1(name.trimmed()), descriptor[11], quint8(descriptor[16]),
                       quint8(descriptor[17])};
        if (field.width == 0)
            return damaged(QStringLiteral("das Feld „%1“ hat keine Breite").arg(field.name));
        used += field.width;
        fields_.append(field);
    }
    if (fields_.isEmpty())
        return damaged(QStringLiteral("sie hat keine Felder"));
    // Records may be longer than their fields but not shorter; two 10-byte fields need a record
    // length of at least 21.
    if (used > recordLength_)
        return damaged(QStringLiteral("die Datensätze sind kürzer als ihre Felder"));
    return true;
}

bool DbfReader::openMemo()
{
    const bool hasMemo = std::any_of(fields_.begin(), fields_.end(),
                                     [](const DbfField& f) { return f.type == DbfField::Memo; });
    if (!hasMemo)
        return true;
    const QString memoFile = DbfMemoFile::find(file_.fileName());
    if (memoFile.isEmpty()) {
        error_ = QStringLiteral("Zur dBase-Tabelle „%1“ fehlt die Memodatei (.dbt).")
                     .arg(QDir::toNativeSeparators(file_.fileName()));
        return false;
    }
    memo_ = std::make_unique<DbfMemoFile>();
    if (!memo_->open(memoFile, memoKind(version_, memoFile))) {
        error_ = memo_->errorString();
        return false;
    }
    return true;
}

bool DbfReader::next()
{
    values_.clear();
    // position_ also counts deleted records, so reading stops at the header's count even when
    // bytes such as the 0x1A end mark follow.
    while (position_ < recordCount_ && file_.isOpen()) {
        const QByteArray record = file_.read(recordLength_);
        ++position_;
        if (record.size() != recordLength_)
            return damaged(QStringLiteral("sie endet mitten in einem Datensatz"));
        if (record[0] == DbfFormat::Deleted)
            continue;
        return decodeRecord(record);
    }
    return false;
}

bool DbfReader::decodeRecord(const QByteArray& record)
{
    // Fields follow the one-byte deletion mark in descriptor order.
    int offset = 1;
    for (const DbfField& field : std::as_const(fields_)) {
        const QByteArray bytes = record.mid(offset, field.width);
        offset += field.width;
        QVariant value;
        if (field.type == DbfField::Memo) {
            if (!decodeMemo(field, bytes, &value)) {
                // A failed memo clears the whole record, so value() returns null for every field
                // rather than a half-decoded record.
                values_.clear();
                return false;
            }
        } else {
            value = decodeValue(field, bytes);
        }
        values_.append(value);
    }
    return true;
}

bool DbfReader::decodeMemo(const DbfField& field, const QByteArray& bytes, QVariant* value)
{
    quint32 block = 0;
    bool ok = true;
    // A 4-byte field holds the block as a binary little-endian number; other widths hold ASCII
    // digits, with blank meaning block 0, no memo.
    if (field.width == 4) {
        block = qFromLittleEndian<quint32>(bytes.constData()); // Visual FoxPro
    } else {
        const QByteArray digits = bytes.trimmed();
        block = digits.isEmpty() ? 0 : digits.toUInt(&ok);
    }
    if (!ok)
        return damaged(QStringLiteral("der Memoverweis im Feld „%1“ ist keine Zahl").arg(field.name));
    QByteArray text;
    if (!memo_->read(block, &text)) {
        error_ = memo_->errorString();
        return false;
    }
    *value = DbfCodePage::decode(text, language_);
    return true;
}

QVariant DbfReader::decodeValue(const DbfField& field, const QByteArray& bytes) const
{
    switch (field.type) {
    case DbfField::Numeric:
    case DbfField::Float:
        return number(field, bytes);
    case DbfField::Logical:
        return logical(bytes);
    case DbfField::Date:
        return date(bytes);
    case DbfField::Character:
        return DbfCodePage::decode(trimmedRight(bytes), language_);
    default:
        // Any other type letter is kept as text trimmed at both ends.
        return DbfCodePage::decode(bytes.trimmed(), language_);
    }
}

int DbfReader::indexOf(const QString& name) const
{
    // A linear, case-insensitive search; if two names differ only in case, the first one wins.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DbfReader::value(const QString& name) const
{
    const int i = indexOf(name);
    // The bounds check covers a table opened but not yet read by next(), and a record cleared
    // after a failure.
    return i >= 0 && i < values_.size() ? values_[i] : QVariant();
}

QString DbfReader::text(const QString& name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}
