#pragma once

#include "platform/report/PdfDocumentInfo.h"
#include "platform/report/PreparedReport.h"

#include <QString>

// Writes prepared pages into a PDF file: text as text with the fonts embedded, the
// document information set. The file is written beside the target under a temporary name
// and renamed when complete, so a failed export leaves no half file.
class ReportPdfWriter {
public:
    static bool write(const PreparedReport& report, const QString& fileName, const QString& title,
                      const QString& creator, QString* error);
    static bool write(const PreparedReport& report, const QString& fileName, const PdfDocumentInfo& info,
                      QString* error);
};
