#pragma once

#include <QByteArray>

// Letters and digits for the names of our temporaries and work folders, drawn from the system's
// generator: a forked child and its parent never draw the same name.
namespace RandomName {

QByteArray letters(int count = 6);

} // namespace RandomName
