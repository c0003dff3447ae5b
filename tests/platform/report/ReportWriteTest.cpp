#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/TextMeasure.h"
#include "support/HeapInUse.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QPageSize>
#include <QPainter>
#include <QDir>
#include <QPdfWriter>

#include <algorithm>

#include <signal.h>
#include <sys/resource.h>

namespace {

constexpr double mmPerInch = 25.4;

// The pages as text was drawn before glyphs were kept: each line laid out anew by drawText.
void writeWithDrawText(const PreparedReport& report, const QString& file)
{
    QPdfWriter writer(file);
    writer.setResolution(int(TextMeasure::dpi));
    writer.setPageSize(QPageSize(report.pageSizeMm(0), QPageSize::Millimeter));
    writer.setPageMargins({});
    QPainter painter(&writer);
    const double scale = TextMeasure::dpi / mmPerInch;
    for (int p = 0; p < report.pageCount(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const PreparedObject& o : report.page(p).objects) {
            if (!o.isText())
                continue;
            painter.setFont(TextMeasure::font(o.font));
            const int align = o.align == TextAlign::Right    ? Qt::AlignRight
                              : o.align == TextAlign::Center ? Qt::AlignHCenter
                                                             : Qt::AlignLeft;
            QRectF line(o.rect.left() + PreparedObject::paddingXMm, o.rect.top() + PreparedObject::paddingYMm,
                        o.rect.width() - 2 * PreparedObject::paddingXMm, o.lineHeightMm);
            for (const QString& text : o.lines) {
                painter.drawText(QRectF(line.topLeft() * scale, line.size() * scale),
                                 align | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
                line.translate(0, o.lineHeightMm);
            }
        }
    }
}

QString pageText(const QString& file, int page)
{
    const QString n = QString::number(page);
    return runTool("pdftotext", {"-f", n, "-l", n, "-layout", file, "-"});
}

// A list of several pages with "Seite n von N", written as it is laid out: every page names
// itself and the right total, and a PDF reader finds the same text, in the same places, as in
// the pages drawn line by line with drawText; every event can be searched for.
TEST(ReportWrite, PdfPagesNameTheirNumberAndTheTotalAndReadAsBefore)
{
    const auto t = TemplateLoader::fromResource("FR3_Zeitbuch", nullptr);
    ASSERT_TRUE(t);
    TempDir dir;
    const QString file = dir.file("liste.pdf");
    RowSource source(chronicleRows(150), chronicleGlobals());
    QString error;
    ASSERT_TRUE(ReportPdfWriter::write(*t, source, source.variables(), file, {"Chronik", {}, {}, "JWD Zeitbuch", {}},
                                       &error))
        << error.toStdString();

    RowSource again(chronicleRows(150), chronicleGlobals());
    const PreparedReport report = ReportEngine::prepare(*t, again, again.variables());
    const int total = report.pageCount();
    ASSERT_GE(total, 5);
    EXPECT_EQ(pdfInfo(file, "Pages"), QString::number(total));
    writeWithDrawText(report, dir.file("vorher.pdf"));
    for (int p = 1; p <= total; ++p) {
        SCOPED_TRACE(p);
        const QString text = pageText(file, p);
        EXPECT_TRUE(text.contains(QString("Seite %1 von %2").arg(p).arg(total)));
        EXPECT_EQ(text.count(" von "), 1);
        EXPECT_EQ(text, pageText(dir.file("vorher.pdf"), p));
    }
    const QString all = runTool("pdftotext", {file, "-"});
    for (const auto& row : chronicleRows(150))
        EXPECT_TRUE(all.contains(row.value("Zeitbuch.Ereignis"))) << row.value("Zeitbuch.Ereignis").toStdString();
}

QByteArray listTemplate(const QString& footer)
{
    return QString(R"(<report name="Lang">
<page width="100" height="50" left="5" right="5" top="5" bottom="5"/>
<pagefooter height="5"><text name="Fuss" x="0" y="0" width="90" height="5" size="7">%1</text></pagefooter>
<masterdata name="Zeitbuch" height="5"><text name="Zeile" x="0" y="0" width="90" height="5">[Zeile]</text></masterdata>
</report>)")
        .arg(footer)
        .toUtf8();
}

QList<RowSource::Row> lines(int count)
{
    QList<RowSource::Row> rows;
    for (int i = 0; i < count; ++i)
        rows.append({{"Zeile", QStringLiteral("Zeile %1").arg(i)}});
    return rows;
}

// A footer with letters beyond Latin-1 waits for the page count on pages kept packed, in memory
// or in a file, and reaches the PDF with every letter on every page.
TEST(ReportWrite, AFooterWithLettersBeyondLatin1ReachesThePdf)
{
    QString error;
    const auto t = TemplateLoader::fromBytes(listTemplate("Łódź Őrség Čapek, Seite [PAGE#] von [TOTALPAGES#]"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    TempDir dir;
    const QString spill = dir.file("spill");
    ASSERT_TRUE(QDir().mkpath(spill));
    for (const QString& folder : {QString(), spill}) {
        SCOPED_TRACE(folder.isEmpty() ? "pages in memory" : "pages in a file");
        const QString file = dir.file("fuss.pdf");
        RowSource source(lines(3 * 7));
        ASSERT_TRUE(ReportPdfWriter::write(*t, source, source.variables(), file, {"Liste", {}, {}, "JWD Zeitbuch", {}},
                                           &error, folder))
            << error.toStdString();
        ASSERT_EQ(pdfInfo(file, "Pages"), "3");
        for (int p = 1; p <= 3; ++p)
            EXPECT_TRUE(pageText(file, p).contains(QString("Łódź Őrség Čapek, Seite %1 von 3").arg(p)))
                << pageText(file, p).toStdString();
    }
}

// Takes the pages and notes what it saw: the footers, the most pages alive at once, the rows
// pulled when the first page came.
class PageLog : public PageSink {
public:
    explicit PageLog(const RowSource& rows, int refuseAt = 0) : rows_(rows), refuseAt_(refuseAt) {}

    bool addPage(const PreparedPage& page) override
    {
        if (footers.isEmpty())
            pullsAtFirstPage = rows_.pulls();
        mostLive = std::max(mostLive, PreparedPage::live());
        for (const PreparedObject& o : page.objects)
            if (o.name == "Fuss")
                footers.append(o.lines.join('\n'));
        return footers.size() != refuseAt_;
    }

    QStringList footers;
    int mostLive = 0;
    int pullsAtFirstPage = 0;

private:
    const RowSource& rows_;
    int refuseAt_;
};

// Over a list of 200 pages the engine holds no more than a page or two at any time, with the
// page count printed or not; without it each page is handed on before the next rows are read.
// A prepared report keeps its pages packed, none alive.
TEST(ReportWrite, PagesAreHandedOnAndNotKept)
{
    const struct {
        const char* footer;
        const char* expected;
        bool streamed;
    } cases[] = {
        {"Seite [PAGE#] von [TOTALPAGES#]", "Seite %1 von 200", false},
        {"Seite [PAGE#]", "Seite %1", true},
    };
    constexpr int rowsPerPage = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.footer);
        QString error;
        const auto t = TemplateLoader::fromBytes(listTemplate(c.footer), &error);
        ASSERT_TRUE(t) << error.toStdString();
        EXPECT_EQ(ReportEngine::printsPageCount(*t), !c.streamed);
        const int liveBefore = PreparedPage::live();
        RowSource source(lines(200 * rowsPerPage));
        PageLog log(source);
        ASSERT_TRUE(ReportEngine::write(*t, source, source.variables(), log));
        ASSERT_EQ(log.footers.size(), 200);
        for (int p = 0; p < 200; ++p)
            ASSERT_EQ(log.footers[p], QString(c.expected).arg(p + 1));
        EXPECT_LE(log.mostLive - liveBefore, 2);
        if (c.streamed) {
            EXPECT_LE(log.pullsAtFirstPage, rowsPerPage + 2);
        } else {
            EXPECT_EQ(log.pullsAtFirstPage, 200 * rowsPerPage + 1);
        }

        RowSource again(lines(200 * rowsPerPage));
        const PreparedReport report = ReportEngine::prepare(*t, again, again.variables());
        EXPECT_EQ(report.pageCount(), 200);
        EXPECT_EQ(PreparedPage::live(), liveBefore);
    }
}

// A page that cannot be taken (a full disk) ends the report: no further rows are read.
TEST(ReportWrite, ARefusedPageStopsTheReport)
{
    QString error;
    const auto t = TemplateLoader::fromBytes(listTemplate("Seite [PAGE#]"), &error);
    ASSERT_TRUE(t) << error.toStdString();
    RowSource source(lines(1000));
    PageLog log(source, 3);
    EXPECT_FALSE(ReportEngine::write(*t, source, source.variables(), log));
    EXPECT_EQ(log.footers.size(), 3);
    EXPECT_LT(source.pulls(), 30);
}

// Files written by this process may not grow beyond bytes (as on a full disk) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    sighandler_t oldSignal_ = nullptr;
};

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// The chronicle list and a temporary folder "spill" for its pages.
class SpilledList : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t);
        ASSERT_TRUE(QDir().mkpath(spill));
    }

    const std::optional<ReportTemplate> t = TemplateLoader::fromResource("FR3_Zeitbuch", nullptr);
    TempDir dir;
    const QString spill = dir.file("spill");
};

