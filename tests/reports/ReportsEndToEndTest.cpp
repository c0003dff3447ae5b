/*
 * Drives each report of ReportCatalogue through PrintFormular with queued answers and checks the
 * PDF that comes out. Each pass clears the prompts and launches, queues the dialog answers in the
 * order they are asked for, prints, and then reads the file's text and page count. The remark
 * written into Konzert before the loop shows which reports print the remark.
 */
#include "PrintFixture.h"

#include "platform/dataset/Query.h"
#include "reports/FormularPrint.h"
#include "reports/ReportCatalogue.h"

#include <QFile>

namespace {

using ReportsEndToEnd = PrintFixture;

// Every report of the print dialog, from its selection through the preview into a PDF file:
// title, owner, program, every event, the description under the lists that print it, the
// page numbers. ZB_KEEP_REPORT_PDF names a folder that keeps the files for a look.
TEST_F(ReportsEndToEnd, EveryReportToPdf)
{
    QXZeitbuchObj->Bezeichnung = QStringLiteral("Chronik der Musterschule");
    QXZeitbuchObj->BNName1 = QStringLiteral("Grundschule Am Deich");
    QXProgObj->PName = QStringLiteral("JWD Zeitbuch");
    QXProgObj->PVersion = QStringLiteral("1.0");
    Query q(dmData->QYPrint.database());
    q.addSql(QStringLiteral("UPDATE zeitbuch SET Bemerkung='Mit allen Chören der Schule' WHERE Ereignis='Konzert'"));
    q.execSql();

    // Prompts and launches are cleared for each report, so answers and opened files from one
    // report cannot count for the next.
    for (const ReportCatalogue::Report& report : ReportCatalogue::reports()) {
        SCOPED_TRACE(report.name.toStdString());
        UserDoor::clear();
        launches.clear();
        const bool terminplan = report.procedure == ReportCatalogue::Procedure::Terminplan;
        const QString file = temp.path() + report.resource + QStringLiteral(".pdf");
        // Terminplan takes a form map that ticks cbBemerkung and then a title; every other report
        // takes a plain true. All reports then take "PDF" and the file name, in that order.
        UserDoor::queueAnswer(terminplan ? QVariant(QVariantMap{{"cbBemerkung", true}}) : QVariant(true));
        if (terminplan)
            UserDoor::queueAnswer(QStringLiteral("Termine der Musterschule"));
        UserDoor::queueAnswer(QStringLiteral("PDF"));
        UserDoor::queueAnswer(file);
        PrintFormular(report.name, true);
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(launches.opened(), QStringList{file});
        // After printing, the print query must be closed again.
        EXPECT_FALSE(dmData->QYPrint.isActive());
        if (const QString keep = qEnvironmentVariable("ZB_KEEP_REPORT_PDF"); !keep.isEmpty())
            QFile::copy(file, keep + "/" + report.resource + ".pdf");

        const QString text = pdfText(file);
        EXPECT_TRUE(text.contains(terminplan ? "Termine der Musterschule" : "Chronik der Musterschule"));
        EXPECT_TRUE(text.contains("Grundschule Am Deich"));
        EXPECT_TRUE(text.contains("JWD Zeitbuch 1.0"));
        EXPECT_TRUE(text.contains("15.03.2024"));
        for (const char* event : {"Elternabend", "Sportfest", "Konzert", "Lesung", "Nachtwanderung", "Osterfeier"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(event))) << event;
        // Reports whose resource ends in "Kategorien" or "Orte" must leave the remark out; all
        // others must print it.
        const bool childBand = !report.resource.endsWith("Kategorien") && !report.resource.endsWith("Orte");
        EXPECT_EQ(text.contains("Mit allen Chören der Schule"), childBand);
        const int pages = pdfPages(file);
        EXPECT_GE(pages, 1);
        // The footer must carry the total page count that pdfPages reads from the same file.
        EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von %1").arg(pages))) << text.toStdString();
    }
}

} // namespace
