/*
 * Tests XlsWorkbook by saving grids into a TempDir and reading them back with xlrd and
 * LibreOffice, so independent readers judge the file. moduleGrid collects texts with umlauts, CJK,
 * characters outside the BMP, separators, line breaks, very long cells and a repeated row. save
 * sets fixed sizes that are later checked against the widths and heights xlrd reports. Further
 * tests split shared strings across CONTINUE records, force DIFAT sectors, and check that a
 * refused or failing save leaves any earlier file as it was, with no temporary left.
 */
#include "platform/xls/XlsWorkbook.h"

#include "XlsReaders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

QString repeated(const QString& pattern, int length)
{
    QString text;
    // Whole patterns are appended and then cut, so the result is exactly length UTF-16 units. For
    // example, ("ab", 5) gives "ababa".
    while (text.size() < length)
        text += pattern;
    text.truncate(length);
    return text;
}

// The table of text modules as the export lays it out, with what tends to break a writer.
QList<QStringList> moduleGrid()
{
    // The last row repeats the second one, so the same texts occur twice. L1 and L2 are 10,000
    // units each: one compressible, one needing two-byte characters.
    return {
        {"KZ", "Text", "Fachbereich", "Wertung"},
        {"A1", "Grüße aus Köln: Maß, Öl, Übung", "Deutsch", "3"},
        {"B2", "中文文本 und 日本語, dazu 😀 und 𠀋", "Sprachen", "9"},
        {"C3", "Note; gut; mit Semikolon", "", "0"},
        {"D4", "Zeile eins\nZeile zwei\n\nZeile vier", "Mathematik", "1"},
        {"L1", repeated("abcdefghij ", 10000), "Lang", "5"},
        {"L2", repeated("Äöü 中文 ", 10000), "Lang", "5"},
        {"A1", "Grüße aus Köln: Maß, Öl, Übung", "Deutsch", "3"},
    };
}

QByteArray readFile(const QString& name)
{
    QFile file(name);
    // An unreadable file gives an empty array, so a comparison with expected bytes fails cleanly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class XlsWorkbookTest : public testing::Test {
protected:
    QString save(const QString& name, const QList<QStringList>& rows)
    {
        XlsWorkbook book(QStringLiteral("Textbausteine"));
        book.setRows(rows);
        // Columns 0 and 1 get 100, every other column 80, and row 0 gets 35. The comments in
        // XlrdReadsSheetCellsAndSizes describe these values as pixels.
        book.setDefaultColumnWidth(80);
        book.setColumnWidth(0, 100);
        book.setColumnWidth(1, 100);
        book.setRowHeight(0, 35);
        const QString file = dir_.file(name);
        EXPECT_TRUE(book.save(file)) << book.errorString().toStdString();
        return file;
    }

    TempDir dir_;
};

TEST_F(XlsWorkbookTest, XlrdReadsSheetCellsAndSizes)
{
    const ReadSheet sheet = readWithXlrd({save(QStringLiteral("module.xls"), moduleGrid())}).value(0);
    ASSERT_EQ(sheet.error, QString());
    EXPECT_EQ(sheet.sheetNames, QStringList{QStringLiteral("Textbausteine")});
    EXPECT_TRUE(sheet.rows == moduleGrid());
    // Widths in 1/256 of a 7-pixel digit: 100 pixels for A and B, 80 for the rest.
    EXPECT_NEAR(sheet.columnWidths.value(0), 100 * 256 / 7, 64);
    EXPECT_EQ(sheet.columnWidths.value(1), sheet.columnWidths.value(0));
    EXPECT_NEAR(sheet.columnWidths.value(2), 80 * 256 / 7, 64);
    // Column 255, the last one, has the default width, so the default covers every column not set
    // explicitly.
    EXPECT_EQ(sheet.columnWidths.value(255), sheet.columnWidths.value(2));
    // 35 pixels at 15 twips each give 525.
    EXPECT_EQ(sheet.rowHeights.value(0), 35 * 15) << "row 1 is 35 pixels high, in twips";
    // Rows without a set height read as 255 twips.
    EXPECT_EQ(sheet.rowHeights.value(1), 255);
}

