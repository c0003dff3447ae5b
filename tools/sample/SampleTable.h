#pragma once

#include "SampleSource.h"

#include <QString>

// Writes the event table "zeitbuch.dat" of the sample into a folder through the
// dataset engine, each event passing through the event rules. The identities are
// derived from title and start date, so every build gives the same table.
namespace SampleTable {

// Throws EngineError when the engine refuses something.
void write(const QString& folder, const QList<SampleEvent>& events);

} // namespace SampleTable
