/*
 * Checks a field list, writes a provisional header to an AtomicFile and then appends fixed-width
 * records. Each memo's text goes to a DbtWriter, and its block number goes into the record.
 * commit() adds the 0x1A end mark, rewrites the header with the final count, and commits the memo
 * file before the table. open_ is set by a successful open() and cleared by commit(). broken_
 * marks a file failure, after which append() and commit() refuse with the stored message. A record
 * refused for its values sets neither, so later records may follow.
 */
#include "platform/dbase/DbfWriter.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include "platform/dbase/DbfCodePage.h"
#include "platform/dbase/DbfFormat.h"
#include "platform/dbase/DbtWriter.h"

namespace {

bool validName(const QString& name)
{
    // A letter, then at most 10 letters, digits or underscores, so at most 11 ASCII bytes;
    // KUNDE_NR passes, 1NAME fails.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,%1}$").arg(DbfFormat::NameBytes - 1));
    return pattern.match(name).hasMatch();
}

bool validWidth(const DbfField& field)
{
    switch (field.type) {
    case DbfField::Character:
        return field.width >= 1 && field.width <= DbfFormat::MaxCharacterWidth && field.decimals == 0;
    case DbfField::Numeric:
    case DbfField::Float:
        // With decimals there must be room for the point and a leading digit, so width 8 allows at
        // most 6 decimals.
        return field.width >= 1 && field.width <= DbfFormat::MaxNumericWidth && field.decimals >= 0 &&
               (field.decimals == 0 || field.decimals <= field.width - 2);
    case DbfField::Logical:
        return field.width == 1 && field.decimals == 0;
    case DbfField::Memo:
        return field.width == DbfFormat::MemoPointerWidth && field.decimals == 0;
    default:
        return false;
    }
}

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

bool isFloating(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

// The number as the field shows it, right-aligned; empty when the value is no number.
QString numberText(const DbfField& field, const QVariant& value)
{
    bool ok = false;
    if (field.decimals == 0) {
        // A double in a whole-number field is rounded, e.g. 2.5 gives 3; other values are
        // converted directly, so text like "12" passes.
        const qlonglong number = isFloating(value) ? qRound64(value.toDouble(&ok)) : value.toLongLong(&ok);
        return ok ? QString::number(number) : QString();
    }
    const double number = value.toDouble(&ok);
    // Infinity and NaN give an empty text and are refused by encode(); e.g. 3.14159 with 2
    // decimals gives "3.14".
    return ok && qIsFinite(number) ? QString::number(number, 'f', field.decimals) : QString();
}

QByteArray rightAligned(const QByteArray& text, int width)
{
    // Callers ensure the text is no wider than width.
    return QByteArray(width - text.size(), ' ') + text;
}

} // namespace

DbfWriter::DbfWriter(const QString& tableFile) : tableFile_(tableFile), table_(tableFile) {}

DbfWriter::~DbfWriter() = default;

QString DbfWriter::memoFileName(const QString& tableFile)
{
    const QFileInfo info(tableFile);
    // The memo suffix follows the table's letter case: KUNDEN.DBF gets KUNDEN.DBT, while
    // kunden.dbf or a name without a suffix gets .dbt.
    const bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty();
    const QString base =
        info.suffix().isEmpty() ? info.filePath() : info.path() + QLatin1Char('/') + info.completeBaseName();
    return base + (upper ? QStringLiteral(".DBT") : QStringLiteral(".dbt"));
}

bool DbfWriter::fail(const QString& message)
{
    error_ = message;
    return false;
}

// A failure of the files themselves: nothing more is written and commit() refuses.
bool DbfWriter::breakOff(const QString& message)
{
    broken_ = true;
    return fail(message);
}

bool DbfWriter::checkFields(const QList<DbfField>& fields)
{
    if (fields.isEmpty() || fields.size() > DbfFormat::MaxFields)
        return fail(QStringLiteral("Eine dBase-Tabelle hat 1 bis %1 Felder.").arg(DbfFormat::MaxFields));
    QSet<QString> names;
    int length = 1;
    for (const DbfField& field : fields) {
        // Names are compared upper-cased, so Name and NAME count as duplicates, as the reader
        // looks them up in any case.
        if (!validName(field.name) || names.contains(field.name.toUpper()) || !validWidth(field))
            return fail(QStringLiteral("Das Feld „%1“ kann in einer dBase-Tabelle nicht angelegt werden.")
                            .arg(field.name));
        names.insert(field.name.toUpper());
        length += field.width;
    }
    if (length > DbfFormat::MaxRecordLength)
        return fail(QStringLiteral("Die Felder sind zusammen zu breit für eine dBase-Tabelle."));
    // Stored only for a list that passes; fields of 10, 8 and 1 bytes give 20.
    recordLength_ = length;
    return true;
}

bool DbfWriter::open(const QList<DbfField>& fields)
{
    // Both flags are cleared first so a writer reused after a failure starts fresh; a refused
    // field list leaves open_ false.
    open_ = broken_ = false;
    recordCount_ = 0;
    if (!checkFields(fields))
        return false;
    fields_ = fields;
    memo_.reset();
    const bool hasMemo =
        std::any_of(fields.begin(), fields.end(), [](const DbfField& f) { return f.type == DbfField::Memo; });
    if (hasMemo) {
        // The memo file is opened while the table is not yet opened.
        memo_ = std::make_unique<DbtWriter>(memoFileName(tableFile_));
        if (!memo_->open(QFileInfo(tableFile_).completeBaseName()))
            return fail(memo_->errorString());
    }
    // This header still counts 0 records; commit() writes it again.
    if (!table_.open() || !table_.write(header()))
        return fail(table_.errorString());
    open_ = true;
    return true;
}

QByteArray DbfWriter::header() const
{
    QByteArray bytes(DbfFormat::HeaderSize, '\0');
    const QDate today = QDate::currentDate();
    // 0x8B declares a dBase IV memo, 0x03 a table without one.
    bytes[0] = char(memo_ ? DbfFormat::Dbase4Memo : DbfFormat::Dbase3);
    // The last-update date: years since 1900, month and day.
    bytes[1] = char(today.year() - 1900);
    bytes[2] = char(today.month());
    bytes[3] = char(today.day());
    qToLittleEndian(recordCount_, bytes.data() + 4);
    // 32 bytes + 32 per field + the end mark; 3 fields give 129.
    qToLittleEndian(quint16(DbfFormat::HeaderSize + fields_.size() * DbfFormat::FieldDescriptorSize + 1),
                    bytes.data() + 8);
    qToLittleEndian(quint16(recordLength_), bytes.data() + 10);
    bytes[29] = char(DbfFormat::LanguageIbm850);
    for (const DbfField& field : fields_) {
        QByteArray descriptor(DbfFormat::FieldDescriptorSize, '\0');
        // checkFields allows only ASCII names of at most 11 characters, so they fit the name slot,
        // and the NUL filling ends shorter ones.
        descriptor.replace(0, field.name.size(), field.name.toLatin1()); // all 11 bytes when needed
        descriptor[11] = field.type;
        descriptor[16] = char(field.width);
        descriptor[17] = char(field.decimals);
        bytes += descriptor;
    }
    bytes += DbfFormat::HeaderEnd;
    return bytes;
}

bool DbfWriter::encode(const DbfField& field, const QVariant& value, QByteArray* bytes)
{
    switch (field.type) {
    case DbfField::Character: {
        // The width is checked against the code page 850 bytes, one per character, with unmappable
        // characters as '?'.
        const QByteArray text = DbfCodePage::toIbm850(value.toString());
        if (text.size() > field.width)
            return fail(QStringLiteral("Der Wert für das Feld „%1“ ist länger als %2 Zeichen.")
                            .arg(field.name)
                            .arg(field.width));
        *bytes = text + QByteArray(field.width - text.size(), ' ');
        return true;
    }
    case DbfField::Logical:
        *bytes = isNull(value) ? "?" : value.toBool() ? "T" : "F";
        return true;
    default: { // numbers
        // Null or blank text leaves a number field all spaces.
        if (isNull(value) || value.toString().trimmed().isEmpty()) {
            *bytes = QByteArray(field.width, ' ');
            return true;
        }
        const QString text = numberText(field, value);
        if (text.isEmpty())
            return fail(QStringLiteral("Der Wert „%1“ für das Feld „%2“ ist keine Zahl.")
                            .arg(value.toString(), field.name));
        if (text.size() > field.width)
            return fail(QStringLiteral("Die Zahl %1 passt nicht in das Feld „%2“ mit %3 Stellen.")
                            .arg(text, field.name)
                            .arg(field.width));
        *bytes = rightAligned(text.toLatin1(), field.width);
        return true;
    }
    }
}

bool DbfWriter::writeMemos(QByteArray* record, const QList<std::pair<int, QByteArray>>& memos)
{
    // Memos are written only after every other field has encoded, so a record refused for a value
    // writes nothing to the memo file.
    for (const auto& [offset, text] : memos) {
        const quint32 block = memo_->write(text);
        // A returned block 0 counts as a failure of the memo file and breaks off all further
        // writing.
        if (block == 0)
            return breakOff(memo_->errorString());
        // The block number goes right-aligned into the 10 spaces the field kept; block 7 becomes
        // nine spaces and "7".
        record->replace(offset, DbfFormat::MemoPointerWidth,
                        rightAligned(QByteArray::number(block), DbfFormat::MemoPointerWidth));
    }
    return true;
}

bool DbfWriter::append(const QVariantMap& values)
{
    if (!open_ || broken_)
        return fail(error_.isEmpty() ? QStringLiteral("Die dBase-Tabelle ist nicht zum Schreiben geöffnet.")
                                     : error_);
    // Keys must match field names exactly, letter case included, and one unknown key refuses the
    // whole record.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!std::any_of(fields_.begin(), fields_.end(),
                         [&](const DbfField& f) { return f.name == it.key(); }))
            return fail(QStringLiteral("Die dBase-Tabelle hat kein Feld „%1“.").arg(it.key()));
    // The header holds the count in 32 bits, so appending stops before it would wrap to 0.
    if (recordCount_ == 0xFFFFFFFFu)
        return fail(QStringLiteral("Die dBase-Tabelle kann keine weiteren Datensätze aufnehmen."));

    // Spaces serve as the active mark at byte 0 and as the blank pointer of a memo without text.
    QByteArray record(recordLength_, ' ');
    QList<std::pair<int, QByteArray>> memos;
    int offset = 1;
    for (const DbfField& field : fields_) {
        const QVariant value = values.value(field.name);
        if (field.type == DbfField::Memo) {
            const QByteArray text = DbfCodePage::toIbm850(value.toString());
            if (text.size() > DbfFormat::MaxMemoLength)
                return fail(QStringLiteral("Der Text für das Feld „%1“ ist zu lang.").arg(field.name));
            // An empty text leaves the pointer blank, which the reader takes as block 0, no memo.
            if (!text.isEmpty())
                memos.append({offset, text});
        } else {
            QByteArray bytes;
            if (!encode(field, value, &bytes))
                return false;
            record.replace(offset, field.width, bytes);
        }
        offset += field.width;
    }
    if (!writeMemos(&record, memos))
        return false;
    if (!table_.write(record))
        return breakOff(QStringLiteral("Die dBase-Tabelle kann nicht geschrieben werden."));
    ++recordCount_;
    return true;
}

bool DbfWriter::commit()
{
    if (!open_ || broken_)
        return fail(error_.isEmpty() ? QStringLiteral("Die dBase-Tabelle ist nicht zum Schreiben geöffnet.")
                                     : error_);
    // Cleared before writing, so even a failed commit allows no further appends and no second
    // commit.
    open_ = false;
    // The end mark goes after the last record, then the header is rewritten at the start with the
    // final recordCount_.
    if (!table_.write(QByteArray(1, DbfFormat::FileEnd)) || !table_.device()->seek(0) ||
        !table_.write(header()))
        return breakOff(QStringLiteral("Die dBase-Tabelle kann nicht geschrieben werden."));
    // The memo file is committed first; if that fails, the table is not committed.
    if (memo_ && !memo_->commit())
        return breakOff(memo_->errorString());
    return table_.commit() || breakOff(table_.errorString());
}
