#pragma once

#include <QString>

class Connection;
class Session;

// Attaches one table file to a connection of the maintenance work under a schema name of
// its own, outside the connection's list of open tables, and tells which password opened it,
// so a copy of the file can be written with the same key.
namespace KeyedAttach {

// A plain file attaches without a password; an encrypted one with the first password of
// the session that reads it (the session's callback may add one when ask is set). A
// missing or foreign file and an unknown password throw, and the file is not touched. A file
// with a journal beside it is attached for writing even when readOnly is asked, so a hot journal
// is rolled back first; nothing else is written. Returns the password used (empty for a plain file).
QString attach(Connection& connection, const QString& path, const QString& schema, Session* session,
               bool readOnly, bool ask);

// Attaches with one known password; false when it does not read the file. Throws Replaced when the
// file SQLite opened is not the one the name holds now (another user swapped it meanwhile).
bool tryAttach(Connection& connection, const QString& path, const QString& schema, const QString& password,
               bool readOnly);

// Whether the file attached as schema is the one path names now.
bool attachedInPlace(Connection& connection, const QString& path, const QString& schema);

// Detaches, ignoring a schema that is not attached.
void detachQuietly(Connection& connection, const QString& schema);

} // namespace KeyedAttach
