#include "library/TBTextLines.h"

namespace {

bool isBreakSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

TBTextLines::TBTextLines(const QFont& font)
    : metrics_(font)
{
}

// The advance of the character at `at`; a surrogate pair counts as one character of length 2.
// A character that the font lacks comes from a fallback font whose advance in a line can exceed
// its advance alone: it counts at least one line height, so a line never overflows.
qreal TBTextLines::advance(const QString& text, int at, int& length) const
{
    const QChar c = text.at(at);
    length = 1;
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()) {
        length = 2;
        const char32_t ucs4 = QChar::surrogateToUcs4(c, text.at(at + 1));
        const qreal alone = metrics_.horizontalAdvance(text.mid(at, 2));
        return metrics_.inFontUcs4(ucs4) ? alone : std::max(alone, metrics_.height());
    }
    if (advances_.empty())
        advances_.assign(0x10000, -1.0f);
    float& cached = advances_[c.unicode()];
    if (cached < 0)
        cached = float(measure(c));
    return cached;
}

qreal TBTextLines::measure(QChar c) const
{
    if (isBreakSpace(c))
        return metrics_.horizontalAdvance(QLatin1Char(' '));
    const QChar::Category category = c.category();
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || category == QChar::Other_Control)
        return 0;
    if (c.isSurrogate()) // a lone half of a pair shows as a replacement box
        return metrics_.height();
    const qreal alone = metrics_.horizontalAdvance(c);
    return metrics_.inFont(c) ? alone : std::max(alone, metrics_.height());
}

// Greedy wrapping: a line ends before the word that would overflow it, or inside a word that
// is wider than the whole line. Spaces at a line's end never force a break.
template <typename AddLine>
void TBTextLines::wrap(const QString& text, qreal width, AddLine addLine) const
{
    const int size = int(text.size());
    int paragraph = 0;
    while (paragraph <= size) {
        int end = int(text.indexOf(QLatin1Char('\n'), paragraph));
        if (end < 0)
            end = size;
        const int contentEnd = (end > paragraph && text.at(end - 1) == QLatin1Char('\r')) ? end - 1 : end;
        int lineStart = paragraph;
        int breakAt = -1; // start of the word in progress, after a space
        qreal x = 0;
        qreal wordWidth = 0;
        for (int i = paragraph; i < contentEnd;) {
            int length = 1;
            const qreal a = advance(text, i, length);
            if (isBreakSpace(text.at(i))) {
                x += a;
                wordWidth = 0;
                breakAt = i + 1;
                i += length;
                continue;
            }
            while (x + a > width && i > lineStart) {
                if (breakAt > lineStart) {
                    addLine(lineStart, breakAt - lineStart);
                    lineStart = breakAt;
                    x = wordWidth;
                } else {
                    addLine(lineStart, i - lineStart);
                    lineStart = i;
                    x = 0;
                    wordWidth = 0;
                }
                breakAt = -1;
            }
            x += a;
            wordWidth += a;
            i += length;
        }
        addLine(lineStart, contentEnd - lineStart);
        paragraph = end + 1;
    }
}

QList<TBTextLines::Line> TBTextLines::lines(const QString& text, qreal width) const
{
    QList<Line> result;
    wrap(text, width, [&result](int start, int length) { result.append(Line{start, length}); });
    return result;
}

int TBTextLines::count(const QString& text, qreal width) const
{
    int n = 0;
    wrap(text, width, [&n](int, int) { ++n; });
    return n;
}
