#include "ReportFixture.h"

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportPdfWriter.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A small page: 100 x 60 mm; body from 11 to 51 mm under a 6 mm page header and above a
// 4 mm page footer. The column header takes 5 mm, the column footer 1 mm, so the data of a
// column runs from 16 to 50 mm.
constexpr double bodyTop = 11.0;
constexpr double dataTop = 16.0;
constexpr double dataBottom = 50.0;

QByteArray listTemplate(int columns)
{
    const QByteArray cols = columns == 2 ? "<columns count=\"2\" width=\"44\" positions=\"0 46\"/>"
                                         : "<columns count=\"1\" width=\"90\" positions=\"0\"/>";
    const QString w = columns == 2 ? "44" : "90";
    return QString(R"(<report name="Liste">
<page width="100" height="60" left="5" right="5" top="5" bottom="5"/>%1
<pageheader height="6"><text name="Titel" x="0" y="0" width="90" height="5">Liste</text></pageheader>
<pagefooter height="4"><text name="Fuss" x="0" y="0" width="90" height="4" size="7">Seite [PAGE#]</text></pagefooter>
<columnheader height="5">
  <text name="Spaltenkopf" x="0" y="0" width="%2" height="4.5" bold="true" fill="#000000" color="#ffffff" frame="all">Kürzel und Text</text>
  <line name="KopfLinie" x="0" y="4.5" width="%2" height="0" linewidth="0.5"/>
</columnheader>
<masterdata name="Zeilen" height="5">
  <text name="Zeile" x="2" y="0" width="30" height="5" stretch="true" stretchtoband="true" frame="bottom">[Zeile]</text>
  <line name="Links" x="0" y="0" width="0" height="5" linewidth="0.5" stretch="true"/>
  <line name="Rechts" x="%2" y="0" width="0" height="5" linewidth="0.5" stretch="true"/>
</masterdata>
<columnfooter height="1"><line name="Abschluss" x="0" y="0" width="%2" height="0" linewidth="0.5"/></columnfooter>
</report>)")
        .arg(QString::fromLatin1(cols), w)
        .toUtf8();
}

// Rows of one to four lines, so their heights differ.
QList<RowSource::Row> rows(int count)
{
    QList<RowSource::Row> result;
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("Zeile %1").arg(i);
        for (int w = 0; w < i % 4 * 4; ++w)
            text += QStringLiteral(" Wort");
        result.append({{"Zeile", text}});
    }
    return result;
}

QList<std::shared_ptr<const PreparedObject>> onPage(const PreparedReport& report, int page, const QString& name)
{
    QList<std::shared_ptr<const PreparedObject>> found;
    for (const PreparedObject& object : report.page(page).objects)
        if (object.name == name)
            found.append(std::make_shared<const PreparedObject>(object));
    return found;
}

// Each column of every page: the column header on top, every row with its two lines as
// tall as the stretched row, the column footer right under the last row, nothing crossing it.
TEST(ColumnBands, HeaderAtopAndFooterUnderTheDataOfEveryColumn)
{
    for (int columns : {1, 2}) {
        SCOPED_TRACE(columns);
        RowSource source(rows(30));
        const PreparedReport report = prepareFromXml(listTemplate(columns), source);
        ASSERT_GE(report.pageCount(), 3);
        int seenRows = 0;
        for (int p = 0; p < report.pageCount(); ++p) {
            SCOPED_TRACE(p);
            const auto headers = onPage(report, p, "Spaltenkopf");
            const auto footers = onPage(report, p, "Abschluss");
            const auto texts = onPage(report, p, "Zeile");
            const auto lefts = onPage(report, p, "Links");
            const auto rights = onPage(report, p, "Rechts");
            ASSERT_EQ(texts.size(), lefts.size());
            ASSERT_EQ(texts.size(), rights.size());
            const bool last = p == report.pageCount() - 1;
            if (!last) {
                ASSERT_EQ(headers.size(), columns);
                ASSERT_EQ(footers.size(), columns);
            }
            ASSERT_EQ(headers.size(), footers.size());
            for (int c = 0; c < headers.size(); ++c) {
                EXPECT_DOUBLE_EQ(headers[c]->rect.top(), bodyTop);
                const double left = headers[c]->rect.left();
                double columnBottom = dataTop;
                for (int i = 0; i < texts.size(); ++i) {
                    if (qAbs(lefts[i]->rect.left() - left) > 0.001)
                        continue;
                    EXPECT_DOUBLE_EQ(lefts[i]->rect.top(), texts[i]->rect.top());
                    EXPECT_DOUBLE_EQ(lefts[i]->rect.bottom(), texts[i]->rect.bottom());
                    EXPECT_DOUBLE_EQ(rights[i]->rect.bottom(), texts[i]->rect.bottom());
                    EXPECT_LE(texts[i]->rect.bottom(), dataBottom + 0.001);
                    EXPECT_GE(texts[i]->rect.top(), dataTop - 0.001);
                    columnBottom = std::max(columnBottom, texts[i]->rect.bottom());
                }
                EXPECT_NEAR(footers[c]->rect.top(), columnBottom, 0.001);
            }
            seenRows += int(texts.size());
        }
        EXPECT_EQ(seenRows, 30);
    }
}

