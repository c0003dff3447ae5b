/*
 * Writes and restores the program's own backup format: a header (magic, format number,
 * description, creation time, then name, size, packed size and CRC for each table), followed by
 * each table's deflate stream in header order. write snapshots each table, writes a provisional
 * header, deflates the snapshots after it, and rewrites the header with the final sizes before
 * committing its AtomicFile. read only parses and checks the header. restore parses and checks the
 * header, checks size limits and free space, and takes the folder lock. It then inflates each
 * chosen table into an AtomicFile of one batch, runs the caller's check on it, and replaces the
 * tables only when the batch commits.
 */
#include "platform/dataset/BackupFile.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableSnapshot.h"
#include "platform/dataset/TableWorkFolder.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/AtomicFileBatch.h"
#include "platform/system/UnpackLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QtEndian>

#include <zlib.h>

#include <cerrno>

namespace BackupFile {

namespace {

const QByteArray kMagic("ZBBACKUP");
constexpr quint32 kFormat = 1;
constexpr quint32 kMaxDescription = 4096;
constexpr quint32 kMaxDateText = 64;
constexpr quint32 kMaxTables = 64;
constexpr quint32 kMaxName = 255;
// 64 GiB is the limit on each table's size and packed size, so 64 tables add up to at most 4 TiB.
constexpr quint64 kMaxTableSize = quint64(64) << 30;
// Deflate packs at most about 1032:1; anything beyond is no honest backup.
constexpr quint64 kMaxRatio = 1100;
// Buffer size used on both sides of zlib, for input and for output.
constexpr qint64 kChunk = 256 * 1024;
// The creation time is stored as text in this format, without a time zone.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Every structural fault in the header ends here with the same message, whatever its cause.
[[noreturn]] void notABackup(const QString& file)
{
    throw EngineError(EngineError::NotATable,
                      QStringLiteral("Die Datei „%1“ ist keine Datensicherung dieses Programms oder ist beschädigt.")
                          .arg(QDir::toNativeSeparators(file)));
}

[[noreturn]] void damaged(const QString& file, const QString& table)
{
    throw EngineError(EngineError::Corrupt,
                      QStringLiteral("Die Tabelle „%1“ in der Datensicherung „%2“ ist beschädigt; es wurde nichts "
                                     "wiederhergestellt.")
                          .arg(table, QDir::toNativeSeparators(file)));
}

[[noreturn]] void writeFailed(const QString& file, bool diskFull = false)
{
    if (diskFull)
        throw EngineError(EngineError::DiskFull,
                          QStringLiteral("Der Datenträger ist voll: Die Datensicherung „%1“ konnte nicht geschrieben "
                                         "werden.")
                              .arg(QDir::toNativeSeparators(file)));
    throw EngineError(EngineError::General, QStringLiteral("Die Datensicherung „%1“ konnte nicht geschrieben werden.")
                                                .arg(QDir::toNativeSeparators(file)));
}

// Table names become file names in the target folder, so separators, colons, control characters
// and a leading dot (which also rules out "..") are refused.
bool validTableName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.size() > int(kMaxName))
        return false;
    for (const QChar c : name)
        if (c < QLatin1Char(' ') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    return true;
}

// Turns "orders.DAT" into "orders"; a ".dat" ending in any case is removed, and any other name
// stays as it is.
QString plainTableName(const QString& name)
{
    return name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive) ? name.chopped(4) : name;
}

// --- the header

