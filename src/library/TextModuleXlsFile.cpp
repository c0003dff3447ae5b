/*
 * Turns export rows into a text grid, a header row then one row per module, and saves it as a
 * single-sheet workbook with fixed column widths and a taller header row. Rows that do not fit are
 * reported instead of written.
 */
#include "library/TextModuleXlsFile.h"

#include "platform/xls/XlsWorkbook.h"

namespace {

constexpr int DefaultColumnPixels = 80;
constexpr int WideColumnPixels = 100;
constexpr int HeaderRowPixels = 35;

} // namespace

namespace TextModuleXlsFile {

TextModuleWriteResult write(const QString& fileName, const QList<TextModuleExportRow>& rows)
{
    TextModuleWriteResult result;
    QList<QStringList> grid;
    grid.reserve(rows.size() + 1);
    grid.append({QStringLiteral("KZ"), QStringLiteral("Text"), QStringLiteral("Fachbereich"), QStringLiteral("Wertung")});
    for (const TextModuleExportRow& row : rows) {
        // A module without a rating gets an empty cell rather than 0.
        const QStringList cells = {row.KZ, row.Text, row.Fachbereich,
                                   row.Wertung ? QString::number(*row.Wertung) : QString()};
        // Any one cell over XlsSheet::MaxCellText characters drops the whole row, which is then
        // named by its KZ, so nothing is ever cut.
        const bool tooLong = std::any_of(cells.begin(), cells.end(),
                                         [](const QString& cell) { return cell.size() > XlsSheet::MaxCellText; });
        if (tooLong) {
            result.problems.append(QStringLiteral("„%1“: Der Text ist länger als %2 Zeichen, die eine Excel-Zelle "
                                                  "aufnehmen kann.")
                                       .arg(row.KZ)
                                       .arg(XlsSheet::MaxCellText));
            continue;
        }
        grid.append(cells);
    }
    XlsWorkbook workbook(QStringLiteral("Textbausteine"));
    workbook.setRows(grid);
    workbook.setDefaultColumnWidth(DefaultColumnPixels);
    workbook.setColumnWidth(0, WideColumnPixels);
    workbook.setColumnWidth(1, WideColumnPixels);
    workbook.setRowHeight(0, HeaderRowPixels);
    // Left-out rows do not stop the save, so written can be true alongside problems.
    result.written = workbook.save(fileName);
    if (!result.written)
        result.error = workbook.errorString();
    return result;
}

} // namespace TextModuleXlsFile
