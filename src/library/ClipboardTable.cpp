#include "library/ClipboardTable.h"

#include <QLocale>

#include <optional>
#include <utility>

namespace ClipboardTable {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Tab = u'\t';

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool endsCell(const QString& text, qsizetype pos)
{
    return pos == text.size() || text.at(pos) == Tab || isLineEnd(text.at(pos));
}

// The position after the line break at pos: CRLF, LF or a lone CR.
qsizetype afterLineEnd(const QString& text, qsizetype pos)
{
    if (text.at(pos) == u'\r' && pos + 1 < text.size() && text.at(pos + 1) == u'\n')
        return pos + 2;
    return pos + 1;
}

// The quoted cell opening at pos: its value and the position after its closing quote. Nothing
// when no quote closes it right before a tab, a line break or the end; such a cell is read as
// it stands.
std::optional<std::pair<QString, qsizetype>> quotedCell(const QString& text, qsizetype pos)
{
    QString value;
    for (qsizetype i = pos + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == Quote) {
            if (i + 1 < text.size() && text.at(i + 1) == Quote) {
                value += Quote;
                ++i;
                continue;
            }
            if (!endsCell(text, i + 1))
                return std::nullopt;
            return std::make_pair(value, i + 1);
        }
        // A line break within a cell is kept as LF, however the other program wrote it.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;
        value += c;
    }
    return std::nullopt;
}

QString plainCell(const QString& text, qsizetype& pos)
{
    const qsizetype start = pos;
    while (!endsCell(text, pos))
        ++pos;
    return text.mid(start, pos - start);
}

QString number(qsizetype value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value);
}

} // namespace

Result parse(const QString& text, const Limits& limits)
{
    Result result;
    if (text.size() > limits.maxChars) {
        result.error = QStringLiteral("Der Inhalt der Zwischenablage ist zu groß: %1 Zeichen, höchstens %2 Zeichen "
                                      "lassen sich einfügen.")
                           .arg(number(text.size()), number(limits.maxChars));
        return result;
    }
    QStringList row;
    qsizetype cells = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        if (++cells > limits.maxCells) {
            result.rows.clear();
            result.error = QStringLiteral("Die Tabelle in der Zwischenablage hat zu viele Zellen: höchstens %1 Zellen "
                                          "lassen sich einfügen.")
                               .arg(number(limits.maxCells));
            return result;
        }
        std::optional<std::pair<QString, qsizetype>> quoted;
        if (text.at(pos) == Quote)
            quoted = quotedCell(text, pos);
        if (quoted) {
            row.append(quoted->first);
            pos = quoted->second;
        } else {
            row.append(plainCell(text, pos));
        }
        if (pos == text.size())
            break;
        if (text.at(pos) == Tab) {
            ++pos;
            // A tab at the very end still opens one more, empty cell.
            if (pos == text.size())
                row.append(QString());
            continue;
        }
        pos = afterLineEnd(text, pos);
        result.rows.append(row);
        row.clear();
    }
    if (!row.isEmpty())
        result.rows.append(row);
    return result;
}

} // namespace ClipboardTable