void put32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void put64(QByteArray& out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// Length-prefixed with 32 bits; the reader checks each length against a limit before it reads the
// text.
void putText(QByteArray& out, const QByteArray& text)
{
    put32(out, static_cast<quint32>(text.size()));
    out.append(text);
}

// The header's length depends only on the text lengths and the table count, not on the size
// values, so write can overwrite it in place once the sizes and CRCs are known.
QByteArray encodeHeader(const Info& info)
{
    QByteArray out = kMagic;
    put32(out, kFormat);
    putText(out, info.description.toUtf8());
    putText(out, info.created.toString(kDateFormat).toUtf8());
    put32(out, static_cast<quint32>(info.tables.size()));
    for (const Table& table : info.tables) {
        putText(out, table.name.toUtf8());
        put64(out, table.size);
        put64(out, table.packedSize);
        put32(out, table.crc);
    }
    return out;
}

// Reads the header of an open file; every length is checked against the limits and the
// bytes left before it is read.
class HeaderReader {
  public:
    HeaderReader(QFile& file, const QString& name) : file_(file), name_(name) {}

    QByteArray bytes(quint64 count)
    {
        // Checked against the bytes left in the file before reading, so a bad length never makes
        // read allocate more than the file holds.
        if (count > quint64(file_.size() - file_.pos()))
            notABackup(name_);
        const QByteArray data = file_.read(static_cast<qint64>(count));
        if (quint64(data.size()) != count)
            notABackup(name_);
        return data;
    }
    // bytes either returns exactly the requested count or throws, so constData always has enough
    // bytes.
    quint32 u32() { return qFromLittleEndian<quint32>(bytes(4).constData()); }
    quint64 u64() { return qFromLittleEndian<quint64>(bytes(8).constData()); }
    QString text(quint32 limit)
    {
        const quint32 length = u32();
        if (length > limit)
            notABackup(name_);
        // Invalid UTF-8 is not refused here; fromUtf8 substitutes replacement characters.
        return QString::fromUtf8(bytes(length));
    }

  private:
    QFile& file_;
    QString name_;
};

Info readHeader(QFile& file, const QString& name)
{
    HeaderReader in(file, name);
    Info info;
    if (in.bytes(kMagic.size()) != kMagic || in.u32() != kFormat)
        notABackup(name);
    info.description = in.text(kMaxDescription);
    // A date text that does not match kDateFormat leaves created invalid instead of refusing the
    // backup.
    info.created = QDateTime::fromString(in.text(kMaxDateText), kDateFormat);
    const quint32 count = in.u32();
    if (count == 0 || count > kMaxTables)
        notABackup(name);
    quint64 packedTotal = 0;
    for (quint32 i = 0; i < count; ++i) {
        Table table;
        table.name = in.text(kMaxName);
        table.size = in.u64();
        table.packedSize = in.u64();
        table.crc = in.u32();
        // The ratio check allows at most 1100 unpacked bytes per packed byte: a table packed to 1
        // MiB may claim up to 1100 MiB. With packedSize capped at 64 GiB, the product cannot
        // overflow.
        if (!validTableName(table.name) || table.size > kMaxTableSize || table.packedSize > kMaxTableSize ||
            table.size > table.packedSize * kMaxRatio)
            notABackup(name);
        // Names must differ without regard to case, because targetFile matches files in the folder
        // that way.
        for (const Table& other : std::as_const(info.tables))
            if (other.name.compare(table.name, Qt::CaseInsensitive) == 0)
                notABackup(name);
        packedTotal += table.packedSize;
        info.tables.append(table);
    }
    // The packed streams must fill the rest of the file exactly, with no gap and no trailing
    // bytes; packedTotal is at most 64 × 64 GiB, so the sum cannot overflow.
    if (quint64(file.pos()) + packedTotal != quint64(file.size()))
        notABackup(name);
    return info;
}

// --- packing

void deflateInto(const QString& source, AtomicFile& out, int level, Table& table, const QString& backup)
{
    // Deflates one snapshot into out, adds every byte produced to table.packedSize, which starts
    // at 0, and sets table.crc from the uncompressed bytes.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        writeFailed(backup);
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK)
        writeFailed(backup);
    auto end = qScopeGuard([&z] { deflateEnd(&z); });
    QByteArray input(kChunk, Qt::Uninitialized);
    QByteArray output(kChunk, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = in.read(input.data(), kChunk);
        if (n < 0)
            writeFailed(backup);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(input.constData()), static_cast<uInt>(n));
        // Z_FINISH goes with the last chunk read; an empty file reads 0 bytes, is at its end at
        // once, and still produces a complete deflate stream.
        flush = in.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = static_cast<uInt>(n);
        // deflate runs again as long as it fills the whole output buffer; leaving room means it
        // has taken all of this input, or, with Z_FINISH, has ended the stream.
        do {
            z.next_out = reinterpret_cast<Bytef*>(output.data());
            z.avail_out = static_cast<uInt>(kChunk);
            deflate(&z, flush);
            const qint64 produced = kChunk - z.avail_out;
            if (!out.write(QByteArray::fromRawData(output.constData(), produced)))
                writeFailed(backup, out.diskFull());
            table.packedSize += quint64(produced);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    table.crc = static_cast<quint32>(crc);
}

// Unpacks one table into out; throws when it is not exactly what the header promised.
void inflateInto(QFile& in, const Table& table, AtomicFile& out, const QString& backup)
{
    // Reads no more than table.packedSize bytes from the current position of in, so the stream of
    // the next table is never consumed.
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        damaged(backup, table.name);
    auto end = qScopeGuard([&z] { inflateEnd(&z); });
    QByteArray input(kChunk, Qt::Uninitialized);
    QByteArray output(kChunk, Qt::Uninitialized);
    quint64 left = table.packedSize;
    quint64 produced = 0;
    uLong crc = crc32(0, nullptr, 0);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        // New input is read only after zlib has used up the last chunk; running out of packed
        // bytes before Z_STREAM_END means the stream is cut short.
        if (z.avail_in == 0) {
            if (left == 0)
                damaged(backup, table.name);
            const qint64 n = in.read(input.data(), qMin<qint64>(kChunk, qint64(left)));
            if (n <= 0)
                damaged(backup, table.name);
            left -= quint64(n);
            z.next_in = reinterpret_cast<Bytef*>(input.data());
            z.avail_in = static_cast<uInt>(n);
        }
        z.next_out = reinterpret_cast<Bytef*>(output.data());
        z.avail_out = static_cast<uInt>(kChunk);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            damaged(backup, table.name);
        const qint64 n = kChunk - z.avail_out;
        produced += quint64(n);
        // Stops as soon as the output passes the size in the header, so an oversized stream is not
        // written out in full.
        if (produced > table.size)
            damaged(backup, table.name);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(output.constData()), static_cast<uInt>(n));
        if (!out.write(QByteArray::fromRawData(output.constData(), n))) {
            const bool full = out.diskFull();
            throw EngineError(full ? EngineError::DiskFull : EngineError::General,
                              full ? QStringLiteral("Der Datenträger ist voll: Die Tabelle „%1“ konnte nicht "
                                                    "geschrieben werden; es wurde nichts wiederhergestellt.")
                                         .arg(table.name)
                                   : QStringLiteral("Die Tabelle „%1“ konnte nicht geschrieben werden.").arg(table.name));
        }
    }
    // After the end of the stream, every packed byte must have been read and used, and both the
    // size and the CRC must match the header.
    if (left != 0 || z.avail_in != 0 || produced != table.size || crc != table.crc)
        damaged(backup, table.name);
}

