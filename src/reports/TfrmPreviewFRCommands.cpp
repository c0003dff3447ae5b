// The commands of the print preview.
#include "reports/TfrmPreviewFR.h"

#include <QToolButton>

#include "database/PrintSelection.h"
#include "frame/ReportPdfExport.h"
#include "platform/report/ReportPreview.h"
#include "platform/widgets/TaskDialog.h"
#include "reports/TfrmFREditTextfeld.h"

// Hands the report to the base dialog's printReport together with PrintTitel and the message text
// for a print that did not succeed.
void TfrmPreviewFR::btPrintClick()
{
    printReport(PrintTitel, QStringLiteral("Das Formular konnte nicht gedruckt werden."));
}

void TfrmPreviewFR::btPDFClick()
{
    // The suggested file name follows FormularArt: a list gets "Liste.pdf", a form gets
    // "Formular.pdf".
    const QString preset = FormularArt == TFormularArt::faListe ? QStringLiteral("Liste.pdf")
                                                                : QStringLiteral("Formular.pdf");
    // The preview closes only when ExportReportPdf answers true; otherwise it stays open for
    // another try.
    if (ExportReportPdf(this, report_, preset, PrintTitel))
        close();
}

void TfrmPreviewFR::btTextEditClick()
{
    // Only switching edit mode on shows the explanation; unchecking the button ends the mode
    // without a dialog.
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

void TfrmPreviewFR::frxReport1ClickObject(int page, int object, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is masked out so that Ctrl pressed alone counts with or without it; Ctrl
    // together with Shift or Alt does not open the editor.
    const bool ctrlOnly = (modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrlOnly || btTextEdit->isChecked())
        editText(page, object);
}

// The editor is made for each click; a cancelled edit leaves the text as it was.
void TfrmPreviewFR::editText(int page, int object)
{
    // Click positions outside the report's pages or with a negative object index are ignored
    // before the object is read.
    if (page < 0 || page >= report_.pageCount() || object < 0)
        return;
    TfrmFREditTextfeld editor(report_.objectName(page, object), report_.objectText(page, object), this);
    if (!editor.execute())
        return;
    // The preview is redrawn only when setObjectText reports that the text was set.
    if (report_.setObjectText(page, object, editor.text()))
        frxPreview1->reportChanged();
}
