/*
 * Tests writing text-module lists as CSV. CSVFeldText replaces the separator inside a value with
 * another character. CsvTextList encodes rows of code, text, group and optional rating under a
 * fixed header, and it writes them over an existing file, reporting failure through an error text.
 */
#include <gtest/gtest.h>

#include "library/CSVFeldText.h"
#include "library/CsvTextList.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file fails the comparison
// rather than crashing the test.
QByteArray fileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CsvTextListTest, CSVFeldTextMakesTheSeparatorHarmless)
{
    // A semicolon separator becomes a comma and a comma becomes a semicolon. Any other separator
    // becomes a space, one for each occurrence, so "a||b" gives two spaces.
    const struct {
        const char* value;
        const char* separator;
        const char* result;
    } cases[] = {
        {"a;b,c", ";", "a,b,c"},
        {"a;b,c", ",", "a;b;c"},
        {"a\tb;c", "\t", "a b;c"},
        {"a||b", "|", "a  b"},
        {"ohne", ";", "ohne"},
        {"", ";", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSVFeldText(QString::fromUtf8(c.value), QString::fromUtf8(c.separator)), QString::fromUtf8(c.result))
            << c.value << " / " << c.separator;
}

TEST(CsvTextListTest, TheListIsWrittenByteForByteInTheAnsiCodePage)
{
    const QList<CsvTextListRow> rows = {
        {QStringLiteral("gut"), QStringLiteral("Sehr gut; weiter so"), QStringLiteral("Deutsch"), 1},
        {QStringLiteral("üb"), QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3"), QStringLiteral("Mathe;Physik"), 0},
        {QStringLiteral("neun"), QStringLiteral("Größe 5 €"), QString(), 9},
        {QStringLiteral("leer"), QStringLiteral("ohne Wertung"), QStringLiteral("Sport"), std::nullopt},
    };
    // Line breaks inside a text are written unquoted as they stand, a separator inside a value is
    // replaced, an empty group gives an empty field, and a missing rating leaves the last field
    // empty.
    const QByteArray expected = QByteArray("K\xFC" "rzel;Text;Gruppe;Wertung\r\n"
                                           "gut;Sehr gut, weiter so;Deutsch;1\r\n"
                                           "\xFC" "b;Zeile 1\r\nZeile 2\nZeile 3;Mathe,Physik;0\r\n"
                                           "neun;Gr\xF6\xDF" "e 5 \x80;;9\r\n"
                                           "leer;ohne Wertung;Sport;\r\n");
    TempDir temp;
    const QString fileName = temp.write(QStringLiteral("Bausteine.csv"), "alte Liste");
    QString error;
    ASSERT_TRUE(CsvTextList::write(fileName, rows, &error)) << error.toStdString();
    // Comparing as hex shows the differing bytes readably when the test fails.
    EXPECT_EQ(fileBytes(fileName).toHex(' '), expected.toHex(' '));
    // Only the target file remains afterwards, so the writer leaves no other file beside it.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bausteine.csv")});

    // An empty list still writes the header line.
    ASSERT_TRUE(CsvTextList::write(fileName, {}, &error));
    EXPECT_EQ(fileBytes(fileName), QByteArray("K\xFC" "rzel;Text;Gruppe;Wertung\r\n"));
}

TEST(CsvTextListTest, ATextBeyondTheAnsiCodePageTurnsTheFileToUtf8WithBom)
{
    const QList<CsvTextListRow> rows = {
        {QStringLiteral("ä"), QStringLiteral("Grüße"), QString(), 1},
        {QStringLiteral("jp"), QStringLiteral("日本語"), QStringLiteral("Fremdsprachen"), 2},
    };
    // A single character outside the code page switches the whole output, header included, to
    // UTF-8 with a byte order mark.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF") + QStringLiteral("Kürzel;Text;Gruppe;Wertung\r\n"
                                                                           "ä;Grüße;;1\r\n"
                                                                           "jp;日本語;Fremdsprachen;2\r\n")
                                                             .toUtf8();
    EXPECT_EQ(CsvTextList::encode(rows).toHex(' '), expected.toHex(' '));
}

TEST(CsvTextListTest, AListThatCannotBeWrittenIsReported)
{
    TempDir temp;
    QString error;
    // A folder path cannot be opened as a file, so write returns false and fills the error text.
    EXPECT_FALSE(CsvTextList::write(temp.path(), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
