/*
 * Holds the event table's rules as dataset handlers. bind() hooks the record-level handlers and
 * declares the calculated fields, while bindFields() hooks the category check and the text parsing
 * of both date fields. A new record gets the remembered or today's start date and a fresh
 * upper-case GUID. Before a save the memo lengths are checked, the dates and times are normalised
 * and TStart and TEnde are written; after it the start date goes into settings_. Display texts
 * come from per-day and per-minute caches, and engine errors become German messages, retry
 * questions or silent aborts.
 */
#include "database/EventRules.h"

#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "frame/GermanDateText.h"
#include "frame/Qxdate.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Table.h"
#include "platform/system/Clock.h"
#include "platform/system/CodePoints.h"
#include "platform/widgets/Ask.h"

#include <QHash>
#include <QUuid>

#include <limits>

namespace {

TDateTime today()
{
    return DateTimeValue::fromDate(Clock::today());
}

// A zero date-time stands for "no value", so it empties the field instead of storing day 0.
void setOrClear(Field& field, TDateTime value)
{
    if (value == 0)
        field.clear();
    else
        field.setAsDateTime(value);
}

// Empty when the dataset has no ID field or holds no record.
QString idOf(const Dataset& dataset)
{
    const Field* id = dataset.findField(QStringLiteral("ID"));
    return id && !dataset.isEmpty() ? id->asString() : QString();
}

// The German texts that the error handlers below show in place of the engine's own message.
const QString kKeyViolation = QStringLiteral("Datenbankfehler: Doppelter Eintrag in Schlüsselfeld!\n"
                                             "Ein Datensatz mit diesem Eintrag ist bereits vorhanden.\n"
                                             "Bitte ändern Sie die Daten und speichern Sie erneut.");
const QString kRecordLocked =
    QStringLiteral("Datenbankfehler:\nDer Datensatz ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
const QString kTableLocked =
    QStringLiteral("Datenbankfehler:\nDie Tabelle ist zur Zeit gesperrt. Möchten Sie es erneut versuchen.");
const QString kRecordChanged = QStringLiteral(
    "Der Datensatz wurde von einem anderen Benutzer geändert. Die Daten werden jetzt aktualisiert.");
const QString kNotSaved =
    QStringLiteral("Die Änderungen am Ereignis wurden nicht gespeichert und verworfen.");

// A long text beyond what the XML export can carry back is refused, never cut; the fields are
// named as the event sheet labels them.
void requireMemosFit(const Dataset& dataset)
{
    for (const char* name : {"Bemerkung", "Text"}) {
        // Counts code points, not UTF-16 units, so a character outside the basic plane counts once
        // against MaxMemoLength.
        const qsizetype length = codePointCount(dataset.fieldByName(QLatin1String(name)).asString());
        if (length > EventTable::MaxMemoLength)
            throw EngineError::fieldTooLong(EventTable::fieldLabel(QLatin1String(name)), length,
                                            EventTable::MaxMemoLength);
    }
}

// The display texts of one calendar day, kept per day: a list or report shows many events a day.
struct DayTexts {
    QString weekday; // "Mo"
    QString date;    // "05.03.2024"
    int week = 0;
};

const DayTexts& dayTexts(TDateTime value)
{
    static QHash<qint64, DayTexts> days;
    // The same day as the formatting takes: "no date" shows as day 0.
    const QDate date = DateTimeValue::isNone(value) ? QDate(1899, 12, 30) : DateTimeValue::toDate(value);
    // An invalid date is keyed by the lowest qint64, so all such values share one entry.
    const qint64 day = date.isValid() ? date.toJulianDay() : std::numeric_limits<qint64>::min();
    auto found = days.constFind(day);
    if (found != days.constEnd())
        return *found;
    // Clearing the whole cache at 20000 days keeps its size bounded; the days that come next are
    // formatted again.
    if (days.size() >= 20000)
        days.clear();
    return *days.insert(day, DayTexts{GermanDateText::format(QStringLiteral("ddd"), value),
                                       GermanDateText::format(QStringLiteral("dd.mm.yyyy"), value),
                                       Qxdate::WeekOfYear(value)});
}

// "hh:nn", kept per minute of the day.
QString clockText(TDateTime value)
{
    static QHash<int, QString> clocks;
    const QTime time = DateTimeValue::toTime(value);
    // A value without a valid time is formatted on every call and never cached.
    if (!time.isValid())
        return GermanDateText::format(QStringLiteral("hh:nn"), value);
    // E.g. 14:07:30 gives minute 14*60+7 = 847; seconds do not split entries, so the map holds at
    // most 1440 keys.
    const int minute = time.msecsSinceStartOfDay() / 60000;
    auto found = clocks.constFind(minute);
    if (found == clocks.constEnd())
        found = clocks.insert(minute, GermanDateText::format(QStringLiteral("hh:nn"), value));
    return *found;
}

} // namespace

EventRules::EventRules(TQXZeitbuch& settings) : settings_(settings) {}

void EventRules::bind(Table& table)
{
    table.onNewRecord = [this](Dataset& ds) { tbDatenNewRecord(ds); };
    table.beforePost = [this](Dataset& ds) { tbDatenBeforePost(ds); };
    table.afterPost = [this](Dataset& ds) { tbDatenAfterPost(ds); };
    table.beforeDelete = [this](Dataset& ds) { tbDatenBeforeDelete(ds); };
    table.beforeClose = [this](Dataset& ds) { tbDatenBeforeClose(ds); };
    table.onCalcFields = [this](Dataset& ds) { tbDatenCalcFields(ds); };
    table.onPostError = [this](Dataset& ds, const EngineError& e, ErrorAction& a) {
        tbDatenPostError(ds, e, a);
    };
    const Dataset::ErrorHandler editError = [this](Dataset& ds, const EngineError& e, ErrorAction& a) {
        tbDatenEditError(ds, e, a);
    };
    table.onEditError = editError;
    table.onDeleteError = editError;
    EventTable::declareCalculatedFields(table);
}

void EventRules::bindFields(Table& table)
{
    EventTable::applyDisplaySettings(table);
    table.fieldByName(QStringLiteral("Kategorie")).onValidate = [this](Field& f) {
        tbDatenKategorieValidate(f);
    };
    for (const char* name : {"Startdatum", "Enddatum"}) {
        table.fieldByName(QLatin1String(name)).onSetText = [this](Field& f, const QString& text) {
            tbDatenStartdatumSetText(f, text);
        };
    }
}

QString EventRules::newId()
{
    // A braced GUID in upper case, which is the spelling that the import's ID search looks up
    // first.
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

void EventRules::tbDatenNewRecord(Dataset& dataset)
{
    // The start date remembered after the last save is used; when none is set, today is used.
    const TDateTime start = DateTimeValue::isNone(settings_.ADatum) ? today() : settings_.ADatum;
    // dateOf keeps only the day and drops any time part.
    dataset.fieldByName(QStringLiteral("Startdatum")).setAsDateTime(DateTimeValue::dateOf(start));
    dataset.fieldByName(QStringLiteral("ID")).setAsString(newId());
    // The three flags start as false rather than null.
    for (const char* name : {"M", "Internet", "Schulnet"})
        dataset.fieldByName(QLatin1String(name)).setAsBoolean(false);
}

// E.g. start day 100 at 0.6 with end day 98 at 0.5: the end moves to day 100, then its time to
// 0.6, so the end equals the start but is kept; only times that are equal on entry clear the end.
EventRules::Span EventRules::normalised(Span s, TDateTime today)
{
    // A missing start date becomes the given today.
    if (s.startDatum == 0)
        s.startDatum = today;
    // An empty end date comes before every start, also one before 30.12.1899 (a negative day).
    if (s.endDatum == 0 || s.startDatum > s.endDatum)
        s.endDatum = s.startDatum;
    if (s.startDatum == s.endDatum) {
        // On one day without an end time there is no end, so the end date is dropped.
        if (s.endZeit == 0) {
            s.endDatum = 0;
        } else if (s.startZeit > s.endZeit) {
            s.endZeit = s.startZeit;
        } else if (s.startZeit == s.endZeit) {
            s.endDatum = 0;
            s.endZeit = 0;
        }
    }
    return s;
}

void EventRules::tbDatenBeforePost(Dataset& dataset)
{
    // Checked first, so a text that is too long refuses the save before any field is rewritten.
    requireMemosFit(dataset);
    Field& startDatum = dataset.fieldByName(QStringLiteral("Startdatum"));
    Field& startZeit = dataset.fieldByName(QStringLiteral("Startzeit"));
    Field& endDatum = dataset.fieldByName(QStringLiteral("Enddatum"));
    Field& endZeit = dataset.fieldByName(QStringLiteral("Endzeit"));

    // Normalising on plain values first, then writing all four fields, keeps the fields consistent
    // with each other and with TStart and TEnde.
    const Span s = normalised(
        {startDatum.asDateTime(), startZeit.asDateTime(), endDatum.asDateTime(), endZeit.asDateTime()},
        today());
    setOrClear(startDatum, s.startDatum);
    setOrClear(startZeit, s.startZeit);
    setOrClear(endDatum, s.endDatum);
    setOrClear(endZeit, s.endZeit);
    // Without an end the stored end is the zero date-time, not empty.
    dataset.fieldByName(QStringLiteral("TStart"))
        .setAsDateTime(DateTimeValue::combine(s.startDatum, s.startZeit));
    dataset.fieldByName(QStringLiteral("TEnde")).setAsDateTime(DateTimeValue::combine(s.endDatum, s.endZeit));

    Field& mark = dataset.fieldByName(QStringLiteral("M"));
    // A mark that reads false is written back as an explicit false.
    if (!mark.asBoolean())
        mark.setAsBoolean(false);
}

void EventRules::tbDatenAfterPost(Dataset& dataset)
{
    rememberStart(dataset.fieldByName(QStringLiteral("Startdatum")).asDateTime());
}

void EventRules::rememberStart(TDateTime startDatum)
{
    settings_.ADatum = startDatum;
}

void EventRules::tbDatenBeforeDelete(Dataset& dataset)
{
    // A delete on an empty dataset is stopped without a message.
    if (dataset.isEmpty())
        throw SilentAbort();
}

void EventRules::tbDatenBeforeClose(Dataset& dataset)
{
    // Nothing needs saving unless the dataset is in edit state.
    if (!dataset.isEditing())
        return;
    QString reason;
    try {
        dataset.post();
        return;
    } catch (const SilentAbort&) {
        // The failed save has shown its message already.
    } catch (const EngineError& e) {
        reason = e.message();
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    }
    try {
        // Errors of the cancel are swallowed, so the close goes on and the warning below is still
        // shown.
        dataset.cancel();
    } catch (...) {
    }
    // The table is closing, so the edit cannot be kept; at least the user learns that it is lost.
    Ask::warning(nullptr, QString(), reason.isEmpty() ? kNotSaved : reason + QLatin1Char('\n') + kNotSaved);
}

Field& EventRules::calcField(Dataset& dataset, CalcField which)
{
    // The order must match CalcField, whose values index both this array and calcFieldAt_.
    static const QLatin1String names[] = {
        QLatin1String("TStart"), QLatin1String("STag"),    QLatin1String("SDatum"),
        QLatin1String("Kalenderwoche"), QLatin1String("SZeit"), QLatin1String("Enddatum"),
        QLatin1String("ETag"),   QLatin1String("Internet"), QLatin1String("SStatus")};
    const QLatin1String name = names[static_cast<int>(which)];
    int& at = calcFieldAt_[static_cast<size_t>(which)];
    // The cached index is trusted only while the field there still has the expected name;
    // otherwise fieldByName finds it and its index is cached anew.
    if (at >= 0 && at < dataset.fieldCount() && dataset.field(at).name() == name)
        return dataset.field(at);
    Field& found = dataset.fieldByName(name);
    at = found.index();
    return found;
}

void EventRules::tbDatenCalcFields(Dataset& dataset)
{
    // A zero start leaves the start texts unset.
    const TDateTime start = calcField(dataset, CalcField::TStart).asDateTime();
    if (start != 0) {
        const DayTexts& day = dayTexts(start);
        calcField(dataset, CalcField::STag).setAsString(day.weekday);
        calcField(dataset, CalcField::SDatum).setAsString(day.date);
        calcField(dataset, CalcField::Kalenderwoche).setAsInteger(day.week);
        const QString time = clockText(start);
        // Midnight counts as no time, so an event at 00:00 shows an empty time.
        calcField(dataset, CalcField::SZeit).setAsString(time == QLatin1String("00:00") ? QString() : time);
    }
    const TDateTime end = calcField(dataset, CalcField::Enddatum).asDateTime();
    if (end != 0)
        calcField(dataset, CalcField::ETag).setAsString(dayTexts(end).weekday);
    // Only the homepage flag sets a status, "H"; otherwise SStatus is left unset.
    if (calcField(dataset, CalcField::Internet).asBoolean())
        calcField(dataset, CalcField::SStatus).setAsString(QStringLiteral("H"));
}

void EventRules::tbDatenPostError(Dataset&, const EngineError& error, ErrorAction& action)
{
    // Every post error aborts the save after its message; a duplicate key shows the German key
    // text instead of the engine's.
    action = ErrorAction::Abort;
    Ask::error(nullptr, QString(),
               error.code() == EngineError::KeyViolation ? kKeyViolation : error.message());
}

void EventRules::tbDatenEditError(Dataset& dataset, const EngineError& error, ErrorAction& action)
{
    // Aborts unless the user answers yes to a lock question, or a refresh after a changed record
    // keeps the same record.
    action = ErrorAction::Abort;
    switch (error.code()) {
    case EngineError::RecordLocked:
    case EngineError::TableLocked:
        if (Ask::yesNo(nullptr, QString(),
                       error.code() == EngineError::RecordLocked ? kRecordLocked : kTableLocked))
            action = ErrorAction::Retry;
        break;
    case EngineError::RecordChanged: {
        Ask::warning(nullptr, QString(), kRecordChanged);
        const QString id = idOf(dataset);
        // The ID is read before the refresh so that it can be compared with the record the cursor
        // lands on.
        dataset.refresh();
        // A record deleted meanwhile leaves the cursor on another one, which must not be
        // edited or deleted in its place.
        if (id.isEmpty() || idOf(dataset) == id)
            action = ErrorAction::Retry;
        break;
    }
    default:
        Ask::error(nullptr, QString(), error.message());
        break;
    }
}

void EventRules::tbDatenKategorieValidate(Field& field)
{
    const QString name = field.asString();
    // Blank category names are not added to the list.
    if (name.trimmed().isEmpty())
        return;
    try {
        settings_.Kategos.add(name);
    } catch (...) {
        // Any failure to add the category becomes a SilentAbort, which refuses the value.
        throw SilentAbort();
    }
}

void EventRules::tbDatenStartdatumSetText(Field& field, const QString& text)
{
    // A parse result of 0 clears the field instead of storing day 0.
    setOrClear(field, Qxdate::ParseDateInput(text));
}
