/*
 * Splits a text into literal runs and bracketed variable names, and joins such parts back with
 * each name replaced by a value the caller supplies.
 */
#include "platform/report/PlaceholderText.h"

QList<PlaceholderText::Part> PlaceholderText::parse(const QString& text)
{
    QList<Part> parts;
    QString literal;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // For "a[b[c]d", the first "[" has another "[" before its "]", so "a[" stays literal and
        // scanning resumes at "b"; the result is "a[b", variable c, "d".
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        const qsizetype nextOpen = open < 0 ? -1 : text.indexOf(QLatin1Char('['), open + 1);
        if (open < 0 || close < 0) {
            literal += text.mid(pos);
            break;
        }
        if (close == open + 1 || (nextOpen >= 0 && nextOpen < close)) {
            // "[]" or "[a[b]": the first bracket is text.
            literal += text.mid(pos, open + 1 - pos);
            pos = open + 1;
            continue;
        }
        literal += text.mid(pos, open - pos);
        // Literal pieces collect in literal until a placeholder follows, and an empty one is never
        // added, so "[a][b]" gives just two variable parts.
        if (!literal.isEmpty())
            parts.append({literal, false});
        literal.clear();
        parts.append({text.mid(open + 1, close - open - 1), true});
        pos = close + 1;
    }
    if (!literal.isEmpty())
        parts.append({literal, false});
    return parts;
}

QString PlaceholderText::join(const QList<Part>& parts, const std::function<QString(const QString&)>& value)
{
    QString result;
    for (const Part& part : parts)
        result += part.variable ? value(part.text) : part.text;
    return result;
}
