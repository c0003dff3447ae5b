/*
 * Tests TBTextLines, which splits a text into lines that fit a width in a given font and returns
 * each line as a start and a length into the text. The first test measures widths in multiples of
 * one "x" for exact cases. The second feeds random texts and checks that the lines cover the text
 * in order and that each one fits.
 */
#include <gtest/gtest.h>

#include "library/TBTextLines.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QRandomGenerator>

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QFont gridFont()
{
    // Kerning is turned off so a run of x's measures close to a whole multiple of one x, which
    // keeps the width cases below predictable.
    QFont font = QApplication::font();
    font.setKerning(false);
    return font;
}

QStringList split(const QString& text, qreal width)
{
    QStringList parts;
    // Each line is cut from the text by its start and length, so the line break characters
    // themselves do not appear in the parts.
    for (const TBTextLines::Line& line : TBTextLines(gridFont()).lines(text, width))
        parts.append(text.mid(line.start, line.length));
    return parts;
}

TEST(TBTextLinesTest, BreaksAtLineBreaksAndBetweenWords)
{
    const qreal x = QFontMetricsF(gridFont()).horizontalAdvance(QLatin1Char('x'));
    // In units of one x: at 7.5, "xxx xxx " fits because its trailing space is not counted (7
    // wide), while a third word would reach 11. At 4, a ten-x word is cut into 4, 4 and 2. A final
    // "\n" yields an empty last line.
    const struct {
        const char* text;
        qreal widthInX;
        QStringList lines;
    } cases[] = {
        {"", 10, {u("")}},
        {"xx xx", 10, {u("xx xx")}},
        {"eins\nzwei", 100, {u("eins"), u("zwei")}},
        {"eins\r\nzwei\n", 100, {u("eins"), u("zwei"), u("")}},
        {"xxx xxx xxx", 7.5, {u("xxx xxx "), u("xxx")}},
        {"xxx     xxx", 4, {u("xxx     "), u("xxx")}}, // spaces at a line's end never break
        {"xxxxxxxxxx", 4, {u("xxxx"), u("xxxx"), u("xx")}},
        {"x xxxxxxxxx", 4, {u("x "), u("xxxx"), u("xxxx"), u("x")}},
        {"xxxx", 0, {u("x"), u("x"), u("x"), u("x")}}, // at least one character per line
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(u(c.text), c.widthInX * x), c.lines) << c.text << " " << c.widthInX;
}

// Every character is on a line, in order, and every line as Qt draws it fits the width.
TEST(TBTextLinesTest, LinesCoverTheTextAndFitTheWidth)
{
    const QStringList words = {u("Der"), u("Schüler"), u("zeigte"), u("großes"), u("Interesse"), u("\n"),
                               u("Naturwissenschaftsunterricht"), u("€"), u("😀"), u("e\u0301"), u("\t")};
    const QFontMetricsF metrics(gridFont());
    QRandomGenerator random(7);
    const TBTextLines lines(gridFont());
    for (int n = 0; n < 200; ++n) {
        QString text;
        // Each text has between 0 and 59 words, drawn from a list with umlauts, a long word, a
        // surrogate-pair emoji, a combining accent, a tab and a newline.
        const int count = random.bounded(60);
        for (int w = 0; w < count; ++w)
            text += words.at(random.bounded(int(words.size()))) + (random.bounded(3) ? u(" ") : QString());
        // Widths range from 20 to 319.
        const qreal width = 20 + random.bounded(300);
        QString joined;
        int previousEnd = 0;
        const QList<TBTextLines::Line> result = lines.lines(text, width);
        EXPECT_EQ(lines.count(text, width), result.size());
        for (const TBTextLines::Line& line : result) {
            // The text between one line's end and the next line's start is the skipped break
            // characters, so gluing the gaps and lines back together must rebuild the text
            // exactly.
            joined += text.mid(previousEnd, line.start - previousEnd); // the line breaks between
            const QString part = text.mid(line.start, line.length);
            joined += part;
            previousEnd = line.start + line.length;
            // Before measuring, tabs count as spaces and CRs and trailing spaces are dropped,
            // because spaces at a line's end may hang past the width.
            QString shown = part;
            shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
            shown.replace(QLatin1Char('\r'), QString());
            while (shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            if (shown.size() > 2) { // a single wide character may stand alone on a narrow line
                // One unit of slack allows for rounding in the measurement.
                EXPECT_LE(metrics.horizontalAdvance(shown), width + 1) << shown.toStdString();
            }
        }
        joined += text.mid(previousEnd);
        EXPECT_EQ(joined, text);
    }
}

} // namespace