TEST(ColumnBands, TallRowsMakeTallLines)
{
    RowSource source(rows(4));
    const PreparedReport report = prepareFromXml(listTemplate(1), source);
    const QList<Placed> lefts = objectsNamed(report, "Links");
    ASSERT_EQ(lefts.size(), 4);
    EXPECT_NEAR(lefts[0].object->rect.height(), 5.0, 0.001);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(lefts[i].object->rect.height(), lefts[i - 1].object->rect.height()) << i;
}

TEST(ColumnBands, NoDataNoColumnBands)
{
    RowSource source({});
    const PreparedReport report = prepareFromXml(listTemplate(1), source);
    ASSERT_EQ(report.pageCount(), 1);
    EXPECT_TRUE(objectsNamed(report, "Spaltenkopf").isEmpty());
    EXPECT_TRUE(objectsNamed(report, "Abschluss").isEmpty());
    EXPECT_EQ(objectsNamed(report, "Titel").size(), 1);
}

// In the PDF every page carries the column header under the page header.
TEST(ColumnBands, EveryPdfPageHasTheColumnHeader)
{
    RowSource source(rows(30));
    const PreparedReport report = prepareFromXml(listTemplate(1), source);
    ASSERT_GE(report.pageCount(), 3);
    TempDir dir;
    QString error;
    ASSERT_TRUE(ReportPdfWriter::write(report, dir.file("liste.pdf"), "Liste", "Test", &error)) << error.toStdString();
    for (int p = 1; p <= report.pageCount(); ++p) {
        const QString n = QString::number(p);
        const QString text = runTool("pdftotext", {"-f", n, "-l", n, "-layout", dir.file("liste.pdf"), "-"});
        EXPECT_EQ(text.count("Kürzel und Text"), 1) << p;
        EXPECT_LT(text.indexOf("Liste"), text.indexOf("Kürzel und Text")) << p;
        EXPECT_TRUE(text.contains(QString("Seite %1").arg(p))) << p;
    }
}

// Painted, the left line of the rows is unbroken from the column header down to the column
// footer and stops there.
TEST(ColumnBands, PaintedSideLineRunsFromHeaderToFooter)
{
    RowSource source(rows(30));
    const PreparedReport report = prepareFromXml(listTemplate(1), source);
    constexpr double pxPerMm = 10.0;
    QImage image(1000, 600, QImage::Format_RGB32);
    for (int p = 0; p < report.pageCount(); ++p) {
        SCOPED_TRACE(p);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReportPainter::paintPage(painter, report.page(p), pxPerMm);
        }
        const double footerTop = onPage(report, p, "Abschluss").value(0)->rect.top();
        const int x = int(5.0 * pxPerMm) + 1;
        for (int y = int(dataTop * pxPerMm) + 1; y < int(footerTop * pxPerMm) - 1; ++y)
            ASSERT_LT(qGray(image.pixel(x, y)), 128) << "gap at " << y / pxPerMm << " mm";
        const int below = int((footerTop + 1.0) * pxPerMm);
        EXPECT_GT(qGray(image.pixel(x, below)), 128);
    }
}

