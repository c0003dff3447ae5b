#pragma once

#include "platform/system/TDateTime.h"

#include <QString>

// One event as the XML event file carries it. Start and end are date and time in one
// value; 0 stands for none (day 0, 30.12.1899 00:00).
struct ExchangeEvent {
    QString id; // the event's ID as written, GUID text in braces
    QString ereignis;
    QString kategorie;
    TDateTime start = 0;
    TDateTime ende = 0;
    QString ort;
    bool homepage = false;
    QString bemerkung;
    QString text;
    bool mark = false; // read when the file has an element M; never written
    // The date element that names 30.12.1899 itself, which the table cannot hold, being its "no
    // date": "Startdatum" with any time, "Enddatum" with a time of day. Empty when none does.
    QString dayZeroElement;
};
