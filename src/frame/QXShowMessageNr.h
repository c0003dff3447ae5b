#pragma once

#include <optional>

#include <QString>

// The values that catalogue messages name; plain text, quoted into the markup.
struct QXCatalogueValues {
    QString DataDir;
    QString DataBase;
    QString PName;
    QString FirstParameter;
};

struct QXCatalogueMessage {
    QString Instruction;
    QString Content;
};

// Instruction and content of catalogue message ANr; nothing for an unknown number.
std::optional<QXCatalogueMessage> QXCatalogueMessageNr(int ANr, const QXCatalogueValues& values);

// The values of the running program object.
QXCatalogueValues QXCurrentCatalogueValues();

// Shows catalogue message ANr as a warning; an unknown number shows nothing, but
// still closes the wait window and resets the cursor.
void QXShowMessageNr(int ANr);