TEST_F(XlsWorkbookTest, LibreOfficeConvertsTheCellsToCsv)
{
    const QString file = save(QStringLiteral("module.xls"), moduleGrid());
    const ReadSheet sheet = readWithSoffice(file, dir_.path());
    ASSERT_EQ(sheet.error, QString());
    EXPECT_TRUE(sheet.rows == moduleGrid());
    // This per-row repeat names the failing row; the whole-grid check above only reports true or
    // false.
    for (qsizetype i = 0; i < qMin(sheet.rows.size(), moduleGrid().size()); ++i)
        EXPECT_EQ(sheet.rows.at(i), moduleGrid().at(i)) << "row " << i + 1;
}

// Shared strings continue in CONTINUE records every 8,224 bytes. A string's count and
// flags never stand alone at a record's end, its rest repeats the flags, and neither a
// UTF-16 unit nor a surrogate pair is cut. The first string starts 11 bytes into the SST.
TEST_F(XlsWorkbookTest, SharedStringsSplitCleanlyAtRecordEnds)
{
    QList<QList<QStringList>> grids;
    // left runs from 0 to 5 and shortens the first text one unit at a time. This moves the record
    // end across the end of the first text and into the second text's count and flags, once with a
    // compressible second text and once with a two-byte one.
    for (int left = 0; left <= 5; ++left)
        for (const QString& second : {QStringLiteral("Zweiter Text"), QStringLiteral("中文 Text")})
            grids.append({{repeated(QStringLiteral("x"), 8213 - left), second, QStringLiteral("Ende")}});
    // The emoji forces two-byte text, so 4,105 units take 8,210 bytes, close to the 8,224-byte
    // record limit. The split therefore falls near the surrogate pair.
    grids.append({{repeated(QStringLiteral("x"), 4105) + QStringLiteral("😀") + repeated(QStringLiteral("y"), 100)}});
    // 30,000 two-byte units are 60,000 bytes, so one string runs through several CONTINUE records.
    grids.append({{repeated(QStringLiteral("中"), 30000), QStringLiteral("danach")}});
    // Both cells sit at or near the length limit, one compressible and one made of surrogate
    // pairs.
    grids.append({{repeated(QStringLiteral("Ä"), XlsSheet::MaxCellText), repeated(QStringLiteral("😀"), 32766)}});

    QStringList files;
    // All files are written first, so one Python run reads them all.
    for (qsizetype i = 0; i < grids.size(); ++i)
        files.append(save(QStringLiteral("split%1.xls").arg(i), grids.at(i)));
    const QList<ReadSheet> sheets = readWithXlrd(files);
    for (qsizetype i = 0; i < grids.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sheets.at(i).error, QString());
        EXPECT_TRUE(sheets.at(i).rows == grids.at(i));
    }
}

// 20,000 rows of distinct texts: the shared strings run through about a thousand
// CONTINUE records and the file needs more than 109 FAT sectors, so DIFAT sectors.
TEST_F(XlsWorkbookTest, TwentyThousandRowsNeedDifatSectors)
{
    QList<QStringList> grid{{"KZ", "Text"}};
    // repeated cuts the text to 400 characters, so each row's text is about 405 distinct
    // characters. With every thousandth row in CJK, compressed and two-byte strings are mixed.
    const QString filler = repeated(QStringLiteral("Übungstext für die Klasse 7b; "), 400);
    for (int row = 1; row < 20000; ++row)
        grid.append({QStringLiteral("K%1").arg(row),
                     row % 1000 == 0 ? QStringLiteral("中文 %1").arg(row) : QStringLiteral("%1 ").arg(row) + filler});
    const QString file = save(QStringLiteral("gross.xls"), grid);

    const QByteArray bytes = readFile(file);
    ASSERT_GE(bytes.size(), 512);
    // Header byte 44 holds the FAT sector count and byte 72 the DIFAT sector count, as readBack in
    // CompoundFileTest reads them.
    EXPECT_GT(qFromLittleEndian<quint32>(bytes.constData() + 44), 109u) << "FAT sectors";
    EXPECT_GE(qFromLittleEndian<quint32>(bytes.constData() + 72), 1u) << "DIFAT sectors";
    const ReadSheet sheet = readWithXlrd({file}).value(0);
    ASSERT_EQ(sheet.error, QString());
    ASSERT_EQ(sheet.rows.size(), grid.size());
    EXPECT_TRUE(sheet.rows == grid);
}

