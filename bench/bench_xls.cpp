// The .xls writer over 10,000 rows of 4 text cells (texts up to 2,000 characters, some
// with umlauts, some with CJK), beside python3-xlwt writing the same grid with the same
// widths and row height, in the same run, the two in turns. Only the writing is timed: for xlwt
// from the new workbook to the saved file, the grid already loaded in Python. Ours syncs its
// file before it ends (the file, then its folder); xlwt's file is synced the same way within its
// time.
// Target: ours no slower than xlwt.
// Run: bench_xls [rows]   (median of 3 runs each, ms)
#include "Interleaved.h"
#include "Missed.h"
#include "XlwtRun.h"

#include "platform/xls/XlsWorkbook.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kRuns = 3;

const char* const XlwtWriter = R"(
import json, sys, time, xlwt
grid = json.load(open(sys.argv[1], encoding="utf-8"))
start = time.perf_counter()
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Textbausteine")
for c in range(256):
    sheet.col(c).width = 3657 if c < 2 else 2926
sheet.row(0).height_mismatch = True
sheet.row(0).height = 525
for r, row in enumerate(grid):
    for c, text in enumerate(row):
        sheet.write(r, c, text)
book.save(sys.argv[2])
)";

QString text(QRandomGenerator& random, int row, int column)
{
    static const QString words[] = {QStringLiteral("Die Klasse "), QStringLiteral("übt "),
                                    QStringLiteral("das Schreiben; "), QStringLiteral("Grüße "),
                                    QStringLiteral("mit Fleiß\n"), QStringLiteral("中文 ")};
    const int length = int(random.bounded(2001));
    QString result = QStringLiteral("%1/%2 ").arg(row).arg(column);
    const int wordCount = row % 50 == 0 ? 6 : 5; // every 50th row has CJK, so UTF-16 strings
    while (result.size() < length)
        result += words[random.bounded(wordCount)];
    result.truncate(qMax(length, 8));
    return result;
}

QList<QStringList> grid(int rows)
{
    QRandomGenerator random(19);
    QList<QStringList> result{{"KZ", "Text", "Fachbereich", "Wertung"}};
    for (int row = 1; row <= rows; ++row)
        result.append({text(random, row, 0), text(random, row, 1), text(random, row, 2), text(random, row, 3)});
    return result;
}

bool writeJson(const QList<QStringList>& rows, const QString& file)
{
    QJsonArray array;
    for (const QStringList& row : rows)
        array.append(QJsonArray::fromStringList(row));
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(array).toJson(QJsonDocument::Compact)) > 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QList<QStringList> cells = grid(rows);
    const QString json = dir.filePath(QStringLiteral("grid.json"));
    if (!writeJson(cells, json)) {
        printFailed(".xls workbook: the grid cannot be written for xlwt");
        return exitStatus(false, false);
    }

    std::printf("== .xls workbook: XlsWorkbook vs python3-xlwt, %d rows of 4 text cells, median of %d runs each in turns, ms\n",
                rows, kRuns);
    const QString ours = dir.filePath(QStringLiteral("ours.xls"));
    const QString theirs = dir.filePath(QStringLiteral("xlwt.xls"));
    const auto write = [&] {
        XlsWorkbook book(QStringLiteral("Textbausteine"));
        book.setRows(cells);
        book.setColumnWidth(0, 100);
        book.setColumnWidth(1, 100);
        book.setRowHeight(0, 35);
        const bool saved = book.save(ours);
        if (!saved)
            std::fprintf(stderr, "%s\n", qPrintable(book.errorString()));
        return saved;
    };
    Interleaved times;
    if (!times.run(kRuns, {Interleaved::timed(write), [&] { return XlwtRun::seconds(XlwtWriter, {json, theirs}); }})) {
        printFailed(".xls workbook beside xlwt");
        return exitStatus(false, false);
    }
    const double ourMs = times.oursMedian() * 1000;
    const double xlwt = times.referenceMedian() * 1000;

    std::printf("%-28s %10s %8s %10s\n", "writer", "ms", "ratio", "MB");
    std::printf("%-28s %10.1f %8s %10.1f\n", "python3-xlwt, synced (ref.)", xlwt, "1.0x", QFile(theirs).size() / 1e6);
    const bool met = ourMs <= xlwt;
    std::printf("%-28s %10.1f %7.2fx %10.1f   (target: no slower than xlwt)%s\n", "XlsWorkbook", ourMs,
                ourMs / xlwt, QFile(ours).size() / 1e6, missedMark(met));
    times.printRuns({"XlsWorkbook", "xlwt"});
    return exitStatus(true, met);
}
