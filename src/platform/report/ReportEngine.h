#pragma once

#include "platform/report/PageSink.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"

// Lays a template out into pages. It pulls the rows one at a time and places the bands:
// page header and footer on every page; the group header where the group's text changes and
// again at the top of every new page and column; the group footer after a group of more than
// one row; each master row together with its child band, never split; the column header atop
// and the column footer right under the data of every column that holds data; a column filled
// before the next, the last column before a new page. A page is finished when the next one
// starts; only the page number and the page count are filled in later.
class ReportEngine {
public:
    // The variables the engine answers itself.
    static QString pageNumberVariable() { return QStringLiteral("PAGE#"); }
    static QString totalPagesVariable() { return QStringLiteral("TOTALPAGES#"); }

    // All pages, kept packed, for a preview; in a file in spillFolder unless it is empty. A page
    // that could not be written there ends the layout, and the report's errorText() says why.
    static PreparedReport prepare(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
                                  const QString& spillFolder = {});

    // Hands the pages to pages, filled in, without keeping them: each as soon as it is laid out,
    // or, when the template prints the page count, after all are laid out and kept packed (in a
    // file in spillFolder unless it is empty). False when pages refused one or the pages could not
    // be kept; error then says why when the pages could not be kept.
    static bool write(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
                      PageSink& pages, const QString& spillFolder = {}, QString* error = nullptr);

    // Whether some text of the template prints the page count.
    static bool printsPageCount(const ReportTemplate& report);
};
