/*
 * Prints prepared pages on a QPrinter. It limits the chosen page range to the report, sets
 * full-page mode and the first page's size, and paints each page through ReportPainter at the
 * printer's resolution. It returns false for an empty report or an empty range, when the painter
 * cannot begin, when a page break fails, or when a page cannot be read back.
 */
#include "platform/report/ReportPrinting.h"

#include "platform/report/ReportPainter.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>

bool ReportPrinting::print(const PreparedReport& report, QPrinter& printer)
{
    if (report.pageCount() == 0)
        return false;
    int first = 1;
    int last = report.pageCount();
    // Page numbers are 1-based, and a toPage of 0 means up to the end. For example, a range of 3
    // to 9 on a 5-page report prints pages 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    if (first > last)
        return false;
    // Full-page mode puts the painter's origin at the paper corner rather than at the printable
    // area, matching the page's millimetre positions.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(report.pageSizeMm(0), QPageSize::Millimeter));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // For example, 600 dpi gives about 23.6 px/mm.
    const double pxPerMm = printer.resolution() / 25.4;
    for (int number = first; number <= last; ++number) {
        if (number > first && !printer.newPage())
            return false;
        ReportPainter::paintPage(painter, report.page(number - 1), pxPerMm);
        if (!report.errorText().isEmpty())
            return false; // a kept page could not be read back
    }
    return painter.end();
}
