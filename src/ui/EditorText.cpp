/*
 * Maps an edit made in a plain-text editor back onto the stored text the editor shows, so
 * untouched characters keep their line-end forms. inStored compares texts in document positions
 * through documentOf and between, then walks the stored text to turn those positions into stored
 * ones, because a stored "\r\n" is one document character.
 */
#include "ui/EditorText.h"

#include <algorithm>

namespace EditorText {

namespace {

bool isCrLf(QStringView text, qsizetype at)
{
    return text.at(at) == QLatin1Char('\r') && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\n');
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator ||
           c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// The position in stored that lies count characters of its document after position at.
qsizetype advance(QStringView stored, qsizetype at, qsizetype count)
{
    for (; count > 0 && at < stored.size(); --count)
        at += isCrLf(stored, at) ? 2 : 1;
    return at;
}

} // namespace

Change between(QStringView before, QStringView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start))
        ++start;
    // Stepping back one keeps a differing low surrogate together with its high surrogate inside
    // the change.
    if (start > 0 && before.at(start - 1).isHighSurrogate())
        --start;
    qsizetype end = 0;
    // Bounding end by shorter - start stops the common end from overlapping the common start:
    // before "aa" and after "aaa" give start 2 and end 0, which inserts "a" at 2.
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end))
        ++end;
    if (end > 0 && before.at(before.size() - end).isLowSurrogate())
        --end;
    return {start, before.size() - end, after.sliced(start, after.size() - end - start).toString()};
}

QString documentOf(QStringView stored)
{
    QString document;
    document.reserve(stored.size());
    for (qsizetype at = 0; at < stored.size(); ++at) {
        const QChar c = stored.at(at);
        // Skips the line feed of a "\r\n" pair, so the pair yields a single separator.
        if (isCrLf(stored, at))
            ++at;
        document.append(isLineEnd(c) ? QChar(QChar::ParagraphSeparator) : c);
    }
    return document;
}

Change inStored(QStringView stored, QStringView after)
{
    Change change = between(documentOf(stored), after);
    // The end position is advanced from the new start rather than from zero, so only the changed
    // span is counted.
    const qsizetype from = advance(stored, 0, change.from);
    change.to = advance(stored, from, change.to - change.from);
    change.from = from;
    change.inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // A lone carriage return and a line feed brought together would be one line end: the return
    // is written as a line feed.
    const QStringView next =
        change.inserted.isEmpty() ? stored.sliced(change.to) : QStringView(change.inserted);
    if (from > 0 && stored.at(from - 1) == QLatin1Char('\r') && next.startsWith(QLatin1Char('\n'))) {
        --change.from;
        change.inserted.prepend(QLatin1Char('\n'));
    }
    return change;
}

} // namespace EditorText