TEST_F(XlsWorkbookTest, RefusesWhatDoesNotFitAndKeepsTheOlderFile)
{
    struct Case {
        const char* what;
        QString sheetName;
        QList<QStringList> rows;
        const char* message;
    };
    QList<QStringList> tooManyRows(XlsSheet::MaxRows + 1, QStringList{QStringLiteral("x")});
    QStringList tooManyColumns(XlsSheet::MaxColumns + 1, QStringLiteral("x"));
    // Repeating "ab" and cutting gives one character more than MaxCellText; the expected message
    // puts this at 32,768.
    const QString tooLong = repeated(QStringLiteral("ab"), XlsSheet::MaxCellText + 1);
    const QList<QStringList> small{{"KZ"}, {"A1"}};
    const Case cases[] = {
        {"text of 32,768 characters", "Textbausteine", {{"KZ", "Text"}, {"A1", "kurz"}, {"B2", tooLong}},
         "Der Text in Zeile 3, Spalte B ist 32.768 Zeichen lang; eine Excel-Zelle fasst höchstens 32.767 Zeichen."},
        {"65,537 rows", "Textbausteine", tooManyRows, "Die Tabelle hat 65.537 Zeilen"},
        {"257 columns", "Textbausteine", {{"KZ"}, tooManyColumns}, "Zeile 2 hat 257 Spalten"},
        {"empty sheet name", "", small, "Das Tabellenblatt braucht einen Namen."},
        {"slash in sheet name", "Text/Baustein", small, "unzulässiges Zeichen"},
        {"sheet name of 32 characters", QString(32, u'a'), small, "zu lang"},
        {"sheet name in apostrophes", "'Text'", small, "Apostroph"},
    };
    // Each case must fail before the target is touched: the old content stays, and the folder
    // holds only alt.xls, so no temporary remains.
    const QString file = dir_.write(QStringLiteral("alt.xls"), "older file");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XlsWorkbook book(c.sheetName);
        book.setRows(c.rows);
        EXPECT_FALSE(book.save(file));
        // Only a distinctive part of the German message is checked. The literal is UTF-8, hence
        // fromUtf8.
        EXPECT_TRUE(book.errorString().contains(QString::fromUtf8(c.message))) << book.errorString().toStdString();
        EXPECT_EQ(readFile(file), QByteArray("older file"));
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.xls")});
    }
}

TEST_F(XlsWorkbookTest, ReplacesAnOlderFileOnlyWhenComplete)
{
    const QString file = dir_.write(QStringLiteral("alt.xls"), "older file");
    save(QStringLiteral("alt.xls"), {{"KZ"}});
    // Saving over the old text replaces it with the written workbook, which begins with the same
    // leading bytes the header test checks.
    EXPECT_TRUE(readFile(file).startsWith("\xD0\xCF\x11\xE0"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.xls")}) << "no temporary left";

    XlsWorkbook book(QStringLiteral("Textbausteine"));
    // The subfolder does not exist, so save must fail and give a non-empty reason.
    EXPECT_FALSE(book.save(dir_.file(QStringLiteral("fehlt/neu.xls"))));
    EXPECT_FALSE(book.errorString().isEmpty());
}

} // namespace
