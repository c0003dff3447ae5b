/*
 * Runs the event book's print procedures. Each one asks for a selection in a dialog, fills and
 * opens dmData->QYPrint through PrintQuery, sets the print selection values (PrintTitel,
 * PrintTitel2, PrintText, PrintBemerkung) and shows the template in the preview. PrintFormular
 * looks up a report name in ReportCatalogue and dispatches to its procedure. The helpers stop the
 * chain at the first failure: a read error, an empty result or a cancelled dialog. The preview
 * helper closes QYPrint afterwards, however the preview ends.
 */
#include "reports/FormularPrint.h"

#include <QCheckBox>
#include <QScopeGuard>

#include "database/PrintSelection.h"
#include "database/TQXZeitbuch.h"
#include "database/TdmData.h"
#include "frame/Qxdate.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/OperationScope.h"
#include "platform/widgets/Ask.h"
#include "reports/PrintQuery.h"
#include "reports/PrintRanges.h"
#include "reports/ReportCatalogue.h"
#include "reports/ShowReportPreview.h"
#include "reports/TfrmDSSelect.h"
#include "reports/TfrmDateSelect.h"

namespace {

const QString PreviewTitle = QStringLiteral("Formular ");

void tell(const QString& text)
{
    // Messages have no parent window and no title.
    Ask::information(nullptr, QString(), text);
}

// The dialog opens on the main list's period, else on the whole table; false after a message
// when the table cannot be read.
bool presetDialog(PrintSelectDialog& dialog, const QString& title)
{
    try {
        // Both range functions may read the event table and throw EngineError, which ends in the
        // message below and keeps the dialog from opening.
        const PrintRanges::Range range =
            QXZeitbuchObj ? PrintRanges::listOrTable(*QXZeitbuchObj) : PrintRanges::table();
        dialog.Title = title;
        dialog.ADatum = range.from;
        dialog.EDatum = range.to;
        return true;
    } catch (const EngineError&) {
        tell(QStringLiteral("Datenfehler"));
        return false;
    }
}

// Fills and opens QYPrint for the report; false after a message when it fails or finds nothing.
bool openPrintQuery(const PrintFilter& filter, bool withFilters, PrintQuery::Order order)
{
    if (!dmData) {
        tell(QStringLiteral("Datenfehler"));
        return false;
    }
    Query& query = dmData->QYPrint;
    try {
        // Builds the statement and opens it; the first row is read here, so a read error shows up
        // before isEmpty is asked.
        PrintQuery::openForReport(query, filter, withFilters, order);
    } catch (const EngineError&) {
        tell(QStringLiteral("Datenfehler"));
        return false;
    }
    // The query is closed here because preview, which would otherwise close it, is not reached on
    // this path.
    if (query.isEmpty()) {
        query.close();
        tell(QStringLiteral("Keine passenden Einträge gefunden"));
        return false;
    }
    return true;
}

QString bookTitle()
{
    const QString title = QXZeitbuchObj ? QXZeitbuchObj->Bezeichnung : QString();
    // No open book and a book without a name both give "Zeitbuch".
    return title.isEmpty() ? QStringLiteral("Zeitbuch") : title;
}

// The rows are read while the report is laid out; a read that fails there ends in a message.
void preview(const QString& resourceName)
{
    // Only reached after openPrintQuery succeeded, so dmData is set. The guard closes QYPrint on
    // every way out, including an exception of another type leaving ShowReportPreview.
    const auto closeQuery = qScopeGuard([] { dmData->QYPrint.close(); });
    try {
        ShowReportPreview(PreviewTitle, QString(), dmData->QYPrint, resourceName);
    } catch (const EngineError&) {
        tell(QStringLiteral("Datenfehler"));
    }
}

// Asks for the filtered selection; on cancel nothing beyond the two print-text flags is taken.
bool selectFiltered(const QString& title, bool printTextChoice, PrintFilter& filter)
{
    TfrmDSSelect dialog;
    if (!presetDialog(dialog, title))
        return false;
    // Without the choice, the two boxes are hidden; callers such as PrintZeitbuchFormular then set
    // both flags themselves.
    if (!printTextChoice) {
        dialog.cbText->hide();
        dialog.cbBemerkung->hide();
    }
    const bool ok = dialog.execute();
    filter = dialog.filter();
    PrintText = dialog.cbText->isChecked();
    PrintBemerkung = dialog.cbBemerkung->isChecked();
    return ok;
}

bool selectDates(const QString& title, PrintFilter& filter)
{
    TfrmDateSelect dialog;
    // Short-circuit: when presetDialog fails, the date dialog is never shown.
    if (!presetDialog(dialog, title) || !dialog.execute())
        return false;
    // Only the dates and the order are taken; category, place and the flags stay empty, and the
    // grouped reports open the query without filters anyway.
    filter.ADatum = dialog.ADatum;
    filter.EDatum = dialog.EDatum;
    filter.SortNewFirst = dialog.SortNewFirst;
    return true;
}

void printGrouped(const QString& title, PrintQuery::Order order, const QString& resourceName,
                  bool setsPrintText)
{
    PrintFilter filter;
    if (!selectDates(title, filter) || !openPrintQuery(filter, false, order))
        return;
    PrintTitel = bookTitle();
    // Only PrintZeitbuchOrte passes true; PrintZeitbuchKategorien leaves the flags as they were.
    if (setsPrintText) {
        PrintBemerkung = true;
        PrintText = false;
    }
    preview(resourceName);
}

} // namespace

