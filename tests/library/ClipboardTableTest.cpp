#include <gtest/gtest.h>

#include "library/ClipboardTable.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Rows joined by "¶", cells by "|", so each expectation reads on one line.
QString shape(const QList<QStringList>& rows)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines.append(row.join(QLatin1Char('|')));
    return lines.join(u("¶"));
}

TEST(ClipboardTableTest, ReadsTablesAsSpreadsheetsCopyThem)
{
    const struct {
        const char* text;
        const char* rows;
        int rowCount;
    } cases[] = {
        {"", "", 0},
        {"a", "a", 1},
        {"a\tb\r\nc\td\r\n", "a|b¶c|d", 2},     // CRLF; the last line break adds no row
        {"a\tb\nc\td", "a|b¶c|d", 2},           // LF, no final line break
        {"a\rb\r", "a¶b", 2},                   // a lone CR ends a row as well
        {"a\t\tc\n\tb\n", "a||c¶|b", 2},        // empty cells keep their place
        {"a\t\n", "a|", 1},
        {"a\t", "a|", 1},
        {"\r\n", "", 1},                        // one empty cell copied
        {"a\n\nb\n", "a¶¶b", 3},                // an empty row in between stays
        {"K1\t\"Zeile 1\nZeile 2\"\tM\n", "K1|Zeile 1\nZeile 2|M", 1},
        {"\"Zeile 1\r\nZeile 2\"\r\n", "Zeile 1\nZeile 2", 1}, // CRLF inside a cell becomes LF
        {"\"mit\tTab\"\tx", "mit\tTab|x", 1},
        {"\"er sagte \"\"ja\"\"\"\t1", "er sagte \"ja\"|1", 1},
        {"\"\"\tb", "|b", 1},                   // a quoted empty cell
        {"\"Hallo\" sagte er\tb", "\"Hallo\" sagte er|b", 1}, // quotes inside a plain cell stay
        {"\"offen\tb\nc", "\"offen|b¶c", 2},    // an unclosed quote is read as it stands
        {"3\" Diskette\t\"x\"\"\"", "3\" Diskette|x\"", 1},
        {"ä\tß\n€", "ä|ß¶€", 2},
    };
    for (const auto& c : cases) {
        const ClipboardTable::Result result = ClipboardTable::parse(u(c.text));
        EXPECT_TRUE(result.ok()) << c.text;
        EXPECT_EQ(result.rows.size(), c.rowCount) << c.text;
        EXPECT_EQ(shape(result.rows), u(c.rows)) << c.text;
    }
}

TEST(ClipboardTableTest, TextsBeyondTheLimitsGiveAGermanMessageAndNoRows)
{
    const ClipboardTable::Limits limits{20, 6};
    const struct {
        QString text;
        bool ok;
        const char* message; // the start of the message, when not ok
    } cases[] = {
        {QString(20, u'x'), true, ""},
        {QString(21, u'x'), false, "Der Inhalt der Zwischenablage ist zu groß: 21 Zeichen, höchstens 20"},
        {u("a\tb\tc\nd\te\tf\n"), true, ""},
        {u("a\tb\tc\nd\te\tf\ng"), false, "Die Tabelle in der Zwischenablage hat zu viele Zellen: höchstens 6"},
        {u("\n\n\n\n\n\n\n"), false, "Die Tabelle in der Zwischenablage hat zu viele Zellen"},
    };
    for (const auto& c : cases) {
        const ClipboardTable::Result result = ClipboardTable::parse(c.text, limits);
        EXPECT_EQ(result.ok(), c.ok) << qPrintable(c.text);
        if (c.ok) {
            EXPECT_TRUE(result.error.isEmpty());
        } else {
            EXPECT_TRUE(result.error.startsWith(u(c.message))) << result.error.toStdString();
            EXPECT_TRUE(result.rows.isEmpty());
        }
    }
    const ClipboardTable::Limits defaults;
    EXPECT_FALSE(ClipboardTable::parse(QString(defaults.maxChars + 1, u'x')).ok());
}

} // namespace
