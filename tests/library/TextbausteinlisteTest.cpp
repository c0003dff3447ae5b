/*
 * Prints the module list of collection 3 through the "Textbausteinliste" template into a PDF and
 * checks the PDF's text. printTo runs a query over the module table and hands it to the report
 * engine as rows. It answers the template's variables from the query's current row and from fixed
 * values. The PDF is then read back with pdfInfo and pdftotext. This checks that every selected
 * module appears, that modules of another collection stay out, and that each page has its own
 * header, column title and page number.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "frame/DatasetRows.h"
#include "frame/StoreFixture.h"
#include "library/TQXTextbausteine.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPdfWriter.h"
#include "platform/report/TemplateLoader.h"
#include "support/PdfTools.h"

// The library's resources live in its static library.
static void initLibraryResources()
{
    // The macro cannot be used inside a namespace, so it is called from this function at file
    // scope.
    Q_INIT_RESOURCE(library_data);
}

namespace {

// One row to insert. An empty format means plain text. A rating of 0 prints as blank.
struct Module {
    QString kz;
    QString text;
    QString format;
    QString bereich;
    int wertung = 0;
};

// The module list of one collection filled into the list print's template: the rows from a
// query of the module table, the variables answered as the print preview does.
class TextbausteinlisteTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        initLibraryResources();
        QXTextbausteineInitialization();
        ASSERT_TRUE(QXTextbausteineObj->Setup());
    }
    void TearDown() override
    {
        QXTextbausteineFinalization();
        StoreFixture::TearDown();
    }

    // The given pos is stored as a float Pos, and the list's sort puts it last.
    void insert(int sammlung, const Module& m, int pos)
    {
        Query query(&database);
        query.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, KZ, Text, Format, Fachbereich, "
                                    "Wertung, Pos) VALUES (:S, 0, :KZ, :T, :F, :B, :W, :P)"));
        query.paramByName(QStringLiteral("S")).setAsInteger(sammlung);
        query.paramByName(QStringLiteral("KZ")).setAsString(m.kz);
        query.paramByName(QStringLiteral("T")).setAsString(m.text);
        query.paramByName(QStringLiteral("F")).setAsString(m.format);
        query.paramByName(QStringLiteral("B")).setAsString(m.bereich);
        query.paramByName(QStringLiteral("W")).setAsInteger(m.wertung);
        query.paramByName(QStringLiteral("P")).setAsFloat(pos);
        query.execSql();
    }

    // Prints collection 3 (area bereich, or all when empty) to a PDF; its page count.
    int printTo(const QString& file, const QString& bereich)
    {
        // Sorted by area, then code, then Pos. Filtering by area happens only when one is given.
        Query query(&database);
        QString sql = QStringLiteral("SELECT * FROM Textbausteine WHERE SammlungID=:ASammlung");
        if (!bereich.isEmpty())
            sql += QStringLiteral(" AND Fachbereich = :AFachbereich");
        query.setSql(sql + QStringLiteral(" ORDER BY Fachbereich,KZ,\"Pos\""));
        query.paramByName(QStringLiteral("ASammlung")).setAsInteger(3);
        if (!bereich.isEmpty())
            query.paramByName(QStringLiteral("AFachbereich")).setAsString(bereich);
        query.open();
        // Answers template variables at the time the engine asks. TB.* names read the query's
        // current row.
        const ReportVariables variables = [&](const QString& name) -> QString {
            // Everything after the first dot, so "TB.Text" gives "Text".
            const QString part = name.section(QLatin1Char('.'), 1);
            if (name.section(QLatin1Char('.'), 0, 0) == QLatin1String("TB")) {
                if (part == QLatin1String("ABereich"))
                    return bereich;
                if (part == QLatin1String("Text")) {
                    const QString format = query.fieldByName(QStringLiteral("Format")).asString();
                    // An RTF module prints as "[Textblock] " plus its code instead of its text.
                    // For K07 that is "[Textblock] K07".
                    return format == QLatin1String("RTF") ? QStringLiteral("[Textblock] ") + query.fieldByName("KZ").asString()
                                                          : query.fieldByName(QStringLiteral("Text")).asString();
                }
                if (part == QLatin1String("Bereich"))
                    return query.fieldByName(QStringLiteral("Fachbereich")).asString();
                if (part == QLatin1String("Wertung")) {
                    const int w = query.fieldByName(QStringLiteral("Wertung")).asInteger();
                    // A rating of 0 or less prints as an empty cell.
                    return w > 0 ? QString::number(w) : QString();
                }
                // Any other TB.* name is taken as a column name of the row.
                return query.fieldByName(part).asString();
            }
            if (name == QLatin1String("PName"))
                return QXProgObj->PName;
            if (name == QLatin1String("TBGruppenbezeichnung"))
                return QStringLiteral("Fach");
            if (name == QLatin1String("TBBausteinsammlung"))
                return QStringLiteral("3");
            return QString();
        };
        QString error;
        const auto report = TemplateLoader::fromResource(QStringLiteral("Textbausteinliste"), &error);
        EXPECT_TRUE(report) << error.toStdString();
        // With no template the result is 0 pages, which makes the test's ASSERT_GE stop the case.
        if (!report)
            return 0;
        DatasetRows rows(&query);
        const PreparedReport prepared = ReportEngine::prepare(*report, rows, variables);
        const PdfDocumentInfo info{QStringLiteral("Textbausteinsammlung"), QString(), QStringLiteral("JWD"),
                                   QXProgObj->PName, QXProgObj->PName};
        EXPECT_TRUE(ReportPdfWriter::write(prepared, file, info, &error)) << error.toStdString();
        // The page count lets the test expect one header, one column title and one page number per
        // page.
        return prepared.pageCount();
    }
};

QList<Module> modules()
{
    QList<Module> list;
    // Seventy modules, K00 to K69. Those with i % 5 == 2 (K02, K07, K12, …) get a longer text.
    // K00–K39 are "Deutsch" and K40–K69 are "Sport". The rating runs 0–9 as i % 10, and K07 alone
    // is RTF.
    for (int i = 0; i < 70; ++i) {
        Module m;
        m.kz = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        m.text = QStringLiteral("Text %1 nimmt aktiv am Unterricht teil.").arg(i, 2, 10, QLatin1Char('0'));
        if (i % 5 == 2)
            m.text += QStringLiteral(" Sie arbeitet sorgfältig, hilft anderen gern und trägt mit eigenen Ideen zum "
                                     "Gelingen der Gruppenarbeit bei; ihre Hefte sind vollständig und sauber geführt.");
        m.bereich = i < 40 ? QStringLiteral("Deutsch") : QStringLiteral("Sport");
        m.wertung = i % 10;
        m.format = i == 7 ? QStringLiteral("RTF") : QString();
        list.append(m);
    }
    return list;
}

TEST_F(TextbausteinlisteTest, PrintsEveryModuleOfTheCollectionWithHeaderAndPageOnEveryPage)
{
    const QList<Module> list = modules();
    for (int i = 0; i < list.size(); ++i)
        insert(3, list.at(i), i);
    // A module of collection 4, which must not appear in the list of collection 3.
    insert(4, {QStringLiteral("FREMD"), QStringLiteral("aus einer anderen Sammlung"), QString(), QString(), 0}, 0);

    const struct {
        const char* bereich;
        int first;
        int last; // the modules listed
    } cases[] = {{"", 0, 70}, {"Sport", 40, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bereich);
        const QString file = temp.path() + "liste.pdf";
        const int pages = printTo(file, QString::fromLatin1(c.bereich));
        // Setting the environment variable keeps a copy of each PDF for inspection.
        if (const QString keep = qEnvironmentVariable("ZB_KEEP_REPORT_PDF"); !keep.isEmpty())
            QFile::copy(file, keep + "/Textbausteinliste-" + QString::fromLatin1(c.bereich) + ".pdf");
        ASSERT_GE(pages, 1);
        EXPECT_EQ(pdfInfo(file, "Author"), "JWD");
        EXPECT_EQ(pdfInfo(file, "Title"), "Textbausteinsammlung");
        EXPECT_EQ(pdfInfo(file, "Creator"), QXProgObj->PName);
        EXPECT_EQ(pdfInfo(file, "Page size").endsWith("(A4)"), true);
        const QString text = runTool("pdftotext", {"-layout", file, "-"});
        for (int i = c.first; i < c.last; ++i) {
            const Module& m = list.at(i);
            if (m.format == QLatin1String("RTF")) {
                EXPECT_TRUE(text.contains("[Textblock] " + m.kz));
                // K07's own text, beginning "Text 07 ", must not be printed in place of its
                // marker.
                EXPECT_FALSE(text.contains(m.text.left(8)));
            } else {
                // The code, one or more spaces, then the first 30 characters of the text, as
                // -layout places them in the same line.
                EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1 +%2").arg(m.kz, m.text.left(30)))))
                    << m.kz.toStdString();
            }
        }
        EXPECT_FALSE(text.contains("FREMD"));
        EXPECT_EQ(text.count("Kürzel"), pages);
        EXPECT_EQ(text.count("Bausteinsammlung Nr. 3"), pages);
        for (int p = 1; p <= pages; ++p)
            EXPECT_TRUE(text.contains(QStringLiteral("Seite %1\n").arg(p))) << p;
        // The page header names the area; for all areas nothing follows "Textbausteine".
        const QString title = QStringLiteral("^\\f?Textbausteine +%1 +%2$").arg(QString::fromLatin1(c.bereich), QXProgObj->PName);
        EXPECT_EQ(text.count(QRegularExpression(title, QRegularExpression::MultilineOption)), pages);
        // All 70 modules need at least two pages. The 30 "Sport" modules need at least one.
        EXPECT_GE(pages, c.last - c.first > 40 ? 2 : 1);
    }
}

} // namespace
