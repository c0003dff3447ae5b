#include "platform/xls/BiffWorkbook.h"

#include "platform/xls/BiffStream.h"
#include "platform/xls/LittleEndian.h"
#include "platform/xls/SharedStrings.h"
#include "platform/xls/XlsSheet.h"

using namespace LittleEndian;

namespace {

enum Record : quint16 {
    Eof = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    Xf = 0x00E0,
    LabelSst = 0x00FD,
    Dimensions = 0x0200,
    Row = 0x0208,
    DefaultRowHeight = 0x0225,
    Window2 = 0x023E,
    Style = 0x0293,
    Bof = 0x0809,
};

constexpr quint16 GlobalsType = 0x0005;
constexpr quint16 WorksheetType = 0x0010;
constexpr quint16 CellXf = 15; // the first XF after the 15 style XFs
constexpr int RowBlock = 32;   // rows whose ROW records precede their cells
// Arial 10 on a 96 dpi screen: a digit is 7 pixels wide, a row 17 pixels (255 twips) high.
constexpr int DigitPixels = 7;
constexpr int TwipsPerPixel = 15;
constexpr quint16 DefaultRowTwips = 255;

QByteArray bof(quint16 type)
{
    QByteArray data;
    appendU16(data, 0x0600); // BIFF8
    appendU16(data, type);
    appendU16(data, 0x0DBB); // build
    appendU16(data, 0x07CC); // year
    appendU32(data, 0);      // file history
    appendU32(data, 0x06);   // lowest version that reads the file
    return data;
}

// A short text with an 8-bit length: compressed when every character is at most U+00FF.
void appendShortText(QByteArray& data, const QString& text)
{
    appendU8(data, quint8(text.size()));
    const bool wide = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xFF; });
    appendU8(data, wide ? 1 : 0);
    if (!wide)
        data += text.toLatin1();
    else
        for (const QChar c : text)
            appendU16(data, c.unicode());
}

QByteArray window1()
{
    QByteArray data;
    for (quint16 value : {0, 0, 0x3A5C, 0x2000, 0x0038, 0, 0, 1, 600})
        appendU16(data, value);
    return data;
}

QByteArray font()
{
    QByteArray data;
    for (quint16 value : {200, 0, 0x7FFF, 400, 0}) // 10 pt, plain, window text colour, normal weight
        appendU16(data, value);
    data.append(4, '\0'); // underline, family, character set, reserved
    appendShortText(data, QStringLiteral("Arial"));
    return data;
}

QByteArray xf(int index)
{
    const bool style = index < CellXf;
    QByteArray data;
    appendU16(data, 0);                        // font
    appendU16(data, 0);                        // number format "General"
    appendU16(data, style ? 0xFFF5 : 0x0001);  // locked; a style XF has no parent
    appendU8(data, 0x20);                      // aligned at the bottom
    appendU8(data, 0);                         // rotation
    appendU8(data, 0);                         // indent
    appendU8(data, style && index > 0 ? 0xF4 : 0x00);
    appendU32(data, 0);                        // no borders
    appendU32(data, 0);
    appendU16(data, 0x20C0);                   // pattern colours: system defaults
    return data;
}

QByteArray normalStyle()
{
    QByteArray data;
    appendU16(data, 0x8000); // built-in style on XF 0
    appendU8(data, 0);       // "Normal"
    appendU8(data, 0xFF);
    return data;
}

// Returns the offset of the sheet position in BOUNDSHEET, filled in once the sheet's place is known.
qsizetype writeGlobals(BiffStream& out, const QString& sheetName, const SharedStrings& strings)
{
    out.record(Bof, bof(GlobalsType));
    QByteArray codePage;
    appendU16(codePage, 1200); // UTF-16
    out.record(CodePage, codePage);
    out.record(Window1, window1());
    for (int i = 0; i < 5; ++i) // font 4 is never referenced, so readers expect at least five
        out.record(Font, font());
    for (int i = 0; i <= CellXf; ++i)
        out.record(Xf, xf(i));
    out.record(Style, normalStyle());
    QByteArray sheetEntry;
    appendU32(sheetEntry, 0);
    appendU8(sheetEntry, 0); // visible
    appendU8(sheetEntry, 0); // worksheet
    appendShortText(sheetEntry, sheetName);
    const qsizetype position = out.size() + 4;
    out.record(BoundSheet, sheetEntry);
    strings.write(out);
    out.record(Eof, {});
    return position;
}

quint16 columnWidthUnits(int pixels)
{
    return quint16(qBound(0, (qMax(0, pixels) * 256 + DigitPixels / 2) / DigitPixels, 0xFF00));
}

