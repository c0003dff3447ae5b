/*
 * Writes the text list: text builds the lines, encode turns them into file bytes, and write stores
 * those bytes through an atomic file.
 */
#include "library/CsvTextList.h"

#include "library/CSVFeldText.h"
#include "platform/system/AnsiText.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QStringList>

namespace {

const QString Separator = QStringLiteral(";");
const QString LineEnd = QStringLiteral("\r\n");

QString line(const QStringList& values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString& value : values)
        fields.append(CSVFeldText(value, Separator));
    // Each value has its ";" turned into "," first, so a text "gut; sicher" cannot open a fifth
    // field.
    return fields.join(Separator) + LineEnd;
}

} // namespace

namespace CsvTextList {

QString text(const QList<CsvTextListRow>& rows)
{
    QString result = line({QStringLiteral("Kürzel"), QStringLiteral("Text"), QStringLiteral("Gruppe"), QStringLiteral("Wertung")});
    for (const CsvTextListRow& row : rows)
        result += line({row.KZ, row.Text, row.Fachbereich, row.Wertung ? QString::number(*row.Wertung) : QString()});
    return result;
}

QByteArray encode(const QList<CsvTextListRow>& rows)
{
    return AnsiText::encode(text(rows));
}

bool write(const QString& fileName, const QList<CsvTextListRow>& rows, QString* error)
{
    AtomicFile file(fileName);
    // Each step runs only after the one before succeeded, and commit is the step that replaces the
    // file.
    const bool written = file.open() && file.write(encode(rows)) && file.commit();
    // The file's own message is preferred; the generic one names the path with the platform's
    // separators.
    if (!written && error)
        *error = file.errorString().isEmpty()
                     ? QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(fileName))
                     : file.errorString();
    return written;
}

} // namespace CsvTextList
