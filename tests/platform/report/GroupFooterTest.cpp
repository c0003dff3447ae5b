/*
 * Tests group footers. The template groups rows on the field Gruppe, each data row holds two
 * stretching framed texts side by side, and the group footer draws a single line. The first test
 * counts footer lines and checks that each line starts where a row ends. The second test checks
 * that a wrapping text makes its neighbour in the same band grow to the same bottom.
 */
#include "ReportFixture.h"

#include <gtest/gtest.h>

namespace {

const QByteArray footerTemplate = R"(<report name="Fuss">
<page width="100" height="200" left="5" right="5" top="5" bottom="5"/>
<groupheader name="G" height="6" condition="Gruppe"><text name="Gruppe" x="0" y="0" width="90" height="6">[Gruppe]</text></groupheader>
<masterdata name="Einstellungen" height="5">
  <text name="Kurz" x="0" y="0" width="20" height="5" stretch="true" stretchtoband="true" frame="all">[Kurz]</text>
  <text name="Lang" x="20" y="0" width="30" height="5" stretch="true" stretchtoband="true" frame="all">[Lang]</text>
</masterdata>
<groupfooter name="F" height="2"><line name="Linie" x="0" y="0" width="90" height="0" linewidth="0.5"/></groupfooter>
</report>)";

// Builds one data row from the three fields the template reads.
RowSource::Row row(const QString& group, const QString& kurz, const QString& lang)
{
    return {{"Gruppe", group}, {"Kurz", kurz}, {"Lang", lang}};
}

TEST(GroupFooter, LeftOutAfterAGroupOfOneRow)
{
    struct Case {
        const char* name;
        QList<RowSource::Row> rows;
        int footers;
    };
    // The expected count is the number of groups with two or more rows: "single, double, single"
    // has only B, so it gets one footer.
    const Case cases[] = {
        {"one group of one row", {row("A", "1", "x")}, 0},
        {"one group of two rows", {row("A", "1", "x"), row("A", "2", "y")}, 1},
        {"single, double, single", {row("A", "1", "x"), row("B", "1", "x"), row("B", "2", "y"), row("C", "1", "x")}, 1},
        {"two doubles", {row("A", "1", "x"), row("A", "2", "y"), row("B", "1", "x"), row("B", "2", "y")}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowSource source(c.rows);
        const PreparedReport report = prepareFromXml(footerTemplate, source);
        const QList<Placed> lines = objectsNamed(report, "Linie");
        EXPECT_EQ(lines.size(), c.footers);
        // Each footer follows the last row of its group.
        for (const Placed& line : lines) {
            bool follows = false;
            for (const Placed& kurz : objectsNamed(report, "Kurz"))
                follows = follows || qAbs(kurz.object->rect.bottom() - line.object->rect.top()) < 0.01;
            EXPECT_TRUE(follows);
        }
    }
}

TEST(GroupFooter, BandTextsStretchToTheTallestBeside)
{
    // The long text wraps in the 30 mm Lang column, so its box grows beyond the 5 mm band height.
    RowSource source({row("A", "1", "ein langer Text, der in der schmalen Spalte über mehrere Zeilen umbricht")});
    const PreparedReport report = prepareFromXml(footerTemplate, source);
    const QList<Placed> kurz = objectsNamed(report, "Kurz");
    const QList<Placed> lang = objectsNamed(report, "Lang");
    ASSERT_EQ(kurz.size(), 1);
    ASSERT_EQ(lang.size(), 1);
    EXPECT_GT(lang.first().object->rect.height(), 9.0);
    // Kurz stretches to the band, so it ends level with the taller Lang text.
    EXPECT_DOUBLE_EQ(kurz.first().object->rect.bottom(), lang.first().object->rect.bottom());
}

} // namespace
