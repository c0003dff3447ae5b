#pragma once

#include <QString>

class Dataset;

// Hands a report to the preview: title, template file name (empty: the template resource),
// the open dataset and the template resource name. Until the preview window exists, the
// preview describes itself at the user door as the form "TfrmPreviewFR": title, resource
// name as text, and as detail the dataset's field names and rows, one tab-separated line each.
void ShowReportPreview(const QString& title, const QString& templateFile, Dataset& dataset,
                       const QString& resourceName);
