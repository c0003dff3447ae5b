/*
 * Keeps a prepared object's text, its broken lines and their glyphs in step with its box: the text
 * is laid out for the box width less padding, then either the box grows to hold every line or the
 * lines are cut to what fits its height.
 */
#include "platform/report/PreparedObject.h"

#include "platform/report/TextMeasure.h"

#include <cmath>

namespace {

qsizetype linesFitting(double heightMm, double lineHeightMm, qsizetype atLeast)
{
    // The 0.01 mm tolerance keeps a box exactly N lines high at N lines despite rounding; e.g.
    // height 10.6 with line height 5 leaves room 10.01 and so 2 lines.
    const double room = heightMm - 2 * PreparedObject::paddingYMm + 0.01;
    return std::max<qsizetype>(atLeast, qsizetype(std::floor(room / lineHeightMm)));
}

} // namespace

void PreparedObject::setText(const QString& value)
{
    text = value;
    breakText(false);
}

void PreparedObject::breakText(bool grow)
{
    lineHeightMm = TextMeasure::lineHeightMm(font);
    TextMeasure::Lines broken = TextMeasure::layOut(text, font, rect.width() - 2 * paddingXMm, wordWrap, align);
    lines = std::move(broken.texts);
    glyphs = std::move(broken.glyphs);
    if (grow)
        rect.setHeight(std::max(rect.height(), lines.size() * lineHeightMm + 2 * paddingYMm));
    else
        keepLines(linesFitting(rect.height(), lineHeightMm, 1));
}

void PreparedObject::keepLines(qsizetype count)
{
    // Lines and glyphs are cut to the same count, so each kept line keeps its glyphs.
    if (count >= lines.size())
        return;
    lines.resize(count);
    glyphs.resize(count);
}

bool PreparedObject::clipBottom(double bottomMm)
{
    // An object starting at or below the cut is dropped; one ending above it is kept whole.
    if (rect.top() >= bottomMm)
        return false;
    if (rect.bottom() <= bottomMm)
        return true;
    if (!isText()) {
        // Only a vertical line reaches over a position below its top.
        rect.setBottom(bottomMm);
        return true;
    }
    rect.setBottom(bottomMm);
    // With atLeast 0, a box cut too low for one line keeps no lines and is drawn with only its
    // fill and frame.
    keepLines(linesFitting(rect.height(), lineHeightMm, 0));
    return true;
}
