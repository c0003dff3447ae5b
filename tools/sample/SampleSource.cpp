/*
 * Reads the sample database's JSON description into a SampleSource: the folder name, the settings
 * and the list of events. The root object holds "ordner", "einstellungen" and "ereignisse". Each
 * event object goes through readEvent(), which checks its title, dates, times and category.
 * Reading stops at the first fault, with a German message in *error and a false result.
 */
#include "SampleSource.h"

#include "database/TQXZeitbuch.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool parseDate(const QJsonObject& o, const char* key, bool required, QDate* date)
{
    const QString text = o.value(QLatin1String(key)).toString();
    // An empty or missing value passes only when it is not required, and it then leaves *date as
    // it was.
    if (text.isEmpty())
        return !required;
    *date = QDate::fromString(text, Qt::ISODate);
    return date->isValid();
}

bool parseTime(const QJsonObject& o, const char* key, QTime* time)
{
    const QString text = o.value(QLatin1String(key)).toString();
    if (text.isEmpty())
        return true;
    *time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time->isValid();
}

// The result is whether *error is still empty, so it must be empty on entry. All fields are copied
// first, then title, dates and times, and category are checked in that order, and only the first
// failing check sets the message.
bool readEvent(const QJsonObject& o, SampleEvent* e, QString* error)
{
    e->ereignis = o.value(QLatin1String("Ereignis")).toString();
    e->kategorie = o.value(QLatin1String("Kategorie")).toString();
    e->ort = o.value(QLatin1String("Ort")).toString();
    e->text = o.value(QLatin1String("Text")).toString();
    e->bemerkung = o.value(QLatin1String("Bemerkung")).toString();
    // Missing or non-boolean flags read as false.
    e->m = o.value(QLatin1String("M")).toBool();
    e->internet = o.value(QLatin1String("Internet")).toBool();
    if (e->ereignis.isEmpty()) {
        *error = QStringLiteral("Ereignis ohne Titel");
    } else if (!parseDate(o, "Startdatum", true, &e->startdatum) || !parseDate(o, "Enddatum", false, &e->enddatum)
               || !parseTime(o, "Startzeit", &e->startzeit) || !parseTime(o, "Endzeit", &e->endzeit)) {
        *error = QStringLiteral("ungültiges Datum oder ungültige Uhrzeit bei „%1“").arg(e->ereignis);
    } else if (!TQXZeitbuch::builtInCategories().contains(e->kategorie)) {
        *error = QStringLiteral("„%1“ ist keine eingebaute Kategorie (bei „%2“)").arg(e->kategorie, e->ereignis);
    }
    return error->isEmpty();
}

} // namespace

bool SampleSource::read(const QString& fileName, SampleSource* source, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 kann nicht gelesen werden").arg(fileName);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (doc.isNull()) {
        *error = QStringLiteral("%1: %2").arg(fileName, parseError.errorString());
        return false;
    }
    // doc.object() is empty when the document's root is an array, so such a file fails on the
    // missing folder name.
    const QJsonObject root = doc.object();
    source->folder = root.value(QLatin1String("ordner")).toString();
    const QJsonObject s = root.value(QLatin1String("einstellungen")).toObject();
    source->settings.bezeichnung = s.value(QLatin1String("Bezeichnung")).toString();
    source->settings.bnName1 = s.value(QLatin1String("BNName1")).toString();
    source->settings.bnPlz = s.value(QLatin1String("BNPLZ")).toString();
    source->settings.bnOrt = s.value(QLatin1String("BNOrt")).toString();
    source->settings.bnArt = s.value(QLatin1String("BNArt")).toString();
    source->settings.http = s.value(QLatin1String("HTTP")).toString();
    source->settings.ftpPassiv = s.value(QLatin1String("FTPPassiv")).toBool();
    source->settings.hpFormat = s.value(QLatin1String("HPFormat")).toInt();
    // The settings are filled before the folder check, so they are set even when reading fails
    // there.
    if (source->folder.isEmpty()) {
        *error = QStringLiteral("%1: kein Ordnername").arg(fileName);
        return false;
    }
    // The events are cleared first. After a faulty event, the list holds only the events read
    // before it.
    source->events.clear();
    for (const QJsonValue& value : root.value(QLatin1String("ereignisse")).toArray()) {
        SampleEvent event;
        if (!readEvent(value.toObject(), &event, error))
            return false;
        source->events << event;
    }
    return true;
}
