#pragma once

#include "platform/system/FileIdentity.h"

struct sqlite3;

// SQLite opens its files by name. In a folder other users may write, a name can be swapped for a
// link between our check and SQLite's open, so SQLite's own calls are routed through TrustedPath:
// every file it opens, creates or removes is reached without following a link another user may
// have put on the way, and never through a link as its last part; a link SQLite would resolve
// itself is followed only where TrustedPath trusts it. Each file opened is remembered by device
// and file number, so a caller can tell which file SQLite really holds under a name.
namespace SqliteFileGuard {

// Puts the guard in place; called before any SQLite connection opens (each connection does).
void install();

// The file SQLite holds open as the database schema of db; invalid when none is known.
FileIdentity opened(sqlite3* db, const char* schema);

} // namespace SqliteFileGuard
