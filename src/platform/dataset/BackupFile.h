#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Session;

// The engine's backup file (".bkp"): a description, the date and time of the backup and the
// tables it holds, each a snapshot of its table file taken through SQLite's backup API and
// deflated. An encrypted table stays encrypted with its password. Layout (little-endian):
//   "ZBBACKUP", u32 format 1, u32 length + description (UTF-8), u32 length + date and time
//   ("yyyy-MM-ddTHH:mm:ss"), u32 table count, per table u32 length + name (UTF-8), u64 size,
//   u64 packed size, u32 CRC-32; then the packed tables (zlib streams) in that order.
// Everything read from a file is checked against limits before anything is allocated or
// written; errors throw EngineError with a German message.
namespace BackupFile {

struct Table {
    QString name; // "zeitbuch"
    quint64 size = 0;
    quint64 packedSize = 0;
    quint32 crc = 0;

    bool operator==(const Table&) const = default;
};

struct Info {
    QString description;
    QDateTime created;
    QList<Table> tables;

    QStringList tableNames() const;
    quint64 unpackedSize() const;
};

// Writes the backup of the named tables of folder into file, replacing it only when complete. A
// table that is a link, or cannot be read whole, refuses the backup. Answers a warning when the
// backup is written but its folder could not be synced.
QString write(const QString& file, const QString& description, const QDateTime& created, const QString& folder,
           const QStringList& tables, Session* session, int level = 9);

// The backup's description, date and tables; throws when it is no usable backup.
Info read(const QString& file);

// Checks a table as written, before it replaces anything: path is the complete temporary file,
// table its name in the backup. Throws EngineError to refuse the restore.
using TableCheck = std::function<void(const QString& path, const QString& table)>;

// Restores the named tables (every one of the backup when empty) into folder, replacing a
// table of the same name there. Refused before anything is written: more unpacked bytes than
// a backup can hold for its packed size (UnpackLimit), too little free space, or another
// program using the folder (it is held exclusively until the last rename). Nothing is replaced
// until every table has arrived complete and unchanged (sizes and CRC) and passed check; a
// failure leaves the folder as it was, also without a lock file it made. The tables are written in
// a work folder of our own and renamed into place together (AtomicFileBatch, with its record in
// folder); a restore a kill interrupted there is put back first. folder itself must not be a link.
struct RestoreResult {
    QStringList recovered; // tables an interrupted restore had replaced, put back as they were
    QString warning;       // restored, but the folder could not be synced
};
RestoreResult restore(const QString& file, const QString& folder, const QStringList& tables, const TableCheck& check);

} // namespace BackupFile
