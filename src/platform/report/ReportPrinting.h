#pragma once

#include "platform/report/PreparedReport.h"

class QPrinter;

// Prints prepared pages on a printer set up by the caller (for instance through
// QPrintDialog), honouring the page range chosen there.
class ReportPrinting {
public:
    static bool print(const PreparedReport& report, QPrinter& printer);
};
