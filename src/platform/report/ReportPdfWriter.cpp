#include "platform/report/ReportPdfWriter.h"

#include "platform/report/PdfInfoUpdate.h"
#include "platform/report/ReportPainter.h"
#include "platform/system/AtomicFile.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int resolutionDpi = 1200;

bool fail(QString* error, const QString& fileName, const QString& reason)
{
    if (error)
        *error = QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden.%2")
                     .arg(fileName, reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
    return false;
}

} // namespace

bool ReportPdfWriter::write(const PreparedReport& report, const QString& fileName, const QString& title,
                            const QString& creator, QString* error)
{
    return write(report, fileName, PdfDocumentInfo{title, {}, {}, creator, {}}, error);
}

bool ReportPdfWriter::write(const PreparedReport& report, const QString& fileName, const PdfDocumentInfo& info,
                            QString* error)
{
    AtomicFile file(fileName);
    if (!file.open())
        return fail(error, fileName, file.errorString());
    PdfInfoUpdate output(file.device());
    {
        QPdfWriter writer(&output);
        writer.setResolution(resolutionDpi);
        writer.setTitle(info.title);
        writer.setCreator(info.creator);
        const QSizeF size = report.pageCount() > 0 ? report.page(0).sizeMm : QSizeF(210, 297);
        writer.setPageSize(QPageSize(size, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(error, fileName, {});
        const double pxPerMm = resolutionDpi / 25.4;
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0 && !writer.newPage())
                return fail(error, fileName, {});
            ReportPainter::paintPage(painter, report.page(i), pxPerMm);
        }
        if (!painter.end())
            return fail(error, fileName, {});
    }
    if (!output.finish(info))
        return fail(error, fileName, file.errorString());
    if (!file.commit())
        return fail(error, fileName, file.errorString());
    return true;
}
