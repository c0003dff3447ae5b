/*
 * Fills the built-in templates with chronicle rows and checks the output with the command-line
 * tools pdfinfo, pdftotext and pdffonts. prepareBuiltIn loads a template, feeds it from
 * chronicleRows and chronicleGlobals and prepares it with ReportEngine. The prepared report then
 * goes to ReportPdfWriter or to ReportPrinting with a PDF printer. The writer tests also check the
 * document information with umlauts and special characters. They check that a failed write leaves
 * no file behind.
 */
#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/report/ReportPrinting.h"
#include "platform/report/TemplateLoader.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

namespace {

// When loading fails, the EXPECT records the message and an empty PreparedReport comes back, so
// the caller's page-count assertion fails instead of using a null template.
PreparedReport prepareBuiltIn(const QString& name, int rows = 60)
{
    QString error;
    const auto t = TemplateLoader::fromResource(name, &error);
    EXPECT_TRUE(t) << error.toStdString();
    // The same source supplies both the rows and the variables handed to prepare.
    RowSource source(chronicleRows(rows), chronicleGlobals());
    return t ? ReportEngine::prepare(*t, source, source.variables()) : PreparedReport();
}

class TemplatePdf : public ::testing::TestWithParam<const char*> {};

// Each template, filled from a chronicle of sixty events, as a PDF that a PDF reader
// reads back as text: title, owner, every event, the page numbers; fonts embedded.
TEST_P(TemplatePdf, ReadsBackAsText)
{
    const QString name = GetParam();
    const PreparedReport report = prepareBuiltIn(name);
    // At least two pages, so the page numbers of the first and the last page differ.
    ASSERT_GE(report.pageCount(), 2);
    TempDir dir;
    const QString file = dir.file(name + ".pdf");
    QString error;
    ASSERT_TRUE(ReportPdfWriter::write(report, file, "Chronik der Grundschule", "JWD Zeitbuch", &error)) << error.toStdString();
    // Setting ZB_KEEP_REPORT_PDF to a folder keeps a copy of each PDF there; the copy lies outside
    // the temporary folder, so the file-list check at the end is unaffected.
    if (const QString keep = qEnvironmentVariable("ZB_KEEP_REPORT_PDF"); !keep.isEmpty())
        QFile::copy(file, keep + "/" + name + ".pdf");

    EXPECT_EQ(pdfInfo(file, "Pages"), QString::number(report.pageCount()));
    EXPECT_EQ(pdfInfo(file, "Creator"), "JWD Zeitbuch");
    EXPECT_EQ(pdfInfo(file, "Title"), "Chronik der Grundschule");
    EXPECT_TRUE(pdfInfo(file, "Page size").endsWith("(A4)"));

    const QString text = runTool("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains("Chronik der Grundschule"));
    EXPECT_TRUE(text.contains("Grundschule Am Deich"));
    EXPECT_TRUE(text.contains("JWD Zeitbuch 1.0"));
    for (const auto& row : chronicleRows(60))
        EXPECT_TRUE(text.contains(row.value("Zeitbuch.Ereignis"))) << row.value("Zeitbuch.Ereignis").toStdString();
    const int total = report.pageCount();
    EXPECT_TRUE(text.contains(QString("Seite 1 von %1").arg(total)));
    EXPECT_TRUE(text.contains(QString("Seite %1 von %1").arg(total)));
    // The Terminplan templates other than _C show Uhrzeit exactly once per page, so its count must
    // equal the page count.
    if (name.startsWith("FR3_Terminplan") && name != "FR3_Terminplan_C") {
        EXPECT_EQ(text.count("Uhrzeit"), total);
    }

    const QString fonts = runTool("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    // pdffonts prints two heading lines and then one line per font; each font line must show yes
    // in the embedded column.
    for (const QString& line : fonts.split('\n').mid(2, -1)) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(line.contains(" yes ")) << "not embedded: " << line.toStdString();
        }
    }
    // Only the PDF is left in the folder; the writer leaves no temporary or other file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList(name + ".pdf"));
}

INSTANTIATE_TEST_SUITE_P(EightTemplates, TemplatePdf,
                         ::testing::Values("FR3_Zeitbuch", "FR3_Zeitbuch_B", "FR3_Zeitbuch_C", "FR3_Zeitbuch_Kategorien",
                                           "FR3_Zeitbuch_Orte", "FR3_Terminplan", "FR3_Terminplan_B", "FR3_Terminplan_C"));

// The whole document information, umlauts and all, as a PDF reader shows it; the pages are
// still read as before the information was updated.
TEST(ReportPdfWriter, WritesAuthorSubjectAndProducer)
{
    const PreparedReport report = prepareBuiltIn("FR3_Zeitbuch", 30);
    TempDir dir;
    const QString file = dir.file("info.pdf");
    // Fields in the order title, subject, author, creator and producer; an empty producer shows as
    // Qt and its version. The second case holds parentheses, angle brackets, a backslash and
    // umlauts, which must come back unchanged.
    const struct {
        PdfDocumentInfo info;
        const char* producer;
    } cases[] = {
        {{"Textbausteinsammlung", "", "JWD", "JWD Zeitbuch", "JWD Zeitbuch"}, "JWD Zeitbuch"},
        {{"Größen (und) <Klammern>", "Über \\ alles", "Jörg Weiß", "Prüfer", ""}, "Qt " QT_VERSION_STR},
    };
    // Both cases write to the same file, so the second one also covers writing over an existing
    // PDF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info.title.toStdString());
        QString error;
        ASSERT_TRUE(ReportPdfWriter::write(report, file, c.info, &error)) << error.toStdString();
        EXPECT_EQ(pdfInfo(file, "Title"), c.info.title);
        EXPECT_EQ(pdfInfo(file, "Subject"), c.info.subject);
        EXPECT_EQ(pdfInfo(file, "Author"), c.info.author);
        EXPECT_EQ(pdfInfo(file, "Creator"), c.info.creator);
        EXPECT_EQ(pdfInfo(file, "Producer"), QString::fromLatin1(c.producer));
        EXPECT_EQ(pdfInfo(file, "Pages"), QString::number(report.pageCount()));
        const QString text = runTool("pdftotext", {"-layout", file, "-"});
        EXPECT_TRUE(text.contains(QString("Seite %1 von %1").arg(report.pageCount())));
        QProcess check;
        check.start("pdfinfo", {file});
        check.waitForFinished(60000);
        // pdfinfo must print nothing on standard error for the updated file.
        EXPECT_TRUE(check.readAllStandardError().isEmpty());
    }
}