// A long list printing "Seite n von N" keeps its laid-out pages in a file in the given folder,
// not on the heap, and prints the same text as with the pages kept in memory; the preview's
// changes (a deleted page, a changed text) work on those pages as on pages in memory. No file
// stays behind.
TEST_F(SpilledList, PagesWaitingForTheCountLieInAFileAndPrintTheSame)
{
    const QList<RowSource::Row> rows = chronicleRows(6000);
    qint64 held[2] = {};
    for (int kept = 0; kept < 2; ++kept) {
        RowSource source(rows, chronicleGlobals());
        const qint64 before = heapInUse();
        const PreparedReport report = ReportEngine::prepare(*t, source, source.variables(), kept ? spill : QString());
        held[kept] = heapInUse() - before;
        ASSERT_GE(report.pageCount(), 200);
        EXPECT_EQ(report.errorText(), QString());
    }
    EXPECT_GT(held[0], 200 * 4096);   // the measure sees pages held
    EXPECT_LT(held[1], held[0] / 10); // only their places

    QString pdf[2];
    for (int kept = 0; kept < 2; ++kept) {
        RowSource source(rows, chronicleGlobals());
        pdf[kept] = dir.file(QString("liste%1.pdf").arg(kept));
        QString error;
        ASSERT_TRUE(ReportPdfWriter::write(*t, source, source.variables(), pdf[kept], {"Chronik", {}, {}, "JWD Zeitbuch", {}},
                                           &error, kept ? spill : QString()))
            << error.toStdString();
    }
    EXPECT_EQ(entries(spill), QStringList());
    EXPECT_EQ(runTool("pdftotext", {"-layout", pdf[1], "-"}), runTool("pdftotext", {"-layout", pdf[0], "-"}));

    PreparedReport changed[2];
    for (int kept = 0; kept < 2; ++kept) {
        RowSource source(chronicleRows(90), chronicleGlobals());
        changed[kept] = ReportEngine::prepare(*t, source, source.variables(), kept ? spill : QString());
        ASSERT_GE(changed[kept].pageCount(), 3);
        ASSERT_TRUE(changed[kept].deletePage(1));
        const PreparedPage second = changed[kept].page(1);
        const auto& objects = second.objects;
        const auto text = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.isText(); });
        ASSERT_NE(text, objects.end());
        ASSERT_TRUE(changed[kept].setObjectText(1, int(text - objects.begin()), "Geändert"));
        QString error;
        ASSERT_TRUE(ReportPdfWriter::write(changed[kept], dir.file(QString("vorschau%1.pdf").arg(kept)), "T", "C", &error))
            << error.toStdString();
    }
    EXPECT_EQ(runTool("pdftotext", {"-layout", dir.file("vorschau1.pdf"), "-"}),
              runTool("pdftotext", {"-layout", dir.file("vorschau0.pdf"), "-"}));
}

