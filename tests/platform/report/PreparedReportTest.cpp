/*
 * Tests PreparedReport on pages prepared from the FR3_Zeitbuch template with 90 chronicle rows. It
 * covers page deletion, hit tests by point, and replacing an object's text, which breaks the text
 * into lines again inside its box. It also tests TextMeasure line breaking and checks that bold
 * and regular fonts of one family and size stay separate.
 */
#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/TextMeasure.h"

#include <gtest/gtest.h>

#include <QGlyphRun>
#include <QRawFont>

namespace {

PreparedReport threePages()
{
    // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions returning void.
    const auto t = TemplateLoader::fromResource("FR3_Zeitbuch", nullptr);
    EXPECT_TRUE(t);
    RowSource source(chronicleRows(90), chronicleGlobals());
    return ReportEngine::prepare(*t, source, source.variables());
}

// Returns the index of the first object with this name, or -1 when none has it.
int indexOf(const PreparedPage& page, const QString& name)
{
    for (int i = 0; i < page.objects.size(); ++i)
        if (page.objects[i].name == name)
            return i;
    return -1;
}

TEST(PreparedReport, DeletedPageLeavesTheOthersNumberedAsPrepared)
{
    PreparedReport report = threePages();
    const int total = report.pageCount();
    ASSERT_GE(total, 3);
    // Deletes the second page.
    EXPECT_TRUE(report.deletePage(1));
    EXPECT_EQ(report.pageCount(), total - 1);
    const auto footers = objectsNamed(report, "MemoSeite");
    // Footers keep the text given at preparation: the page now second still reads "Seite 3", and
    // the total stays the old count.
    EXPECT_EQ(footers[0].object->text, QString("Seite 1 von %1").arg(total));
    EXPECT_EQ(footers[1].object->text, QString("Seite 3 von %1").arg(total));
    // After the deletion valid indexes run from 0 to total-2, so both -1 and total-1 are refused
    // and the count stays unchanged.
    for (int bad : {-1, total - 1})
        EXPECT_FALSE(report.deletePage(bad));
    EXPECT_EQ(report.pageCount(), total - 1);
}

TEST(PreparedReport, HitTestFindsTheTextObjectUnderAPoint)
{
    const PreparedReport report = threePages();
    const PreparedPage page = report.page(0);
    const int title = indexOf(page, "MemoTitel");
    ASSERT_GE(title, 0);
    // The centre of the title's box hits the title's object index.
    EXPECT_EQ(report.hitTest(0, page.objects[title].rect.center()), title);
    EXPECT_EQ(report.objectName(0, title), "MemoTitel");
    EXPECT_EQ(report.objectText(0, title), "Chronik der Grundschule");
    // The white-on-black year box, not the line beside it.
    const int year = indexOf(page, "MemoJahr");
    EXPECT_EQ(report.hitTest(0, page.objects[year].rect.center()), year);
    EXPECT_EQ(report.hitTest(0, QPointF(2, 2)), -1);      // the margin
    EXPECT_EQ(report.hitTest(99, QPointF(50, 50)), -1);   // no such page
    const int line = indexOf(page, "LinieJahr");
    EXPECT_EQ(report.objectName(0, line), QString());     // a line is not a text object
}

TEST(PreparedReport, ChangedTextIsBrokenAnewInItsBox)
{
    PreparedReport report = threePages();
    const int row = indexOf(report.page(0), "MemoEreignis");
    const QRectF box = report.page(0).objects[row].rect;
    // A short text fits one line and replaces the old lines.
    EXPECT_TRUE(report.setObjectText(0, row, "Neu"));
    EXPECT_EQ(report.page(0).objects[row].lines, QStringList("Neu"));
    EXPECT_EQ(report.objectText(0, row), "Neu");

    // A text too long for the box keeps the box and the lines that fit it, each within its width.
    const QString longText = QString("Sehr langer Text ").repeated(40);
    EXPECT_TRUE(report.setObjectText(0, row, longText));
    const PreparedObject object = report.page(0).objects[row];
    // The box keeps its size, the full text is stored, and only the first line that fits is kept,
    // so lines hold a prefix of the text.
    EXPECT_EQ(object.rect, box);
    EXPECT_EQ(object.text, longText);
    EXPECT_EQ(object.lines.size(), 1);
    EXPECT_TRUE(longText.startsWith(object.lines.first()));
    EXPECT_LT(object.lines.first().size(), longText.size());

    const int text = indexOf(report.page(0), "MemoText");
    ASSERT_GE(text, 0);
    const int linesBefore = int(report.page(0).objects[text].lines.size());
    ASSERT_GE(linesBefore, 3);
    // "\r\n" counts as one break, so the text becomes two lines.
    EXPECT_TRUE(report.setObjectText(0, text, "eins\r\nzwei"));
    EXPECT_EQ(report.page(0).objects[text].lines, QStringList({"eins", "zwei"}));
    // A negative index and a line object are both refused.
    EXPECT_FALSE(report.setObjectText(0, -1, "x"));
    EXPECT_FALSE(report.setObjectText(0, indexOf(report.page(0), "LinieJahr"), "x"));
}

TEST(TextMeasure, BreaksAtWordsAndInsideWordsTooLongForTheLine)
{
    const ReportFont font{"Arial", 10, false};
    // Each of "\r\n", "\r" and "\n" ends a line; an empty text gives one empty line.
    EXPECT_EQ(TextMeasure::breakLines("a b", font, 50, true), QStringList("a b"));
    EXPECT_EQ(TextMeasure::breakLines("a\r\nb\rc\nd", font, 50, true), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(TextMeasure::breakLines("", font, 50, true), QStringList(""));
    const QStringList words = TextMeasure::breakLines("Schulfest Sportfest Lesenacht", font, 25, true);
    // At width 25 each word goes on its own line; 60 W's at width 20 are broken inside the word,
    // and joining the pieces gives back the input.
    EXPECT_EQ(words, QStringList({"Schulfest", "Sportfest", "Lesenacht"}));
    const QStringList long_ = TextMeasure::breakLines(QString(60, 'W'), font, 20, true);
    EXPECT_GT(long_.size(), 2);
    EXPECT_EQ(long_.join(""), QString(60, 'W'));
    // With the last argument false the text stays on one line however long it is.
    EXPECT_EQ(TextMeasure::breakLines(QString(60, 'W'), font, 20, false).size(), 1);
}

// The width of a laid-out line and whether its glyphs are drawn bold.
struct LaidOut {
    qreal width = 0;
    bool bold = true;
};

// Unites the bounding boxes of the first line's glyph runs; bold stays true only if every run's
// font weight is at least Bold, and an empty first line gives width 0 and bold true.
LaidOut laidOut(const TextMeasure::Lines& lines)
{
    LaidOut run;
    QRectF bounds;
    for (const QGlyphRun& glyphs : lines.glyphs.value(0)) {
        bounds = bounds.united(glyphs.boundingRect());
        run.bold = run.bold && glyphs.rawFont().weight() >= QFont::Bold;
    }
    run.width = bounds.width();
    return run;
}

// Fonts made for one style are kept per weight: bold and regular text of one family and size
// in one process each keep their own, whichever comes first.
TEST(TextMeasure, BoldAndRegularOfOneFamilyAndSizeKeepTheirOwnFont)
{
    const QString text = "Sommerfest der Grundschule";
    // Each order has a size no other test uses, so that neither finds the other's fonts made.
    for (const bool boldFirst : {false, true}) {
        SCOPED_TRACE(boldFirst ? "bold first" : "regular first");
        const double size = boldFirst ? 10.75 : 10.25;
        const ReportFont first{"Arial", size, boldFirst};
        const ReportFont second{"Arial", size, !boldFirst};
        const LaidOut a = laidOut(TextMeasure::layOut(text, first, 200, false, TextAlign::Left));
        const LaidOut b = laidOut(TextMeasure::layOut(text, second, 200, false, TextAlign::Left));
        const LaidOut& bold = boldFirst ? a : b;
        const LaidOut& regular = boldFirst ? b : a;
        EXPECT_TRUE(bold.bold);
        EXPECT_FALSE(regular.bold);
        // The bold layout must be more than 3% wider, which shows it used its own font rather than
        // the regular one made earlier.
        EXPECT_GT(bold.width, regular.width * 1.03);
        // The QFont handed out for each style carries the matching bold flag.
        EXPECT_TRUE(TextMeasure::font(boldFirst ? first : second).bold());
        EXPECT_FALSE(TextMeasure::font(boldFirst ? second : first).bold());
    }
}

} // namespace
