#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A command-line tool's standard output (pdfinfo, pdftotext, pdffonts).
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One line of pdfinfo's report, e.g. "Author"; empty when the file has none.
inline QString pdfInfo(const QString& file, const QString& key)
{
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(runTool(QStringLiteral("pdfinfo"), {file})).captured(1).trimmed();
}
