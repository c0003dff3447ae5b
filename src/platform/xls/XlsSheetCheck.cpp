/*
 * Checks a sheet against the limits of the binary format and returns the first problem found as a
 * German message; an empty string means no problem. The name is checked first, then the row count,
 * then each row's width and cell lengths in order.
 */
#include "platform/xls/XlsSheetCheck.h"

#include "platform/xls/XlsSheet.h"

#include <QLocale>

namespace {

QString number(qsizetype value)
{
    // German digit grouping, so 70000 shows as 70.000 in the messages.
    return QLocale(QLocale::German).toString(value);
}

QString nameProblem(const QString& name)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    // A name made only of spaces counts as missing.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Das Tabellenblatt braucht einen Namen.");
    if (name.size() > XlsSheet::MaxNameLength)
        return QStringLiteral("Der Blattname „%1“ ist zu lang: höchstens %2 Zeichen.").arg(name).arg(XlsSheet::MaxNameLength);
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return QStringLiteral("Der Blattname „%1“ enthält ein unzulässiges Zeichen (: \\ / ? * [ ]).").arg(name);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QStringLiteral("Der Blattname „%1“ darf nicht mit einem Apostroph beginnen oder enden.").arg(name);
    return {};
}

QString rowProblem(const QStringList& row, qsizetype rowIndex)
{
    // Width is checked before the cell texts, so a row that is too wide reports only its width.
    if (row.size() > XlsSheet::MaxColumns)
        return QStringLiteral("Zeile %1 hat %2 Spalten; ein Excel-Tabellenblatt fasst höchstens %3 Spalten.")
            .arg(number(rowIndex + 1), number(row.size()), number(XlsSheet::MaxColumns));
    for (qsizetype column = 0; column < row.size(); ++column)
        if (row.at(column).size() > XlsSheet::MaxCellText)
            return QStringLiteral("Der Text in Zeile %1, Spalte %2 ist %3 Zeichen lang; eine Excel-Zelle fasst höchstens %4 Zeichen.")
                .arg(number(rowIndex + 1), xlsColumnName(int(column)), number(row.at(column).size()),
                     number(XlsSheet::MaxCellText));
    return {};
}

} // namespace

QString xlsColumnName(int column)
{
    QString name;
    // Bijective base 26: column 27 gives n = 28, whose last letter is (28 - 1) % 26 = 1, 'B'; then
    // n = 1 gives 'A', so the result is "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString xlsSheetProblem(const XlsSheet& sheet)
{
    if (QString problem = nameProblem(sheet.name); !problem.isEmpty())
        return problem;
    if (sheet.rows.size() > XlsSheet::MaxRows)
        return QStringLiteral("Die Tabelle hat %1 Zeilen; ein Excel-Tabellenblatt fasst höchstens %2 Zeilen.")
            .arg(number(sheet.rows.size()), number(XlsSheet::MaxRows));
    for (qsizetype row = 0; row < sheet.rows.size(); ++row)
        if (QString problem = rowProblem(sheet.rows.at(row), row); !problem.isEmpty())
            return problem;
    return {};
}