// A page of 100 x 60 mm whose body runs from 5 to 55 mm; the column footer of two texts takes the
// last 8 mm, so data ends at 47 mm. Rows are 6 mm tall unless their text needs more.
QByteArray footerRoomTemplate(int columns)
{
    const QByteArray cols = columns == 2 ? "<columns count=\"2\" width=\"44\" positions=\"0 46\"/>"
                                         : "<columns count=\"1\" width=\"90\" positions=\"0\"/>";
    return R"(<report name="Fussraum">
<page width="100" height="60" left="5" right="5" top="5" bottom="5"/>)" + cols + R"(
<masterdata name="Zeilen" height="6">
  <text name="Zeile" x="0" y="0" width="40" height="6" size="8" stretch="true">[Zeile]</text>
</masterdata>
<columnfooter height="8">
  <text name="Summe" x="0" y="0" width="40" height="4" size="7">Spaltenende</text>
  <text name="Weiter" x="0" y="4" width="40" height="4" size="7">Fortsetzung folgt</text>
</columnfooter>
</report>)";
}

// A row that would end inside the column footer's room goes whole to the next column or page;
// the footer closes every column whole, right under its last row and inside the body.
TEST(ColumnBands, ARowEndingInTheFootersRoomMovesOnAndTheFooterStaysWhole)
{
    constexpr double bodyBottomMm = 55.0;
    const QString longText = QStringLiteral("Zeile lang mit Wort Wort Wort Wort Wort Wort Wort Wort Wort Wort Wort Wort");
    struct Case {
        const char* name;
        int tallRow; // index of the row with longText, -1 for none
    };
    // Rows 0 to 6 fill a column to 47 mm exactly; row 7 would end at 53 mm. A tall row 6
    // starting at 41 mm would end inside the footer's room too.
    const Case cases[] = {{"rows of 6 mm", -1}, {"a tall row in the last free room", 6}};
    for (const Case& c : cases) {
        for (int columns : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", columns " + std::to_string(columns));
            QList<RowSource::Row> rows;
            for (int i = 0; i < 30; ++i)
                rows.append({{"Zeile", i == c.tallRow ? longText : QStringLiteral("Zeile %1").arg(i)}});
            RowSource source(rows);
            const PreparedReport report = prepareFromXml(footerRoomTemplate(columns), source);
            ASSERT_GE(report.pageCount(), 2);
            int seen = 0;
            for (int p = 0; p < report.pageCount(); ++p) {
                const auto texts = onPage(report, p, "Zeile");
                const auto sums = onPage(report, p, "Summe");
                const auto nexts = onPage(report, p, "Weiter");
                ASSERT_EQ(sums.size(), nexts.size()) << "page " << p;
                for (int f = 0; f < sums.size(); ++f) {
                    EXPECT_EQ(sums[f]->lines, QStringList{QStringLiteral("Spaltenende")});
                    EXPECT_EQ(nexts[f]->lines, QStringList{QStringLiteral("Fortsetzung folgt")});
                    EXPECT_NEAR(nexts[f]->rect.height(), 4.0, 0.001);
                    EXPECT_LE(nexts[f]->rect.bottom(), bodyBottomMm + 0.001);
                    double columnBottom = 5.0;
                    for (const auto& text : texts)
                        if (qAbs(text->rect.left() - sums[f]->rect.left()) < 0.001)
                            columnBottom = std::max(columnBottom, text->rect.bottom());
                    EXPECT_NEAR(sums[f]->rect.top(), columnBottom, 0.001) << "page " << p;
                }
                for (const auto& text : texts) {
                    ASSERT_LT(seen, rows.size());
                    EXPECT_EQ(text->text, rows.at(seen).value("Zeile")) << "rows out of order";
                    EXPECT_EQ(text->lines.join(QLatin1Char(' ')), text->text) << "lines lost";
                    EXPECT_LE(text->rect.bottom(), 47.0 + 0.001);
                    ++seen;
                }
            }
            EXPECT_EQ(seen, rows.size());
            // The row that would end in the footer's room opens the next column or page.
            const int moved = c.tallRow == 6 ? 6 : 7;
            const QList<Placed> placed = objectsNamed(report, "Zeile");
            ASSERT_GT(placed.size(), moved);
            EXPECT_NEAR(placed[moved - 1].object->rect.bottom(), moved == 7 ? 47.0 : 41.0, 0.001);
            EXPECT_NEAR(placed[moved].object->rect.top(), 5.0, 0.001);
            EXPECT_GT(placed[moved].object->rect.height(), moved == 6 ? 6.5 : 5.999);
        }
    }
}

} // namespace
