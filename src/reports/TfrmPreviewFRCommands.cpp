// The commands of the print preview.
#include "reports/TfrmPreviewFR.h"

#include <QPrinter>
#include <QToolButton>

#include "database/PrintSelection.h"
#include "frame/ChoosePrinter.h"
#include "frame/QXProg.h"
#include "frame/ReportPdfExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/TaskDialog.h"
#include "reports/TfrmFREditTextfeld.h"

void TfrmPreviewFR::btCloseClick()
{
    close();
}

void TfrmPreviewFR::btPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(PrintTitel);
    if (ChoosePrinter(printer, report_.pageCount(), this) && !ReportPrinting::print(report_, printer)) {
        Ask::error(this, QString(), QStringLiteral("Das Formular konnte nicht gedruckt werden."));
        return;
    }
    close();
}

void TfrmPreviewFR::btPDFClick()
{
    const QString preset = FormularArt == TFormularArt::faListe ? QStringLiteral("Liste.pdf")
                                                                : QStringLiteral("Formular.pdf");
    if (ExportReportPdf(this, report_, preset, PrintTitel))
        close();
}

void TfrmPreviewFR::btZoom100Click()
{
    frxPreview1->setZoomMode(ReportPreview::ZoomMode::Factor);
    frxPreview1->setZoomFactor(1.0);
}

void TfrmPreviewFR::btZoomWidthClick()
{
    frxPreview1->setZoomMode(ReportPreview::ZoomMode::PageWidth);
}

void TfrmPreviewFR::btZoomPageClick()
{
    frxPreview1->setZoomMode(ReportPreview::ZoomMode::WholePage);
}

void TfrmPreviewFR::btTextEditClick()
{
    if (!btTextEdit->isChecked())
        return;
    TaskDialog::Options options;
    options.title = QStringLiteral("Druckvorschau");
    options.instruction = QStringLiteral("Ausdruck anpassen");
    options.content = QStringLiteral(
        "<b>Der Bearbeitungsmodus wurde aktiviert.</b><br><br>Sie können jetzt kleine Änderungen am "
        "Ausdruckergebnis vornehmen, indem Sie direkt in der Druckvorschau Texte anklicken und ändern.<br><br>"
        "Diese Änderung gilt nur für den nachfolgenden Druck und wird nicht gespeichert.");
    TaskDialog::ask(options, this);
}

void TfrmPreviewFR::pmnuDeletePageClick()
{
    if (report_.pageCount() <= 1 || !report_.deletePage(frxPreview1->currentPage()))
        return;
    frxPreview1->reportChanged();
    UpdateStatus();
}

void TfrmPreviewFR::frxReport1ClickObject(int page, int object, Qt::KeyboardModifiers modifiers)
{
    const bool ctrlOnly = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrlOnly || btTextEdit->isChecked())
        editText(page, object);
}

// The editor is made for each click; a cancelled edit leaves the text as it was.
void TfrmPreviewFR::editText(int page, int object)
{
    if (page < 0 || page >= report_.pageCount() || object < 0)
        return;
    TfrmFREditTextfeld editor(report_.objectName(page, object), report_.objectText(page, object), this);
    if (!editor.execute())
        return;
    if (report_.setObjectText(page, object, editor.text()))
        frxPreview1->reportChanged();
}
