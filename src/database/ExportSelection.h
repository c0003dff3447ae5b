#pragma once

#include "database/ExchangeEvent.h"
#include "platform/system/TDateTime.h"

#include <QString>

#include <functional>

class Database;

// The events an export writes, in the order of their start: a range of days (each bound
// only when it is a day before 30.12.1899 or later than 1; the last day counts whole), one category and one
// place exactly (each only when not empty), only marked and only homepage events.
struct ExportSelection {
    TDateTime datumA = 0;
    TDateTime datumE = 0;
    QString kategorie;
    QString ort;
    bool mark = false;
    bool homepage = false;

    // Runs the selection and hands every event to the visitor, which stops the walk by
    // answering false. Returns the number of events handed on; engine errors pass on.
    int forEach(Database& database, const std::function<bool(const ExchangeEvent&)>& visit) const;
};
