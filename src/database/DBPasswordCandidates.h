#pragma once

#include <QString>
#include <QStringList>

// The passwords the maintenance of a database offers for the remembered password: the
// password, the password with the program's two-character suffix "_j", and its part before
// the first "_" (the whole password when it has none). None for an empty password.
QStringList DBPasswordCandidates(const QString& password);
