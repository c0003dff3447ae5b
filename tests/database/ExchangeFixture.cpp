/*
 * Fixture helpers shared by the exchange tests: enter() appends Entry records to the tbDaten table
 * of a named database, making the database first when its table file is missing. storedEvents()
 * and idOf() read the zeitbuch table back by SQL, while fileBytes() and temporariesIn() look at
 * files on disk.
 */
#include "ExchangeFixture.h"

#include "platform/dataset/Query.h"

#include <QDir>
#include <QFile>

void ExchangeFixture::enter(const QString& dbName, const QList<Entry>& entries)
{
    if (!QFile::exists(tableFile(dbName)))
        makeDatabase(dbName);
    // ASSERT_TRUE returns from enter() on failure, so a database that cannot be opened gets no
    // entries.
    ASSERT_TRUE(open(dbName));
    Table& table = dmData->tbDaten;
    const auto set = [&table](const char* name, const QString& text) {
        table.fieldByName(QLatin1String(name)).setAsString(text);
    };
    for (const Entry& e : entries) {
        // Each entry is appended, filled and posted before the next one.
        table.append();
        set("Ereignis", e.title);
        set("Kategorie", e.kategorie);
        set("Ort", e.ort);
        set("Bemerkung", e.bemerkung);
        set("Text", e.text);
        // The start is split into date and time, and the time is written only when it is above
        // midnight, so 00:00 leaves Startzeit empty.
        const TDateTime start = DateTimeValue::fromDateTime(e.start);
        table.fieldByName(QStringLiteral("Startdatum")).setAsDateTime(DateTimeValue::dateOf(start));
        if (DateTimeValue::timeOf(start) > 0)
            table.fieldByName(QStringLiteral("Startzeit")).setAsDateTime(DateTimeValue::timeOf(start));
        // An invalid end, as from {}, leaves Enddatum and Endzeit empty. A valid one is split like
        // the start.
        if (e.end.isValid()) {
            const TDateTime end = DateTimeValue::fromDateTime(e.end);
            table.fieldByName(QStringLiteral("Enddatum")).setAsDateTime(DateTimeValue::dateOf(end));
            if (DateTimeValue::timeOf(end) > 0)
                table.fieldByName(QStringLiteral("Endzeit")).setAsDateTime(DateTimeValue::timeOf(end));
        }
        // The entry's internet flag goes to the "Internet" field and its mark to "M".
        table.fieldByName(QStringLiteral("Internet")).setAsBoolean(e.internet);
        table.fieldByName(QStringLiteral("M")).setAsBoolean(e.mark);
        table.post();
    }
}

QStringList ExchangeFixture::storedEvents(bool withMark) const
{
    Query query(&dmData->DataBase);
    // Rows are sorted by title, then ID, so the result does not depend on the order of entry.
    query.addSql(QStringLiteral("SELECT * FROM zeitbuch ORDER BY Ereignis, ID"));
    query.open();
    QStringList lines;
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (Field* field : query.fields()) {
            // Dropping M lets callers compare events whether or not the mark was carried over.
            if (field->name() == QLatin1String("M") && !withMark)
                continue;
            // A flag written by SQL may be empty where the table's rules write false.
            const QString value = field->type() == FieldType::Boolean
                ? QString::number(field->asBoolean())
                : field->value().toString();
            // Each row becomes "name=value" pairs joined by '|', one line per row.
            values.append(field->name() + QLatin1Char('=') + value);
        }
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

QString ExchangeFixture::idOf(const QString& title) const
{
    Query query(&dmData->DataBase);
    query.addSql(QStringLiteral("SELECT ID FROM zeitbuch WHERE Ereignis=:T"));
    query.paramByName(QStringLiteral("T")).setAsString(title);
    query.open();
    // An empty QString when no event has that title.
    return query.isEmpty() ? QString() : query.fieldByName(QStringLiteral("ID")).asString();
}

QByteArray ExchangeFixture::fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ExchangeFixture::temporariesIn(const QString& folder)
{
    // Hidden files are included; only regular files whose names contain ".zbtmp" are listed.
    return QDir(folder).entryList({QStringLiteral("*.zbtmp*")}, QDir::Files | QDir::Hidden);
}
