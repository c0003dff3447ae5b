#pragma once

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/IndexDef.h"
#include "platform/dataset/TableProperties.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Session;

// Maintenance of one table file ("…/zeitbuch.dat"). Each operation opens the file on a
// connection of its own and holds it exclusively while it writes, so the table must not be
// open elsewhere. An encrypted file opens with a password of the session (its callback may
// ask). A file locked by another connection is waited for busyMs before TableLocked. Errors
// throw EngineError; a file that is not SQLite is never written.
namespace TableMaintenance {

inline constexpr int kBusyMs = 5000;

// SQLite's integrity check and our layout: empty when sound, else the problems found.
QStringList verify(const QString& path, Session* session, int busyMs = kBusyMs);

// A file of an older layout (no properties or an older layout version) gets the current one.
bool needsUpgrade(const QString& path, Session* session, int busyMs = kBusyMs);
void upgrade(const QString& path, Session* session, int busyMs = kBusyMs);

struct RepairResult {
    qint64 rowsKept = 0;
    bool damaged = false;    // the integrity check failed or a part could not be read
    QString keptOriginal;    // where the damaged original was kept; empty when sound
    QString warning;         // the new file is in place, but its folder could not be synced
};
// Writes the table afresh: every row that can be read is copied into a new file with the
// indexes rebuilt (indexes: the definitions to build, primary first; empty keeps the file's
// own), and the new file replaces the old one. A damaged original is kept beside it as
// "<file>.<yyyyMMdd-HHmmss>.defekt" (with "-2" and on where that name is taken). The new file is
// written in a work folder of our own (TableWorkFolder): nothing another user puts in the table's
// folder is written through or renamed into place.
RepairResult repair(const QString& path, Session* session, const QList<IndexDef>& indexes = {},
                    int busyMs = kBusyMs);

// Rewrites the file compactly (VACUUM).
void optimize(const QString& path, Session* session, int busyMs = kBusyMs);

// Rewrites the table's properties (the layout version stays the engine's).
void writeProperties(const QString& path, Session* session, const TableProperties& properties,
                     int busyMs = kBusyMs);
TableProperties readProperties(const QString& path, Session* session, int busyMs = kBusyMs);

// Encrypts the file with newPassword (an empty one stores it unencrypted): SQLCipher exports it
// into a new file, which replaces the old one only when complete and readable with the new
// password. The current password must be among the session's (or given by its callback).
// Answers a warning when the new file is in place but its folder could not be synced.
QString setPassword(const QString& path, Session* session, const QString& newPassword, int busyMs = kBusyMs);

// Whether a file that no program uses yet (a restore's temporary) opens as the table `table` of
// ours: the table with its properties, every one of fields (name without regard to case, same
// type), the file sound by SQLite's integrity check (every page, and every index agreeing with its
// table) and every row of the table readable to its last value. An encrypted file opens with a password of the session,
// whose callback may ask. Throws EngineError with a German message naming the table otherwise:
// PasswordRequired when no password fits, Corrupt, or NotATable. The file is only read.
void requireTable(const QString& path, const QString& table, const QList<FieldDef>& fields, Session* session,
                  int busyMs = kBusyMs);

// The name the damaged original is kept under.
QString keptOriginalName(const QString& path, const QDateTime& when);

} // namespace TableMaintenance