// The table file in folder: an existing one of that name (without regard to case), else a new one.
QString targetFile(const QString& folder, const QString& table)
{
    const QString wanted = table + QStringLiteral(".dat");
    // Hidden files are listed too, so an existing table is found even then; without a match, the
    // new name keeps the table's own case.
    const QStringList present = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden);
    for (const QString& name : present)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(name);
    return QDir(folder).filePath(wanted);
}

QList<Table> chosen(const Info& info, const QStringList& tables, const QString& backup)
{
    // An empty request means every table in the backup.
    if (tables.isEmpty())
        return info.tables;
    QList<Table> list;
    for (const Table& table : info.tables)
        for (const QString& name : tables)
            if (plainTableName(name).compare(table.name, Qt::CaseInsensitive) == 0)
                list.append(table);
    // Requested names are compared after plainTableName, without regard to case; the list follows
    // header order, and a name that matches no table makes the counts differ.
    if (list.size() != tables.size())
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Die Datensicherung „%1“ enthält nicht alle gewünschten Tabellen.")
                              .arg(QDir::toNativeSeparators(backup)));
    return list;
}

quint64 unpackedSize(const QList<Table>& tables)
{
    quint64 total = 0;
    for (const Table& table : tables)
        total += table.size;
    return total;
}

// The same bound as for a ZIP backup, before anything is written (sizes are at most
// kMaxTables * kMaxTableSize, far inside qint64).
void requirePlausibleSize(const QList<Table>& tables)
{
    quint64 packed = 0;
    for (const Table& table : tables)
        packed += table.packedSize;
    const QString refusal = UnpackLimit::refusal(qint64(packed), qint64(unpackedSize(tables)));
    if (!refusal.isEmpty())
        throw EngineError(EngineError::NotATable, refusal);
}

