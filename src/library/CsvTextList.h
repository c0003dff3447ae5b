#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One module of the text list.
struct CsvTextListRow {
    QString KZ;
    QString Text;
    QString Fachbereich;
    std::optional<int> Wertung; // empty in the file when null
};

// The text list (.csv, .txt): the header "Kürzel;Text;Gruppe;Wertung", then one line per module,
// values joined by ";" (CSVFeldText), lines ended by CR LF, line breaks inside a text kept.
// Windows-1252 without BOM when every character fits, else UTF-8 with BOM, so nothing is lost.
namespace CsvTextList {

QString text(const QList<CsvTextListRow>& rows);
QByteArray encode(const QList<CsvTextListRow>& rows);
// Replaces the file only once the new one is complete; on failure error (when given) names the cause.
bool write(const QString& fileName, const QList<CsvTextListRow>& rows, QString* error = nullptr);

} // namespace CsvTextList