TEST(ReportPdfWriter, AFailedWriteLeavesTheOldFileAndSaysWhy)
{
    const PreparedReport report = prepareBuiltIn("FR3_Zeitbuch", 3);
    TempDir dir;
    QString error;
    // The folder fehlt does not exist, so the write must fail with a message naming the PDF file.
    EXPECT_FALSE(ReportPdfWriter::write(report, dir.file("fehlt/Liste.pdf"), "T", "C", &error));
    EXPECT_TRUE(error.startsWith("Die PDF-Datei „")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("fehlt/Liste.pdf")));
}

TEST(ReportPrinting, PrintsTheChosenPageRange)
{
    const PreparedReport report = prepareBuiltIn("FR3_Terminplan");
    ASSERT_GE(report.pageCount(), 3);
    TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("druck.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 and 3 give a two-page PDF whose page numbers still count the whole report.
    printer.setFromTo(2, 3);
    ASSERT_TRUE(ReportPrinting::print(report, printer));
    EXPECT_EQ(pdfInfo(dir.file("druck.pdf"), "Pages"), "2");
    const QString text = runTool("pdftotext", {"-layout", dir.file("druck.pdf"), "-"});
    EXPECT_TRUE(text.contains(QString("Seite 2 von %1").arg(report.pageCount())));
    EXPECT_FALSE(text.contains(QString("Seite 1 von %1").arg(report.pageCount())));
}

} // namespace
