/*
 * Describes the event table and prepares an open Table for display. definition() builds the stored
 * fields, the primary key, the named indexes and the properties of a new table. requireFile checks
 * a file against those same stored fields through TableMaintenance. declareCalculatedFields adds
 * the display-only fields before the first open, and applyDisplaySettings sets formats, a width
 * and labels once the fields exist, taking the memo labels from fieldLabel.
 */
#include "database/EventTable.h"

#include "platform/dataset/Table.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"

namespace EventTable {

TableDef definition()
{
    TableDef def;
    // The order of this list is the physical field order, and requireFile compares files against
    // it, so adding or moving a field here changes what a restored file must contain. Kategorie
    // takes its size from KategorieSize.
    def.fields = {
        {QStringLiteral("ID"), FieldType::String, 40, false},
        {QStringLiteral("M"), FieldType::Boolean, 0, false},
        {QStringLiteral("Ereignis"), FieldType::String, 150, true},
        {QStringLiteral("Startdatum"), FieldType::Date, 0, false},
        {QStringLiteral("Startzeit"), FieldType::Time, 0, false},
        {QStringLiteral("Enddatum"), FieldType::Date, 0, false},
        {QStringLiteral("Endzeit"), FieldType::Time, 0, false},
        {QStringLiteral("TStart"), FieldType::DateTime, 0, false},
        {QStringLiteral("TEnde"), FieldType::DateTime, 0, false},
        {QStringLiteral("Kategorie"), FieldType::String, KategorieSize, false},
        {QStringLiteral("Ort"), FieldType::String, 40, false},
        {QStringLiteral("Bereich"), FieldType::Integer, 0, false},
        {QStringLiteral("Bemerkung"), FieldType::Memo, 0, false},
        {QStringLiteral("Text"), FieldType::Memo, 0, false},
        {QStringLiteral("Alarm"), FieldType::Boolean, 0, false},
        {QStringLiteral("AlarmTime"), FieldType::DateTime, 0, false},
        {QStringLiteral("Internet"), FieldType::Boolean, 0, false},
        {QStringLiteral("Schulnet"), FieldType::Boolean, 0, false},
    };

    IndexDef primary;
    primary.fields = {QStringLiteral("ID")};
    primary.primary = true;
    primary.unique = true;
    // Builds a named secondary index whose fields are written as one ';'-separated string for
    // IndexDef::splitFields.
    const auto index = [](const char* name, const char* fields) {
        IndexDef ix;
        ix.name = QLatin1String(name);
        ix.fields = IndexDef::splitFields(QLatin1String(fields));
        return ix;
    };
    def.indexes = {
        primary,
        index("ixDatum", "TStart"),
        index("ixEreignis", "Ereignis;TStart"),
        index("ixOrt", "Ort;TStart"),
        index("ixKategorie", "Kategorie;TStart"),
    };

    def.properties.description = QLatin1String(Description);
    def.properties.userMajorVersion = 3;
    def.properties.userMinorVersion = 0;
    def.properties.locale = 1031;
    return def;
}

void requireFile(const QString& path, Session* session)
{
    // Only the stored fields are handed on. The table name comes from FileName through TableFile;
    // the indexes and properties of definition() are not part of the check.
    TableMaintenance::requireTable(path, TableFile::tableNameOf(QLatin1String(FileName)), definition().fields, session);
}

void declareCalculatedFields(Table& table)
{
    struct Calc {
        const char* name;
        FieldType type;
        int size;
    };
    const Calc calcs[] = {
        {"STag", FieldType::String, 20},       {"SDatum", FieldType::String, 20},
        {"SZeit", FieldType::String, 20},      {"SStatus", FieldType::String, 2},
        {"Kalenderwoche", FieldType::Word, 0}, {"ETag", FieldType::String, 20},
    };
    // The findField check makes a second call harmless, because a calculated field that is already
    // declared is not added again.
    for (const Calc& c : calcs) {
        if (!table.findField(QLatin1String(c.name)))
            table.addCalculatedField(QLatin1String(c.name), c.type, c.size);
    }
}

QString fieldLabel(const QString& name)
{
    if (name == QLatin1String("Bemerkung"))
        return QStringLiteral("Beschreibung");
    if (name == QLatin1String("Text"))
        return QStringLiteral("Kurzbeschreibung");
    return name;
}

void applyDisplaySettings(Table& table)
{
    for (const char* name : {"Startdatum", "Enddatum"})
        table.fieldByName(QLatin1String(name)).setDisplayFormat(QStringLiteral("dd.mm.yyyy"));
    for (const char* name : {"Startzeit", "Endzeit"})
        table.fieldByName(QLatin1String(name)).setDisplayFormat(QStringLiteral("hh:mm"));
    table.fieldByName(QStringLiteral("Kategorie")).setDisplayWidth(30);
    // The memo labels go through fieldLabel, so the grid names Bemerkung and Text the way the
    // event sheet does.
    for (const char* name : {"Bemerkung", "Text"}) {
        Field& memo = table.fieldByName(QLatin1String(name));
        memo.setDisplayLabel(fieldLabel(memo.name()));
    }
}

} // namespace EventTable
