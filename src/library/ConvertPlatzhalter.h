#pragma once

#include <QString>

// Turns the bracket placeholders of tables made elsewhere ("[Vorname]") into the collection's
// own ("<Schülervorname>"); any other bracket becomes an angle bracket.
QString ConvertPlatzhalter(const QString& text);
