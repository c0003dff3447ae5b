#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the sqlite3 command-line shell on a plain SQLite file: its output, trimmed, or
// "<failed: ...>" with what it wrote to stderr.
inline QString sqlite3Shell(const QString& file, const QStringList& arguments)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), QStringList{file} + arguments);
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(shell.readAllStandardError()));
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}