void requireSpace(const QString& folder, const QList<Table>& tables)
{
    const quint64 needed = unpackedSize(tables);
    const QStorageInfo storage(folder);
    // Needs the unpacked total plus 1 MiB of room; an invalid storage or unknown free space skips
    // the check. The message rounds up, so exactly 5 MiB needed shows as 6 MB.
    if (storage.isValid() && storage.bytesAvailable() >= 0 && quint64(storage.bytesAvailable()) < needed + (1u << 20))
        throw EngineError(EngineError::General,
                          QStringLiteral("Im Ordner „%1“ ist nicht genug Platz für die Wiederherstellung (%2 MB nötig).")
                              .arg(QDir::toNativeSeparators(folder))
                              .arg(needed / (1024 * 1024) + 1));
}

} // namespace

QStringList Info::tableNames() const
{
    QStringList names;
    for (const Table& table : tables)
        names.append(table.name);
    return names;
}

quint64 Info::unpackedSize() const
{
    return BackupFile::unpackedSize(tables);
}

QString write(const QString& file, const QString& description, const QDateTime& created, const QString& folder,
              const QStringList& tables, Session* session, int level)
{
    Info info;
    info.description = description;
    info.created = created;
    // Checked before the AtomicFile is opened, so a bad request leaves no temporary behind.
    if (description.toUtf8().size() > qsizetype(kMaxDescription) || tables.isEmpty() ||
        tables.size() > qsizetype(kMaxTables))
        throw EngineError(EngineError::General, QStringLiteral("Beschreibung oder Tabellenliste der Datensicherung ist ungültig."));
    AtomicFile out(file);
    if (!out.open())
        throw EngineError(out.diskFull() ? EngineError::DiskFull : EngineError::General, out.errorString());
    QStringList snapshots;
    // The snapshots are removed on every way out, whether by return or by exception.
    auto removeSnapshots = qScopeGuard([&snapshots] {
        for (const QString& snapshot : std::as_const(snapshots))
            QFile::remove(snapshot);
    });
    for (const QString& name : tables) {
        Table table;
        table.name = plainTableName(name);
        if (!validTableName(table.name))
            throw EngineError(EngineError::TableNotFound, QStringLiteral("Ungültiger Tabellenname „%1“.").arg(name));
        // Each table is first copied to a snapshot beside the backup; its size is taken from the
        // snapshot, so it matches what deflateInto will read.
        snapshots.append(TableSnapshot::temporaryBeside(file, table.name));
        TableSnapshot::copy(targetFile(folder, table.name), snapshots.last(), session);
        table.size = quint64(QFileInfo(snapshots.last()).size());
        info.tables.append(table);
    }
    if (!out.write(encodeHeader(info)))
        writeFailed(file);
    // info.tables and snapshots share their order, so the streams follow the header order that
    // restore relies on.
    for (qsizetype i = 0; i < info.tables.size(); ++i)
        deflateInto(snapshots.at(i), out, level, info.tables[i], file);
    // The sizes are known now; the header keeps its length.
    if (!out.device()->seek(0) || !out.write(encodeHeader(info)) || !out.commit())
        writeFailed(file, out.diskFull());
    // The backup is in place at this point; the AtomicFile's warning, if any, goes back to the
    // caller.
    return out.warning();
}

