/*
 * Opens a table's memo file, takes the block size from its header according to the kind, and turns
 * a block number from a record into the memo's bytes. read() seeks to the block number times the
 * block size. It then reads either a counted length (FoxPro, and dBase IV blocks with the
 * signature) or scans to the 0x1A mark (dBase III, and dBase IV blocks without it). Every read
 * adds its length to handedOut_, and a read that would push that total past the file size is
 * refused. open() must come first; it resets the total.
 */
#include "platform/dbase/DbfMemoFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "platform/dbase/DbfFormat.h"

namespace {

// A single 0x1A byte, so one mark ends a memo just as the doubled one does.
const QByteArray Dbase3End(1, DbfFormat::FileEnd);
// The reason given when the texts handed out so far plus the next one would exceed the file size.
const char* const SharedText = "mehrere Datensätze verweisen auf denselben Text";

// dBase IV allows multiples of 64 bytes, FoxPro any size; 0 means the classic 512.
qint64 blockSizeOf(const QByteArray& header, DbfMemoFile::Kind kind)
{
    // FoxPro keeps the size big-endian at bytes 6 and 7, dBase IV little-endian at bytes 20 and
    // 21, which is why open() reads 24 header bytes.
    if (kind == DbfMemoFile::Kind::FoxPro)
        return qFromBigEndian<quint16>(header.constData() + 6);
    if (kind == DbfMemoFile::Kind::Dbase4)
        return qFromLittleEndian<quint16>(header.constData() + 20);
    return DbfFormat::MemoBlockSize;
}

} // namespace

QString DbfMemoFile::find(const QString& tableFile)
{
    const QFileInfo table(tableFile);
    const QDir folder = table.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    // .dbt is tried before .fpt, and for each suffix an exact name wins over one differing only in
    // letter case; Hidden files are listed too.
    for (const QString& suffix : {QStringLiteral(".dbt"), QStringLiteral(".fpt")}) {
        const QString wanted = table.completeBaseName() + suffix;
        if (names.contains(wanted))
            return folder.filePath(wanted);
        for (const QString& name : names)
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return folder.filePath(name);
    }
    return {};
}

bool DbfMemoFile::fail(const QString& reason)
{
    error_ = QStringLiteral("Die Memodatei „%1“ ist beschädigt: %2.")
                 .arg(QDir::toNativeSeparators(file_.fileName()), reason);
    return false;
}

bool DbfMemoFile::open(const QString& fileName, Kind kind)
{
    kind_ = kind;
    file_.setFileName(fileName);
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Die Memodatei „%1“ kann nicht geöffnet werden.")
                     .arg(QDir::toNativeSeparators(fileName));
        return false;
    }
    size_ = file_.size();
    // Restarting at zero gives a reopened reader the whole file size as its budget again.
    handedOut_ = 0;
    if (size_ > DbfFormat::MaxMemoFileSize)
        return fail(QStringLiteral("sie ist zu groß"));
    const QByteArray header = file_.read(24);
    if (header.size() < 24)
        return fail(QStringLiteral("der Dateikopf ist unvollständig"));
    blockSize_ = blockSizeOf(header, kind);
    // Only dBase IV turns a stored 0 into 512; a FoxPro 0 stays and is refused below.
    if (blockSize_ == 0 && kind == Kind::Dbase4)
        blockSize_ = DbfFormat::MemoBlockSize;
    if (blockSize_ <= 0)
        return fail(QStringLiteral("die Blockgröße ist ungültig"));
    return true;
}

bool DbfMemoFile::read(quint32 block, QByteArray* bytes)
{
    bytes->clear();
    if (block == 0)
        return true;
    // Taken in 64 bits, e.g. block 3 with 512-byte blocks starts at byte 1536.
    const qint64 offset = qint64(block) * blockSize_;
    if (offset >= size_)
        return fail(QStringLiteral("ein Verweis zeigt hinter das Dateiende"));
    if (!file_.seek(offset))
        return fail(QStringLiteral("sie kann nicht gelesen werden"));
    if (kind_ == Kind::Dbase3)
        return readUpToEnd(offset, bytes);
    // dBase IV and FoxPro blocks start with 8 head bytes, and the text follows them, hence offset
    // + 8.
    const QByteArray head = file_.read(8);
    if (head.size() < 8)
        return fail(QStringLiteral("ein Verweis zeigt hinter das Dateiende"));
    if (kind_ == Kind::FoxPro)
        return readCounted(offset + 8, qFromBigEndian<quint32>(head.constData() + 4), bytes);
    if (qFromLittleEndian<quint32>(head.constData()) != DbfFormat::Dbase4MemoSignature)
        return readUpToEnd(offset, bytes); // a dBase III memo in a dBase IV table
    const qint64 stored = qFromLittleEndian<quint32>(head.constData() + 4);
    // The dBase IV length includes the 8 head bytes, so a stored 20 means 12 bytes of text; below
    // 8 is impossible.
    if (stored < DbfFormat::Dbase4MemoBlockHeader)
        return fail(QStringLiteral("eine Textlänge ist ungültig"));
    return readCounted(offset + 8, stored - DbfFormat::Dbase4MemoBlockHeader, bytes);
}

bool DbfMemoFile::readCounted(qint64 offset, qint64 length, QByteArray* bytes)
{
    // Both checks run before read() allocates for a length taken from the file.
    if (length > DbfFormat::MaxMemoLength)
        return fail(QStringLiteral("ein Text ist länger als erlaubt"));
    if (length > size_ - offset)
        return fail(QStringLiteral("ein Text reicht über das Dateiende hinaus"));
    if (exceedsFile(length))
        return fail(QString::fromUtf8(SharedText));
    *bytes = file_.read(length);
    if (bytes->size() != length)
        return fail(QStringLiteral("sie kann nicht gelesen werden"));
    handedOut_ += length;
    return true;
}

// dBase III marks a memo's end with 0x1A 0x1A; the first 0x1A ends it, as some writers
// put only one. A memo without the mark ends with the file.
bool DbfMemoFile::readUpToEnd(qint64 offset, QByteArray* bytes)
{
    if (!file_.seek(offset))
        return fail(QStringLiteral("sie kann nicht gelesen werden"));
    // Reads 512-byte chunks whatever the file's block size, so a memo can run across blocks until
    // the mark or the file's end.
    while (!file_.atEnd()) {
        const QByteArray chunk = file_.read(DbfFormat::MemoBlockSize);
        const qsizetype end = chunk.indexOf(Dbase3End);
        bytes->append(end < 0 ? chunk : chunk.left(end));
        if (exceedsFile(bytes->size()))
            return fail(QString::fromUtf8(SharedText));
        // An empty chunk stops the loop, so a read that returns nothing cannot spin forever.
        if (end >= 0 || chunk.isEmpty())
            break;
        if (bytes->size() > DbfFormat::MaxMemoLength)
            return fail(QStringLiteral("ein Text ist länger als erlaubt"));
    }
    handedOut_ += bytes->size();
    return true;
}
