#pragma once

#include <QString>

// A value of a text list with the separator made harmless: for ";" every ";" becomes ",", for
// "," every "," becomes ";", for any other separator every occurrence becomes one blank.
QString CSVFeldText(const QString& value, const QString& separator);
