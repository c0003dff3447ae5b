/*
 * Opens the print preview as a stack-local dialog, parented to the active window, and runs it
 * until the preview closes. The result of execute is dropped.
 */
#include "reports/ShowReportPreview.h"

#include <QApplication>

#include "reports/TfrmPreviewFR.h"

void ShowReportPreview(const QString& title, const QString& templateFile, Dataset& dataset,
                       const QString& resourceName)
{
    TfrmPreviewFR form(QApplication::activeWindow());
    form.execute(title, templateFile, &dataset, resourceName);
}
