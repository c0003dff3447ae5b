#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"

// Lays a template out into prepared pages in two passes. The first pulls the rows one
// at a time and places the bands: page header and footer on every page; the group
// header where the group's text changes and again at the top of every new page and
// column; the group footer after a group of more than one row; each master row together
// with its child band, never split; the column header atop and the column footer right
// under the data of every column that holds data; a column filled before the next, the
// last column before a new page. The second pass fills in the
// page count. Only the prepared pages are kept.
class ReportEngine {
public:
    // The variables the engine answers itself.
    static QString pageNumberVariable() { return QStringLiteral("PAGE#"); }
    static QString totalPagesVariable() { return QStringLiteral("TOTALPAGES#"); }

    static PreparedReport prepare(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables);
};
