#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>

// Writes prepared pages into a PDF file: text as text with the fonts embedded, the
// title and creator set. The file is written beside the target under a temporary name
// and renamed when complete, so a failed export leaves no half file.
class ReportPdfWriter {
public:
    static bool write(const PreparedReport& report, const QString& fileName, const QString& title,
                      const QString& creator, QString* error);
};
