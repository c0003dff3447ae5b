/*
 * Checks how ReportEngine::prepare lays out a small one- or two-column template. Each test builds
 * rows with row(), a template with smallTemplate(), and runs prepareFromXml, then finds the placed
 * objects by name on each page. The tests cover: rows and their child bands staying together
 * inside the body, group headers at every page and column top and at each change, keep-with-next,
 * rows growing with their lines, hidden children, page numbers and totals, the empty report, and a
 * row taller than the body.
 */
#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"

#include <gtest/gtest.h>

namespace {

// A small page: 100 x 60 mm, body from 11 to 51 mm (40 mm) below a 6 mm header and
// above a 4 mm footer. Group header 6 mm; a one-line row 5 mm.
constexpr double bodyTop = 11.0;
// 60 mm page minus the 5 mm bottom margin and the 4 mm footer; bodyTop is likewise the 5 mm top
// margin plus the 6 mm header.
constexpr double bodyBottom = 51.0;

// Fills %1 with the columns element and %2 with keepwithnext, %3 (every occurrence) with the
// column width and %4 with w - 8. The last puts the 8 mm page-number field flush with the column's
// right edge, e.g. x = 82 for one 90 mm column.
QByteArray smallTemplate(int columns, bool keepWithNext = false)
{
    const QByteArray cols = columns == 2 ? "<columns count=\"2\" width=\"44\" positions=\"0 46\"/>"
                                         : "<columns count=\"1\" width=\"90\" positions=\"0\"/>";
    // Two 44 mm columns at 0 and 46 leave a 2 mm gap and together fill the 90 mm between the side
    // margins.
    const double w = columns == 2 ? 44 : 90;
    return QString(R"(<report name="Klein">
<page width="100" height="60" left="5" right="5" top="5" bottom="5"/>%1
<pageheader height="6"><text name="Kopf" x="0" y="0" width="90" height="5">[Titel]</text></pageheader>
<pagefooter height="4"><text name="Fuss" x="0" y="0" width="90" height="4" size="7">Seite [PAGE#] von [TOTALPAGES#]</text></pagefooter>
<groupheader name="G" height="6" condition="Gruppe" reprint="true" keepwithnext="%2">
  <text name="Gruppe" x="0" y="0" width="%3" height="6" size="12" bold="true">[Gruppe]</text></groupheader>
<masterdata name="Zeitbuch" height="5"><text name="Seite" x="%4" y="0" width="8" height="5" align="right">[PAGE#]</text>
  <text name="Zeile" x="0" y="0" width="%3" height="5" stretch="true">[Zeile]</text></masterdata>
<child name="ChildBeschreibung" height="4" visibleif="Text"><text name="Text" x="0" y="0" width="%3" height="4" size="8" stretch="true">[Text]</text></child>
</report>)")
        .arg(QString::fromLatin1(cols), keepWithNext ? "true" : "false")
        .arg(w)
        .arg(w - 8)
        .toUtf8();
}

// An empty text hides the row's child band through its visibleif="Text".
RowSource::Row row(const QString& group, const QString& line, const QString& text = {})
{
    return {{"Gruppe", group}, {"Zeile", line}, {"Text", text}};
}

// Distinct words so wrapping has real text; a count of 0 gives an empty string and thus a hidden
// child.
QString words(int count)
{
    QStringList w;
    for (int i = 0; i < count; ++i)
        w << QStringLiteral("Wort%1").arg(i);
    return w.join(' ');
}

// Columns differ only in their left edge, so it identifies the column an object sits in.
double columnOf(const PreparedObject& o) { return o.rect.left(); }

TEST(ReportEngine, RowAndChildStayTogetherAndNothingCrossesTheFooter)
{
    QList<RowSource::Row> rows;
    for (int i = 0; i < 40; ++i)
        rows << row("2024", QStringLiteral("Zeile %1").arg(i), i % 3 ? words(i % 9 * 2) : QString());
    for (int columns : {1, 2}) {
        SCOPED_TRACE(columns);
        RowSource source(rows);
        const PreparedReport report = prepareFromXml(smallTemplate(columns), source);
        ASSERT_GT(report.pageCount(), 3);
        int seenRows = 0;
        for (int p = 0; p < report.pageCount(); ++p) {
            const auto objects = report.page(p).objects;
            for (int i = 0; i < objects.size(); ++i) {
                // Every object, including header and footer, must end above the 5 mm bottom
                // margin, i.e. at most 55 mm.
                EXPECT_LE(objects[i].rect.bottom(), 60 - 5 + 0.001);
                if (objects[i].name != "Zeile")
                    continue;
                ++seenRows;
                // A row may not run into the footer.
                EXPECT_LE(objects[i].rect.bottom(), bodyBottom + 0.001);
                // "Zeile N" minus its first six characters is N, the index back into the source
                // rows.
                const QString text = rows.at(objects[i].text.mid(6).toInt()).value("Text");
                if (text.isEmpty())
                    continue;
                // The child must be the very next object on the same page, so a row is never split
                // from its child.
                ASSERT_LT(i + 1, objects.size());
                const PreparedObject& child = objects[i + 1];
                EXPECT_EQ(child.name, "Text");
                EXPECT_EQ(child.text, text);
                // Touching the row's bottom in the same column proves the child was not moved to
                // another column or page.
                EXPECT_DOUBLE_EQ(child.rect.top(), objects[i].rect.bottom());
                EXPECT_DOUBLE_EQ(columnOf(child), columnOf(objects[i]));
                EXPECT_LE(child.rect.bottom(), bodyBottom + 0.001);
                // Whole, not cut.
                EXPECT_NEAR(child.rect.height(),
                            std::max(4.0, child.lines.size() * child.lineHeightMm + 2 * PreparedObject::paddingYMm), 0.001);
            }
        }
        // Every row appears exactly once across all pages, in both layouts.
        EXPECT_EQ(seenRows, rows.size());
    }
}

// 25 rows of "2024" fill more than one column, then 5 rows of "2025" force a group change.
TEST(ReportEngine, GroupHeaderPrintsOnChangeAndAtTheTopOfEveryPageAndColumn)
{
    QList<RowSource::Row> rows;
    for (int i = 0; i < 30; ++i)
        rows << row(i < 25 ? "2024" : "2025", QStringLiteral("Zeile %1").arg(i));
    RowSource source(rows);
    const PreparedReport report = prepareFromXml(smallTemplate(2), source);
    ASSERT_GE(report.pageCount(), 2);
    // Records each (page, left edge) in the order it first appears; std::pair compares the page
    // first, then the position.
    QList<std::pair<int, double>> columnsSeen;
    for (int p = 0; p < report.pageCount(); ++p) {
        for (const PreparedObject& o : report.page(p).objects) {
            if (o.name != "Gruppe" && o.name != "Zeile")
                continue;
            const std::pair<int, double> where{p, columnOf(o)};
            // A new entry means the first header or row of a new column.
            if (columnsSeen.isEmpty() || columnsSeen.last() != where) {
                // The first thing in every column is the group header.
                EXPECT_EQ(o.name, "Gruppe") << "page " << p << " column at " << o.rect.left();
                EXPECT_DOUBLE_EQ(o.rect.top(), bodyTop);
                // Columns fill left to right, then the next page.
                if (!columnsSeen.isEmpty()) {
                    EXPECT_TRUE(columnsSeen.last() < where);
                }
                columnsSeen.append(where);
            }
        }
    }
    // At least three columns means the header was reprinted at least twice.
    EXPECT_GE(columnsSeen.size(), 3);
    // The change of group prints the new header right above the new group's first row.
    const auto headers = objectsNamed(report, "Gruppe");
    // The first "2025" header is the one printed at the change of group.
    const auto it = std::find_if(headers.begin(), headers.end(), [](const Placed& h) { return h.object->text == "2025"; });
    ASSERT_NE(it, headers.end());
    // Rows come back in page and object order, so index 25 is the first row of the second group.
    const auto firstOf2025 = objectsNamed(report, "Zeile")[25];
    EXPECT_EQ(firstOf2025.object->text, "Zeile 25");
    EXPECT_EQ(firstOf2025.page, it->page);
    EXPECT_DOUBLE_EQ(firstOf2025.object->rect.top(), it->object->rect.bottom());
}

TEST(ReportEngine, KeepWithNextMovesAGroupHeaderThatWouldStandAloneAtTheBottom)
{
    // Header A and five rows take 31 of 40 mm: header B (6) fits, header B and its row (11) do not.
    QList<RowSource::Row> rows;
    for (int i = 0; i < 5; ++i)
        rows << row("A", QStringLiteral("Zeile A%1").arg(i));
    rows << row("B", "Zeile B0");
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        RowSource source(rows);
        const PreparedReport report = prepareFromXml(smallTemplate(1, keep), source);
        // Both variants need two pages; only where header B lands differs.
        ASSERT_EQ(report.pageCount(), 2);
        QList<Placed> headersB;
        for (const Placed& h : objectsNamed(report, "Gruppe"))
            if (h.object->text == "B")
                headersB << h;
        const Placed rowB = objectsNamed(report, "Zeile").last();
        EXPECT_EQ(rowB.page, 1);
        // Row B sits one 6 mm header below the body top, whether that header was moved or
        // reprinted.
        EXPECT_DOUBLE_EQ(rowB.object->rect.top(), bodyTop + 6);
        // Kept: one header B, on the row's page. Not kept: alone at the bottom of page 1,
        // then printed again above the row.
        ASSERT_EQ(headersB.size(), keep ? 1 : 2);
        EXPECT_EQ(headersB.first().page, keep ? 1 : 0);
        EXPECT_EQ(headersB.last().page, 1);
    }
}

TEST(ReportEngine, RowGrowsWithItsLinesAndAHiddenChildTakesNoSpace)
{
    // The first row has three CRLF-separated lines; "vier" has an empty text, so no child; "fünf"
    // gets a one-line child.
    RowSource source({row("A", "eins\r\nzwei\r\ndrei"), row("A", "vier", ""), row("A", "fünf", "Text"), row("A", "sechs")});
    const PreparedReport report = prepareFromXml(smallTemplate(1), source);
    const auto lines = objectsNamed(report, "Zeile");
    ASSERT_EQ(lines.size(), 4);
    const PreparedObject& first = *lines[0].object;
    EXPECT_EQ(first.lines, QStringList({"eins", "zwei", "drei"}));
    // Height is lines times line height plus padding above and below, here three lines.
    EXPECT_NEAR(first.rect.height(), 3 * first.lineHeightMm + 2 * PreparedObject::paddingYMm, 0.001);
    EXPECT_DOUBLE_EQ(lines[1].object->rect.top(), first.rect.bottom());
    EXPECT_DOUBLE_EQ(lines[2].object->rect.top(), lines[1].object->rect.bottom());
    EXPECT_DOUBLE_EQ(lines[3].object->rect.top(), lines[2].object->rect.bottom() + 4);
    EXPECT_EQ(objectsNamed(report, "Text").size(), 1);
}

TEST(ReportEngine, EveryPageKnowsItsNumberAndTheTotal)
{
    QList<RowSource::Row> rows;
    // The group changes every seven rows (i / 7), giving several headers over the pages.
    for (int i = 0; i < 50; ++i)
        rows << row(QString::number(2000 + i / 7), QStringLiteral("Zeile %1").arg(i));
    // The globals answer [Titel] for the page header, since no row has that key.
    RowSource source(rows, {{"Titel", "Chronik"}});
    const PreparedReport report = prepareFromXml(smallTemplate(1), source);
    ASSERT_GT(report.pageCount(), 5);
    const auto footers = objectsNamed(report, "Fuss");
    ASSERT_EQ(footers.size(), report.pageCount());
    for (int p = 0; p < report.pageCount(); ++p) {
        EXPECT_EQ(footers[p].page, p);
        // Each footer already holds the final total, so [TOTALPAGES#] is filled only after all
        // pages are known.
        EXPECT_EQ(footers[p].object->lines, QStringList(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(report.pageCount())));
        EXPECT_EQ(objectsNamed(report, "Kopf")[p].object->text, "Chronik");
    }
    // A row's page number is the page it lands on, also for the first row of a page.
    for (const Placed& number : objectsNamed(report, "Seite"))
        EXPECT_EQ(number.object->text, QString::number(number.page + 1));
}

TEST(ReportEngine, NoRowsGiveOnePageWithHeaderAndFooter)
{
    // No rows and no group header: the page holds only the title and the footer.
    RowSource source({}, {{"Titel", "Leer"}});
    const PreparedReport report = prepareFromXml(smallTemplate(2), source);
    ASSERT_EQ(report.pageCount(), 1);
    // pageText joins the lines of all objects in order, so this is header then footer.
    EXPECT_EQ(pageText(report.page(0)), "Leer\nSeite 1 von 1");
}

TEST(ReportEngine, ARowTallerThanAPageGetsItsOwnPageCutAtTheFooter)
{
    // 3000 words in the child are far more than the 40 mm body can hold.
    RowSource source({row("A", "davor"), row("A", "riesig", words(3000)), row("A", "danach")});
    const PreparedReport report = prepareFromXml(smallTemplate(1), source);
    // The giant row gets a page of its own, neither sharing a page with the row before nor the row
    // after.
    ASSERT_EQ(report.pageCount(), 3);
    const auto lines = objectsNamed(report, "Zeile");
    EXPECT_EQ(lines[0].page, 0);
    EXPECT_EQ(lines[1].page, 1);
    EXPECT_DOUBLE_EQ(lines[1].object->rect.top(), bodyTop + 6); // below the repeated group header
    EXPECT_EQ(lines[2].page, 2);
    // The only child shown is the one cut at the body's bottom.
    const PreparedObject cut = *objectsNamed(report, "Text")[0].object;
    EXPECT_DOUBLE_EQ(cut.rect.bottom(), bodyBottom);
    // The kept lines fit in the cut height, and more than three survive.
    EXPECT_LE(cut.lines.size() * cut.lineHeightMm, cut.rect.height());
    EXPECT_GT(cut.lines.size(), 3);
}

} // namespace