// Pages that cannot be kept (a full disk) end the report with a German message: the PDF file is
// not written, and the preview's report says so; no temporary file stays behind.
TEST_F(SpilledList, PagesThatCannotBeKeptAreReported)
{
    const QList<RowSource::Row> rows = chronicleRows(2000);
    {
        const FileSizeLimit full(64 * 1024);
        RowSource source(rows, chronicleGlobals());
        QString error;
        EXPECT_FALSE(ReportPdfWriter::write(*t, source, source.variables(), dir.file("liste.pdf"),
                                            {"Chronik", {}, {}, "JWD Zeitbuch", {}}, &error, spill));
        EXPECT_TRUE(error.startsWith("Die PDF-Datei „")) << error.toStdString();
        EXPECT_TRUE(error.contains("Die Seiten des Berichts konnten nicht in die temporäre Datei")) << error.toStdString();
        EXPECT_LT(source.pulls(), int(rows.size()));

        RowSource again(rows, chronicleGlobals());
        PreparedReport report = ReportEngine::prepare(*t, again, again.variables(), spill);
        EXPECT_TRUE(report.errorText().startsWith("Die Seiten des Berichts")) << report.errorText().toStdString();
        EXPECT_FALSE(report.appendPage(PreparedPage(QSizeF(210, 297), 1)));
    }
    EXPECT_EQ(entries(dir.path()), QStringList());
    EXPECT_EQ(entries(spill), QStringList());

    RowSource source(rows, chronicleGlobals());
    const PreparedReport missing = ReportEngine::prepare(*t, source, source.variables(), dir.file("fehlt"));
    EXPECT_TRUE(missing.errorText().startsWith("Im temporären Ordner „")) << missing.errorText().toStdString();
    EXPECT_EQ(missing.pageCount(), 0);
}

} // namespace
