/*
 * Writes export rows to a dBase table, and reads a dBase table back into modules for an import.
 * Writing opens a DbfWriter with a fixed list of fields and appends one record per row. A row
 * whose code is too long, or that the table refuses, is skipped and named in the problems. A
 * record that loses characters in code page 850 is kept but named as well. Nothing is final until
 * commit. Reading checks the table and its memo file against the size and count limits before any
 * record is read, and refuses the whole file when an error shows up afterwards.
 */
#include "library/TextModuleDbfFile.h"

#include "platform/dbase/DbfCodePage.h"
#include "platform/dbase/DbfFormat.h"
#include "platform/dbase/DbfMemoFile.h"
#include "platform/dbase/DbfReader.h"
#include "platform/dbase/DbfWriter.h"

#include <QFileInfo>
#include <QVariantMap>

namespace {

// Width of every numeric field of the table.
constexpr int NumberWidth = 11;

// The field order here is the column order of the written table; KZ takes the code width that
// write checks against.
QList<DbfField> exportFields()
{
    return {DbfField::logical(QStringLiteral("M")),
            DbfField::numeric(QStringLiteral("Sammlung"), NumberWidth),
            DbfField::numeric(QStringLiteral("Gruppe"), NumberWidth),
            DbfField::numeric(QStringLiteral("Nummer"), NumberWidth),
            DbfField::character(QStringLiteral("Fachbereich"), 100),
            DbfField::character(QStringLiteral("KZ"), TextModuleDbfFile::CodeWidth),
            DbfField::numeric(QStringLiteral("Wertung"), NumberWidth),
            DbfField::character(QStringLiteral("Titel"), 200),
            DbfField::memo(QStringLiteral("Text"))};
}

bool fitsCodePage(const QString& text)
{
    // Text is encoded to IBM 850 and decoded again; a result that differs from the input means at
    // least one character did not survive the code page.
    return DbfCodePage::decode(DbfCodePage::toIbm850(text), DbfFormat::LanguageIbm850) == text;
}

QString named(const TextModuleExportRow& row, const QString& reason)
{
    // Prefixes a problem line with the row's code, so every message names its module.
    return QStringLiteral("„%1“: %2").arg(row.KZ, reason);
}

QString shown(const QString& fileName)
{
    return QFileInfo(fileName).fileName();
}

bool tooLarge(const QString& file)
{
    // An empty name, as for a table with no memo file found, never counts as too large.
    return !file.isEmpty() && QFileInfo(file).size() > TextModuleLimits::MaxFileBytes;
}

} // namespace

namespace TextModuleDbfFile {

TextModuleWriteResult write(const QString& fileName, const QList<TextModuleExportRow>& rows)
{
    TextModuleWriteResult result;
    DbfWriter table(fileName);
    if (!table.open(exportFields())) {
        result.error = table.errorString();
        return result;
    }
    for (const TextModuleExportRow& row : rows) {
        // The check comes before append: a code cut to fit could collide with another code on
        // import, so the row is skipped instead.
        if (row.KZ.size() > CodeWidth) {
            result.problems.append(named(row, QStringLiteral("Das Kürzel ist länger als %1 Zeichen.").arg(CodeWidth)));
            continue;
        }
        const QVariantMap values = {{QStringLiteral("M"), row.M},
                                    {QStringLiteral("Sammlung"), row.SammlungID},
                                    {QStringLiteral("Gruppe"), row.GruppeID},
                                    {QStringLiteral("Nummer"), row.Nummer},
                                    {QStringLiteral("Fachbereich"), row.Fachbereich},
                                    {QStringLiteral("KZ"), row.KZ},
                                    {QStringLiteral("Wertung"), row.wertungOrZero()},
                                    {QStringLiteral("Titel"), row.Titel},
                                    {QStringLiteral("Text"), row.Text}};
        // A refused record is named and the loop goes on with the next row.
        if (!table.append(values)) {
            result.problems.append(named(row, table.errorString()));
            continue;
        }
        // Checked only after a successful append, so the module stays in the file and is merely
        // named.
        if (!fitsCodePage(row.KZ + row.Text + row.Fachbereich + row.Titel))
            result.problems.append(
                named(row, QStringLiteral("Zeichen, die eine dBase-Datei nicht aufnehmen kann, stehen dort als „?“.")));
    }
    // Until commit succeeds, the rows exist only under temporary names; on failure written stays
    // false and the table's error is passed on.
    result.written = table.commit();
    if (!result.written)
        result.error = table.errorString();
    return result;
}

TextModuleFileContent read(const QString& fileName)
{
    // A missing file gives an empty content with status Ok, so there is nothing to store.
    if (!QFileInfo::exists(fileName))
        return {};
    // Both the table and its memo file are measured before opening. The message gives the limit in
    // MB, which is 256 here.
    if (tooLarge(fileName) || tooLarge(DbfMemoFile::find(fileName)))
        return TextModuleFileContent::refused(
            QStringLiteral("Die dBase-Datei „%1“ ist größer als %2 MB und wird nicht gelesen.")
                .arg(shown(fileName))
                .arg(TextModuleLimits::MaxFileBytes / (1024 * 1024)));
    DbfReader table;
    if (!table.open(fileName))
        return TextModuleFileContent::refused(table.errorString());
    // The record count from the table is checked before the list is reserved, so a damaged or huge
    // count cannot reserve a giant list.
    if (table.recordCount() > quint32(TextModuleLimits::MaxModules))
        return TextModuleFileContent::refused(
            QStringLiteral("Die dBase-Datei „%1“ enthält mehr als %2 Bausteine und wird nicht gelesen.")
                .arg(shown(fileName))
                .arg(TextModuleLimits::MaxModules));
    TextModuleFileContent content;
    content.modules.reserve(table.recordCount());
    while (table.next()) {
        TQXTextbaustein module;
        const QVariant sammlung = table.value(QStringLiteral("SammlungID"));
        // A table without a SammlungID value puts the module into collection 1.
        module.SammlungID = sammlung.isNull() ? 1 : sammlung.toInt();
        module.GruppeID = table.value(QStringLiteral("GruppeID")).toInt();
        module.Bereich = table.text(QStringLiteral("Fachbereich"));
        module.Code = table.text(QStringLiteral("KZ"));
        module.Text = table.text(QStringLiteral("Text"));
        module.Wertung = table.value(QStringLiteral("Wertung")).toInt();
        content.modules.append(module);
    }
    // An error seen while stepping refuses the whole file, even though some modules were already
    // collected.
    if (!table.errorString().isEmpty())
        return TextModuleFileContent::refused(table.errorString());
    return content;
}

} // namespace TextModuleDbfFile
