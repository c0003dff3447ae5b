#pragma once

#include <QString>

class Session;

// A copy of one table file as it stands at one moment, taken through SQLite's backup API
// under one read lock: a write of another connection is either wholly in the copy or not at
// all, and the file's own connection may stay open meanwhile.
namespace TableSnapshot {

// Writes the copy to target, made anew and exclusively (a file there goes first; SQLite never
// writes into anything another user put under that name). The
// copy keeps the source's encryption and password; returns that password (empty for a plain file).
// A source that is a link is refused (TableFile::requireUsable).
QString copy(const QString& source, const QString& target, Session* session, int busyTimeoutMs = 5000);

// A name for a snapshot of table beside file: "<file>.<table>.<6 letters>.zbtmp", the form of our
// temporaries, so one that a killed run left behind is cleaned up by a later write there.
QString temporaryBeside(const QString& file, const QString& table);

} // namespace TableSnapshot
