#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ostream>

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.left(200).toStdString() << (text.size() > 200 ? "\"..." : "\"");
}

// What another program read from an .xls file; error holds why it could not.
struct ReadSheet {
    QString error;
    QStringList sheetNames;
    QList<QStringList> rows;
    QMap<int, int> columnWidths; // in 1/256 of a character
    QMap<int, int> rowHeights;   // in twips
};

// Reads each file with python3-xlrd (formatting included), all in one run.
QList<ReadSheet> readWithXlrd(const QStringList& files);

// Converts the file with LibreOffice Calc (soffice --headless --convert-to csv, UTF-8)
// and parses the CSV into rows.
ReadSheet readWithSoffice(const QString& file, const QString& workFolder);

// The rows as a reader sees them: trailing empty cells and empty trailing rows dropped.
QList<QStringList> trimmedRows(QList<QStringList> rows);
