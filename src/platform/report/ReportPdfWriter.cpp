/*
 * Exports reports to PDF, either from pages already prepared or by laying a template out over data
 * rows on the fly. Each public overload wraps its page source in a callback and hands it to
 * writeFile. writeFile opens an AtomicFile and routes the output through PdfInfoUpdate into a
 * QPdfWriter set to 1200 dpi, zero margins and one page size for the whole file. It then lets the
 * callback feed pages to a PdfPages sink, which paints each one through ReportPainter. The file is
 * committed only after painting has ended and the document information is finished; every failure
 * returns false through fail.
 */
#include "platform/report/ReportPdfWriter.h"

#include "platform/report/PdfInfoUpdate.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPainter.h"
#include "platform/system/AtomicFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

namespace {

// At 1200 dpi a millimetre spans 1200 / 25.4 ≈ 47.24 device units, which is the scale passed to
// ReportPainter for every page.
constexpr int resolutionDpi = 1200;

// Writes the message only when the caller passed a target, and puts a non-empty reason on a second
// line. It always returns false, so callers can return its result directly.
bool fail(QString* error, const QString& fileName, const QString& reason)
{
    if (error)
        *error = QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden.%2")
                     .arg(fileName, reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
    return false;
}

// Draws each page it is handed as the next page of the PDF and forgets it.
class PdfPages : public PageSink {
public:
    PdfPages(QPdfWriter& writer, QPainter& painter) : writer_(writer), painter_(painter) {}

    bool addPage(const PreparedPage& page) override
    {
        // The writer starts with one page already open, so only the second and later calls ask for
        // a new one. For example, the third call sees pages_ == 2 and calls newPage first.
        if (pages_++ > 0 && !writer_.newPage())
            return false;
        // No origin is passed, so the page's top left lies at the device origin; with zero margins
        // that is the paper corner.
        ReportPainter::paintPage(painter_, page, resolutionDpi / 25.4);
        return true;
    }

private:
    QPdfWriter& writer_;
    QPainter& painter_;
    int pages_ = 0;
};

// Opens the file and the PDF writer for pages of sizeMm, lets draw hand them the pages and
// completes the file. draw may name why it failed in reason.
bool writeFile(const QString& fileName, const PdfDocumentInfo& info, const QSizeF& sizeMm,
               const std::function<bool(PageSink&, QString& reason)>& draw, QString* error)
{
    AtomicFile file(fileName);
    if (!file.open())
        return fail(error, fileName, file.errorString());
    PdfInfoUpdate output(file.device());
    {
        // The writer and painter live in this inner block, so both are gone before output.finish
        // is called.
        QPdfWriter writer(&output);
        writer.setResolution(resolutionDpi);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        writer.setPageSize(QPageSize(sizeMm, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        // A painter that cannot begin gives no reason, so the message names only the file.
        if (!painter.begin(&writer))
            return fail(error, fileName, {});
        PdfPages pages(writer, painter);
        QString reason;
        // A successful draw still fails if the painter cannot end. reason stays empty unless draw
        // filled it in.
        if (!draw(pages, reason) || !painter.end())
            return fail(error, fileName, reason);
    }
    if (!output.finish(info))
        return fail(error, fileName, file.errorString());
    // Every earlier return skips commit, so the target file is never replaced by a partial export.
    if (!file.commit())
        return fail(error, fileName, file.errorString());
    return true;
}

} // namespace

bool ReportPdfWriter::write(const PreparedReport& report, const QString& fileName, const QString& title,
                            const QString& creator, QString* error)
{
    // Only the title and the creator are set; the other three fields stay default-constructed.
    return write(report, fileName, PdfDocumentInfo{title, {}, {}, creator, {}}, error);
}

bool ReportPdfWriter::write(const PreparedReport& report, const QString& fileName, const PdfDocumentInfo& info,
                            QString* error)
{
    // An empty report gets an A4 portrait page size and writes no page at all. Otherwise every PDF
    // page takes the first page's size.
    const QSizeF size = report.pageCount() > 0 ? report.pageSizeMm(0) : QSizeF(210, 297);
    return writeFile(fileName, info, size, [&report](PageSink& pages, QString& reason) {
        for (int i = 0; i < report.pageCount(); ++i)
            if (!pages.addPage(report.page(i)) || !report.errorText().isEmpty()) {
                reason = report.errorText();
                return false;
            }
        return true;
    }, error);
}

bool ReportPdfWriter::write(const ReportTemplate& report, ReportDataSource& rows, const ReportVariables& variables,
                            const QString& fileName, const PdfDocumentInfo& info, QString* error,
                            const QString& spillFolder)
{
    const QSizeF size(report.pageWidthMm, report.pageHeightMm);
    return writeFile(fileName, info, size, [&](PageSink& pages, QString& reason) {
        // The engine hands pages to the sink as it lays them out and fills reason itself.
        return ReportEngine::write(report, rows, variables, pages, spillFolder, &reason);
    }, error);
}
