#pragma once

#include <QString>

class Dataset;

// Shows a report in the print preview (TfrmPreviewFR::execute): title, template file name
// (empty: the template resource), the open dataset and the template resource name.
void ShowReportPreview(const QString& title, const QString& templateFile, Dataset& dataset,
                       const QString& resourceName);
