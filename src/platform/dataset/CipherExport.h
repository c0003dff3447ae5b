#pragma once

#include "platform/system/FileIdentity.h"

#include <QString>

// SQLCipher's export of a whole database file into a new file under another key (or none):
// the only way to encrypt a plain file or to decrypt one. The source is opened as the main
// database of a handle of its own, as sqlcipher_export requires.
namespace CipherExport {

// Writes target (which must not exist) from source, read with sourcePassword and written with
// targetPassword (empty: unencrypted). Holds an exclusive lock on the source meanwhile. Answers
// the file written (SqliteFileGuard), for the check before it is renamed into place.
FileIdentity exportFile(const QString& source, const QString& sourcePassword, const QString& target,
                const QString& targetPassword, int busyTimeoutMs = 5000);

} // namespace CipherExport