// Columns of equal width share one COLINFO record.
void writeColumnWidths(BiffStream& out, const XlsSheet& sheet)
{
    const auto widthOf = [&](int column) { return sheet.columnWidths.value(column, sheet.defaultColumnWidth); };
    for (int first = 0; first < XlsSheet::MaxColumns;) {
        int last = first;
        while (last + 1 < XlsSheet::MaxColumns && widthOf(last + 1) == widthOf(first))
            ++last;
        QByteArray data;
        for (quint16 value : {quint16(first), quint16(last), columnWidthUnits(widthOf(first)), CellXf, quint16(0), quint16(0)})
            appendU16(data, value);
        out.record(ColInfo, data);
        first = last + 1;
    }
}

void writeDimensions(BiffStream& out, const XlsSheet& sheet)
{
    qsizetype columns = 0;
    for (const QStringList& row : sheet.rows)
        columns = qMax(columns, row.size());
    QByteArray data;
    appendU32(data, 0);
    appendU32(data, quint32(sheet.rows.size()));
    appendU16(data, 0);
    appendU16(data, quint16(columns));
    appendU16(data, 0);
    out.record(Dimensions, data);
}

void writeRowRecord(BiffStream& out, const XlsSheet& sheet, int row)
{
    const int columns = row < sheet.rows.size() ? int(sheet.rows.at(row).size()) : 0;
    const auto height = sheet.rowHeights.constFind(row);
    const bool custom = height != sheet.rowHeights.constEnd();
    const quint16 twips = custom ? quint16(qBound(0, height.value() * TwipsPerPixel, 0x7FFF)) : DefaultRowTwips;
    QByteArray data;
    for (quint16 value : {quint16(row), quint16(0), quint16(columns), twips, quint16(0), quint16(0),
                          quint16(custom ? 0x0140 : 0x0100), CellXf})
        appendU16(data, value);
    out.record(Row, data);
}

void writeCells(BiffStream& out, const QStringList& cells, int row, SharedStrings& strings)
{
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells.at(column).isEmpty())
            continue;
        QByteArray data;
        appendU16(data, quint16(row));
        appendU16(data, quint16(column));
        appendU16(data, CellXf);
        appendU32(data, strings.add(cells.at(column)));
        out.record(LabelSst, data);
    }
}

void writeRows(BiffStream& out, const XlsSheet& sheet, SharedStrings& strings)
{
    int rowCount = int(sheet.rows.size());
    if (!sheet.rowHeights.isEmpty())
        rowCount = qBound(rowCount, sheet.rowHeights.lastKey() + 1, XlsSheet::MaxRows);
    for (int block = 0; block < rowCount; block += RowBlock) {
        const int end = qMin(block + RowBlock, rowCount);
        for (int row = block; row < end; ++row)
            writeRowRecord(out, sheet, row);
        for (int row = block; row < qMin<int>(end, int(sheet.rows.size())); ++row)
            writeCells(out, sheet.rows.at(row), row, strings);
    }
}

QByteArray window2()
{
    QByteArray data;
    appendU16(data, 0x06B6); // grid, headers, zeros, outline shown; sheet selected and active
    appendU16(data, 0);      // top row
    appendU16(data, 0);      // left column
    appendU32(data, 64);     // grid line colour: automatic
    appendU16(data, 0);
    appendU16(data, 0);
    appendU32(data, 0);
    return data;
}

void writeWorksheet(BiffStream& out, const XlsSheet& sheet, SharedStrings& strings)
{
    out.record(Bof, bof(WorksheetType));
    QByteArray rowHeight;
    appendU16(rowHeight, 0);
    appendU16(rowHeight, DefaultRowTwips);
    out.record(DefaultRowHeight, rowHeight);
    writeColumnWidths(out, sheet);
    writeDimensions(out, sheet);
    writeRows(out, sheet, strings);
    out.record(Window2, window2());
    out.record(Eof, {});
}

} // namespace

QByteArray biffWorkbookStream(const XlsSheet& sheet)
{
    // The sheet comes first, as its cells fill the shared strings that the globals hold.
    SharedStrings strings;
    BiffStream worksheet;
    writeWorksheet(worksheet, sheet, strings);
    BiffStream workbook;
    workbook.data().reserve(strings.byteSizeEstimate() + worksheet.size() + 4096);
    const qsizetype sheetPosition = writeGlobals(workbook, sheet.name, strings);
    workbook.patchU32(sheetPosition, quint32(workbook.size()));
    workbook.data() += worksheet.bytes();
    return std::move(workbook.data());
}