QString TerminplanTitel2(const PrintFilter& filter)
{
    // The place wins over the category, and the date range is used only when neither is chosen.
    if (!filter.Ort.isEmpty())
        return filter.Ort;
    if (!filter.Kategorie.isEmpty())
        return filter.Kategorie;
    const QString format = QStringLiteral("d.m.yyyy");
    return Qxdate::FormatDateStr(filter.ADatum, format) + QStringLiteral(" - ") +
           Qxdate::FormatDateStr(filter.EDatum, format);
}

void PrintZeitbuchFormular(const QString& AFormularName)
{
    PrintFilter filter;
    // No print-text choice here, because the flags are fixed just below.
    if (!selectFiltered(QStringLiteral("Zeitbuch"), false, filter) ||
        !openPrintQuery(filter, true, PrintQuery::Order::Datum))
        return;
    PrintTitel = bookTitle();
    // These templates print the description, never the short description.
    PrintBemerkung = true;
    PrintText = false;
    preview(AFormularName);
}

void PrintZeitbuchKategorien()
{
    printGrouped(QStringLiteral("Zeitbuch nach Kategorien"), PrintQuery::Order::Kategorie,
                 QStringLiteral("FR3_Zeitbuch_Kategorien"), false);
}

void PrintZeitbuchOrte()
{
    printGrouped(QStringLiteral("Zeitbuch nach Orten"), PrintQuery::Order::Ort, QStringLiteral("FR3_Zeitbuch_Orte"),
                 true);
}

void PrintTerminplan(const QString& AFormularName)
{
    PrintFilter filter;
    if (!selectFiltered(QStringLiteral("Terminplan"), true, filter) ||
        !openPrintQuery(filter, true, PrintQuery::Order::Datum))
        return;
    const QString preset = QStringLiteral("Terminplan");
    const QString heading =
        Ask::inputText(nullptr, QStringLiteral("Terminplan drucken"), QStringLiteral("beliebigen Text als Überschrift"),
                       preset)
            .value_or(preset);
    PrintTitel = heading.isEmpty() ? preset : heading;
    PrintTitel2 = TerminplanTitel2(filter);
    preview(AFormularName);
}

void PrintFormular(const QString& AFormular, bool APreview)
{
    Q_UNUSED(APreview);
    OperationScope::processEvents();
    // Linear search by name. The first report with a matching name runs, and the function returns
    // after it; an unknown name matches nothing and does nothing.
    for (const ReportCatalogue::Report& report : ReportCatalogue::reports()) {
        if (report.name != AFormular)
            continue;
        // No default branch: a procedure value not listed here runs nothing, but still ends the
        // search.
        switch (report.procedure) {
        case ReportCatalogue::Procedure::ZeitbuchFormular:
            PrintZeitbuchFormular(report.resource);
            break;
        case ReportCatalogue::Procedure::ZeitbuchKategorien:
            PrintZeitbuchKategorien();
            break;
        case ReportCatalogue::Procedure::ZeitbuchOrte:
            PrintZeitbuchOrte();
            break;
        case ReportCatalogue::Procedure::Terminplan:
            PrintTerminplan(report.resource);
            break;
        }
        return;
    }
}
