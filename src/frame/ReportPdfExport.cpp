/*
 * Saves a prepared report as a PDF at a place the user picks, then opens it. The title-only
 * overload puts the title into a PdfDocumentInfo with the other four fields empty and forwards to
 * the full overload. The full overload fills in the creator, asks for the file, writes it and
 * opens it, in that order.
 */
#include "frame/ReportPdfExport.h"

#include "frame/QXProg.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/system/ShellOpen.h"
#include "platform/system/SpecialFolders.h"
#include "platform/widgets/Ask.h"

bool ExportReportPdf(QWidget* parent, const PreparedReport& report, const QString& presetName, const QString& title)
{
    return ExportReportPdf(parent, report, presetName, PdfDocumentInfo{title, {}, {}, {}, {}});
}

bool ExportReportPdf(QWidget* parent, const PreparedReport& report, const QString& presetName, PdfDocumentInfo info)
{
    // The creator falls back to the program name only when the program object exists; otherwise it
    // stays empty.
    if (info.creator.isEmpty() && QXProgObj)
        info.creator = QXProgObj->PName;
    const QString file = Ask::saveFileName(parent, QStringLiteral("PDF-Datei speichern unter..."),
                                           SpecialFolders::path(SpecialFolders::Folder::Documents) + presetName,
                                           QStringLiteral("PDF-Datei (*.pdf)"));
    // A cancelled file dialog counts as success, so callers show no error for it.
    if (file.isEmpty())
        return true;
    QString error;
    if (!ReportPdfWriter::write(report, file, info, &error)) {
        Ask::error(parent, QString(), error);
        return false;
    }
    // The file is already written when no viewer can be started, so this is only a warning and the
    // result stays true.
    if (!ShellOpen::openFile(file))
        Ask::warning(parent, QString(),
                     QStringLiteral("Die PDF-Datei wurde gespeichert:\n") + file +
                         QStringLiteral("\n\nEin Programm zum Anzeigen von PDF-Dateien wurde nicht gefunden."));
    return true;
}
