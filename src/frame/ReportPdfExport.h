#pragma once

#include <QString>

#include "platform/report/PdfDocumentInfo.h"

class PreparedReport;
class QWidget;

// Asks where to save the prepared pages as a PDF file (presetName in the documents folder),
// writes it and opens it with the desktop's PDF viewer, saying so when there is none. False
// when the file could not be written (reported); true also when the user chose no file.
bool ExportReportPdf(QWidget* parent, const PreparedReport& report, const QString& presetName, const QString& title);
// The same with the whole document information; an empty creator is the program name.
bool ExportReportPdf(QWidget* parent, const PreparedReport& report, const QString& presetName, PdfDocumentInfo info);
