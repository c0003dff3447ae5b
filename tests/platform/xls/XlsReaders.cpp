/*
 * Lets tests read a written .xls with outside programs. readWithXlrd runs one inline Python script
 * that opens every file with xlrd and prints a JSON list; fromJson turns each object into a
 * ReadSheet. readWithSoffice converts a single file to CSV with LibreOffice and parses it with
 * parseCsv. Failures go into ReadSheet.error instead of aborting, so a test can assert the error
 * is empty and show the reason.
 */
#include "XlsReaders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QFileInfo>
#include <QUrl>

#include <utility>

namespace {

// The script catches exceptions per file, so an unreadable file yields an error entry in its own
// place while the rest are still read. Output order follows argv order, which readWithXlrd relies
// on to pair results with files. JSON keys are strings, so widths and heights are keyed by str(c)
// and turned back into numbers by intMap.
const char* const XlrdDump = R"(
import json, sys, xlrd
out = []
for path in sys.argv[1:]:
    try:
        book = xlrd.open_workbook(path, formatting_info=True)
        sheet = book.sheet_by_index(0)
        out.append({"sheets": book.sheet_names(),
                    "rows": [[sheet.cell_value(r, c) for c in range(sheet.row_len(r))] for r in range(sheet.nrows)],
                    "widths": {str(c): i.width for c, i in sheet.colinfo_map.items()},
                    "heights": {str(r): i.height for r, i in sheet.rowinfo_map.items()}})
    except Exception as e:
        out.append({"error": "%s: %s" % (type(e).__name__, e)})
json.dump(out, sys.stdout)
)";

// Copying the same error into count entries keeps exactly one result per requested file.
QList<ReadSheet> failed(qsizetype count, const QString& error)
{
    ReadSheet sheet;
    sheet.error = error;
    return QList<ReadSheet>(count, sheet);
}

QString python()
{
    // The fixed path is tried first; otherwise python3 is looked up on PATH.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

QMap<int, int> intMap(const QJsonObject& object)
{
    QMap<int, int> map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key().toInt(), it.value().toInt());
    return map;
}

ReadSheet fromJson(const QJsonObject& object)
{
    ReadSheet sheet;
    sheet.error = object.value(QStringLiteral("error")).toString();
    for (const QJsonValue& name : object.value(QStringLiteral("sheets")).toArray())
        sheet.sheetNames.append(name.toString());
    for (const QJsonValue& row : object.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        sheet.rows.append(cells);
    }
    sheet.columnWidths = intMap(object.value(QStringLiteral("widths")).toObject());
    sheet.rowHeights = intMap(object.value(QStringLiteral("heights")).toObject());
    return sheet;
}

// CSV as LibreOffice writes it: "," between fields, fields with separators, quotes or
// line breaks in double quotes, a quote doubled.
QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote: ++i skips the first and the
            // second is kept. So "a""b" reads as a"b.
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += text.at(++i);
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.append(std::exchange(field, {}));
        } else if (c == u'\n') {
            // A newline ends both the field and the row. A carriage return is dropped below, so
            // CRLF lines parse the same as LF lines.
            row.append(std::exchange(field, {}));
            rows.append(std::exchange(row, {}));
        } else if (c != u'\r') {
            field += c;
        }
    }
    // This keeps a last row that has no final newline. Text ending in a newline adds no empty row,
    // so "a,b" and "a,b\n" both give one row [a, b].
    if (!field.isEmpty() || !row.isEmpty())
        rows.append(row << field);
    return rows;
}

} // namespace

QList<ReadSheet> readWithXlrd(const QStringList& files)
{
    QProcess process;
    process.start(python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(XlrdDump)} + files);
    // A two-minute timeout or a nonzero exit marks every file as failed, with the script's stderr
    // attached.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return failed(files.size(), QStringLiteral("python3-xlrd failed: ") + QString::fromUtf8(process.readAllStandardError()));
    QList<ReadSheet> sheets;
    // Output that is not a JSON array parses as empty, which the size check below turns into an
    // error.
    for (const QJsonValue& value : QJsonDocument::fromJson(process.readAllStandardOutput()).array())
        sheets.append(fromJson(value.toObject()));
    if (sheets.size() != files.size())
        return failed(files.size(), QStringLiteral("python3-xlrd gave no answer"));
    return sheets;
}

ReadSheet readWithSoffice(const QString& file, const QString& workFolder)
{
    // A profile of its own, so no running office takes the job; its URL encoded, as a blank breaks it.
    const QString profile = QUrl::fromLocalFile(QDir::cleanPath(workFolder + QStringLiteral("/lo-profile"))).toString(QUrl::FullyEncoded);
    QProcess process;
    // Merged channels let readAll return both stdout and stderr for the error texts.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                   QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                   QStringLiteral("--outdir"), workFolder, file});
    ReadSheet sheet;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        sheet.error = QStringLiteral("soffice failed (%1): %2").arg(process.errorString(), QString::fromLocal8Bit(process.readAll()));
        return sheet;
    }
    // LibreOffice names the CSV after the input's complete base name inside workFolder, so
    // module.xls becomes module.csv.
    QFile csv(workFolder + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".csv"));
    if (!csv.open(QIODevice::ReadOnly)) {
        sheet.error = QStringLiteral("soffice wrote no CSV: ") + QString::fromLocal8Bit(process.readAll());
        return sheet;
    }
    sheet.rows = trimmedRows(parseCsv(QString::fromUtf8(csv.readAll())));
    return sheet;
}

QList<QStringList> trimmedRows(QList<QStringList> rows)
{
    // Trailing empty cells are removed first, so a row of only empty cells becomes empty and is
    // then dropped as a trailing row.
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}