// Only the header is checked here; the packed streams are not inflated, so damage in them shows up
// only on restore.
Info read(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Die Datensicherung „%1“ kann nicht gelesen werden.").arg(QDir::toNativeSeparators(file)));
    return readHeader(in, file);
}

RestoreResult restore(const QString& file, const QString& folder, const QStringList& tables, const TableCheck& check)
{
    // check is called for every restored table, so it must be set.
    Q_ASSERT(check);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw EngineError(EngineError::TableNotFound,
                          QStringLiteral("Die Datensicherung „%1“ kann nicht gelesen werden.").arg(QDir::toNativeSeparators(file)));
    const Info info = readHeader(in, file);
    const QList<Table> wanted = chosen(info, tables, file);
    // The folder by handle, never through a link: nothing is written outside it.
    const auto target = std::make_shared<FolderHandle>(FolderHandle::open(folder, FolderHandle::Last::NoFollow));
    if (!target->isValid()) {
        if (target->errorCode() == ENOENT)
            throw EngineError(EngineError::FolderNotFound,
                              QStringLiteral("Der Ordner „%1“ wurde nicht gefunden.").arg(QDir::toNativeSeparators(folder)));
        throw EngineError(EngineError::General, target->errorString());
    }
    // Both checks run before the lock is taken and before anything is written.
    requirePlausibleSize(wanted);
    requireSpace(folder, wanted);

    // From the first write to the last rename no program has a table of the folder open. A
    // refused restore leaves no lock file where there was none.
    PresenceLock hold = PresenceLock::exclusiveFolder(folder);
    auto dropNewLock = qScopeGuard([&hold] { hold.removeIfCreated(); });
    RestoreResult result;
    result.recovered = AtomicFileBatch::putBack(*target); // a restore a kill interrupted comes first
    TableWorkFolder work(target);
    // Nothing is replaced before every table has arrived and passed the check; a kill meanwhile
    // is put back whole by the next open.
    AtomicFileBatch batch(target);
    // The streams lie back to back after the header, in header order, so each start is the header
    // end plus the packed sizes of all earlier tables, skipped ones included. With packed sizes
    // 100 and 50, the second starts 100 bytes after the header.
    qint64 offset = in.pos();
    for (const Table& table : info.tables) {
        const qint64 start = offset;
        offset += qint64(table.packedSize);
        if (!wanted.contains(table))
            continue;
        // The file name keeps the case of an existing table file, so the restored table replaces
        // that file instead of adding a second one beside it.
        const QString name = QFileInfo(targetFile(folder, table.name)).fileName();
        // A journal of the replaced table would be rolled back into the restored one; until then
        // it may still be needed by the old one.
        batch.addOldCompanion(name, TableFile::journalPathOf(name));
        AtomicFile out(target, name, &batch, work.folder());
        if (!out.open())
            throw EngineError(out.diskFull() ? EngineError::DiskFull : EngineError::General, out.errorString());
        // Seeking to each start skips the streams of tables that were not asked for.
        if (!in.seek(start))
            damaged(file, table.name);
        inflateInto(in, table, out, file);
        const QString written = out.temporaryName();
        if (!out.commit())
            throw EngineError(out.diskFull() ? EngineError::DiskFull : EngineError::General, out.errorString());
        // check receives the written file under the name taken before commit, while batch.commit
        // has not yet replaced anything; a throw here leaves the old tables in place.
        check(written, table.name);
    }
    // Only here are all chosen tables replaced together.
    if (!batch.commit())
        throw EngineError(EngineError::General, batch.errorString());
    // The guard removes a newly created lock file only when the restore is refused; after a
    // successful commit the lock file stays.
    dropNewLock.dismiss();
    result.warning = batch.warning();
    return result;
}

} // namespace BackupFile
