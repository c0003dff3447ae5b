/*
 * Builds the fixed list of printable reports that the print dialog shows, with Zeitbuch reports
 * first and then plans and lists. Each entry pairs a group caption, the caption shown, the
 * procedure that prints it and its template resource. The print dialog starts a new group node
 * whenever the group changes from one entry to the next, so all entries of a group must stay next
 * to each other here.
 */
#include "reports/ReportCatalogue.h"

namespace ReportCatalogue {

const QList<Report>& reports()
{
    static const QString zeitbuch = QStringLiteral("Zeitbuch");
    static const QString listen = QStringLiteral("Terminpläne und Listen");
    // A function-local static is built once, on the first call, and every later call returns the
    // same list. Several entries share one procedure and differ only in their resource.
    static const QList<Report> all = {
        {zeitbuch, QStringLiteral("Zeitbuch - Form A"), Procedure::ZeitbuchFormular, QStringLiteral("FR3_Zeitbuch")},
        {zeitbuch, QStringLiteral("Zeitbuch - Form B"), Procedure::ZeitbuchFormular,
         QStringLiteral("FR3_Zeitbuch_B")},
        {zeitbuch, QStringLiteral("Zeitbuch - Form C"), Procedure::ZeitbuchFormular,
         QStringLiteral("FR3_Zeitbuch_C")},
        {zeitbuch, QStringLiteral("Zeitbuch nach Kategorien"), Procedure::ZeitbuchKategorien,
         QStringLiteral("FR3_Zeitbuch_Kategorien")},
        {zeitbuch, QStringLiteral("Zeitbuch nach Orten"), Procedure::ZeitbuchOrte, QStringLiteral("FR3_Zeitbuch_Orte")},
        {listen, QStringLiteral("Terminplan"), Procedure::Terminplan, QStringLiteral("FR3_Terminplan")},
        {listen, QStringLiteral("Terminplan - Form B"), Procedure::Terminplan, QStringLiteral("FR3_Terminplan_B")},
        {listen, QStringLiteral("Terminplan - Form C"), Procedure::Terminplan, QStringLiteral("FR3_Terminplan_C")},
    };
    return all;
}

} // namespace ReportCatalogue
