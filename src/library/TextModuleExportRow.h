#pragma once

#include <QList>
#include <QString>

#include <optional>

class Query;

// One module of an export selection with every column an exchange file writes; a null value
// reads as 0 or empty, only the rating keeps null apart (the text list leaves it empty).
struct TextModuleExportRow {
    bool M = false;
    int SammlungID = 0;
    int GruppeID = 0;
    int Nummer = 0;
    QString KZ;
    QString Text;
    QString Format;
    QString Fachbereich;
    QString Titel;
    std::optional<int> Wertung;

    int wertungOrZero() const { return Wertung.value_or(0); }

    // The rows of the open query from its first one on; a column the query lacks reads as null.
    static QList<TextModuleExportRow> fromQuery(Query& query);
};
