#pragma once

#include "platform/report/PdfDocumentInfo.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"

#include <QString>

// Writes pages into a PDF file: text as text with the fonts embedded, the document
// information set. The file is written beside the target under a temporary name and
// renamed when complete, so a failed export leaves no half file.
class ReportPdfWriter {
public:
    static bool write(const PreparedReport& report, const QString& fileName, const QString& title,
                      const QString& creator, QString* error);
    static bool write(const PreparedReport& report, const QString& fileName, const PdfDocumentInfo& info,
                      QString* error);
    // Lays the template out over the rows straight into the file; no more pages are kept
    // than the page count needs, and those in a file in spillFolder unless it is empty
    // (see ReportEngine::write).
    static bool write(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
                      const QString& fileName, const PdfDocumentInfo& info, QString* error,
                      const QString& spillFolder = {});
};
