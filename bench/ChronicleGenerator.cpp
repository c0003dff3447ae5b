/*
 * Produces reproducible chronicles of German school events and writes them into an event table.
 * next() draws a kind from kKinds by weight, fills the placeholders of its title, place and texts
 * from the word tables, picks a school day and start and end times, and passes the span through
 * EventRules::normalised. writeChronicle creates and opens the table, draws all IDs up front from
 * a second generator and sorts them, then appends one row per next() call inside a single
 * transaction with an enlarged page cache. Every value comes from the seeded generators, so any
 * change to the draws changes every later event.
 */
#include "ChronicleGenerator.h"

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/Table.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Chooses the start-time range in next(): Morning 7:00–10:45 and only in 60% of events, Afternoon
// 13:00–16:30, Evening 18:00–20:30, AllDay never a time.
enum class When { AllDay, Morning, Afternoon, Evening };

// One kind of event: its category, how often it happens, how its titles read,
// where it takes place, when it starts and how many days it may last.
struct Kind {
    const char* category;
    // Share of this kind among all kinds: next() draws a roll below the sum of all weights and
    // walks the table, so a weight of 8 out of 76 gives about 10.5%.
    int weight;
    // Each entry goes through fillIn, so any of the placeholders listed here, and %N for a room
    // number, is replaced.
    std::initializer_list<const char*> titles; // %K class, %F subject, %Z destination, %P person, %J grade
    std::initializer_list<const char*> places;
    When when;
    // Above 1, next() may give an end date 1 to maxDays−1 days after the start; 1 means at most a
    // same-day end.
    int maxDays;
    // Percent chance of the Internet flag: 0 never sets it and 100 always does, since chance
    // compares pick(100), 0 to 99, with it.
    int homepagePercent;
};

// The weights add up to 76. The order of entries is part of the output: moving one changes which
// kind a given roll selects. Every title and place list holds at least one entry; "Ferien" has
// only an empty place.
const Kind kKinds[] = {
    {"Elternarbeit:Elternabend",
     8,
     {"Elternabend der Klasse %K", "Elternabend der Jahrgangsstufe %J",
      "Informationsabend für die neuen Fünftklässler", "Elternabend zur Klassenfahrt der %K"},
     {"Aula", "Raum %N", "Mensa", "Klassenzimmer %K"},
     When::Evening,
     1,
     20},
    {"Elternarbeit:Sprechtag",
     3,
     {"Elternsprechtag", "Sprechstunde bei %P", "Beratungsnachmittag Schullaufbahn"},
     {"Lehrerzimmer", "Raum %N", "Bücherei"},
     When::Afternoon,
     1,
     60},
    {"Feste:Sommerfest",
     2,
     {"Sommerfest", "Schulfest „Bunte Welt“", "Spielfest der Unterstufe"},
     {"Schulhof", "Sportplatz", "Aula"},
     When::Afternoon,
     1,
     90},
    {"Feste:Weihnachten",
     2,
     {"Adventsbasar", "Weihnachtskonzert", "Nikolausfeier der Klasse %K", "Adventssingen"},
     {"Aula", "Pausenhalle", "St.-Michaelis-Kirche"},
     When::Evening,
     1,
     90},
    {"Feste",
     2,
     {"Jubiläumsfeier", "Ehemaligentreffen", "Verabschiedung von %P", "Einschulungsfeier"},
     {"Aula", "Mensa", "Schulhof"},
     When::Afternoon,
     1,
     80},
    {"Fahrten:Klassenfahrt",
     4,
     {"Klassenfahrt der %K nach %Z", "Studienfahrt der Jahrgangsstufe %J nach %Z", "Skifreizeit der %K"},
     {"%Z", "Jugendherberge %Z", "Busbahnhof"},
     When::Morning,
     5,
     50},
    {"Fahrten:Wandertag",
     4,
     {"Wandertag", "Wandertag der Klasse %K", "Unterrichtsgang %F nach %Z"},
     {"Schwäbische Alb", "Bodensee", "Stadtwald", "Bahnhof"},
     When::Morning,
     1,
     30},
    {"Konferenzen:Zeugnis",
     5,
     {"Zeugniskonferenz %K", "Notenkonferenz Jahrgang %J", "Versetzungskonferenz"},
     {"Lehrerzimmer", "Konferenzraum", "Raum %N"},
     When::Afternoon,
     1,
     0},
    {"Konferenzen:Gesamtkonferenz",
     2,
     {"Gesamtlehrerkonferenz", "Schulkonferenz", "Fachkonferenz %F"},
     {"Konferenzraum", "Aula", "Lehrerzimmer"},
     When::Afternoon,
     1,
     0},
    {"Prüfungen:Abitur",
     3,
     {"Schriftliches Abitur %F", "Mündliches Abitur", "Abiturfeier", "Zeugnisübergabe Abitur"},
     {"Aula", "Turnhalle", "Raum %N"},
     When::Morning,
     1,
     40},
    {"Prüfungen",
     6,
     {"Klassenarbeit %F in der %K", "Vergleichsarbeit %F", "Nachschreibtermin %F", "Probeabitur %F"},
     {"Raum %N", "Klassenzimmer %K", "Turnhalle"},
     When::Morning,
     1,
     0},
    {"Sport:Bundesjugendspiele",
     2,
     {"Bundesjugendspiele", "Sportfest der Unterstufe", "Staffellauf um den Großen Preis"},
     {"Sportplatz", "Stadion am Mühlbach", "Turnhalle"},
     When::Morning,
     1,
     70},
    {"Sport",
     4,
     {"Fußballturnier der Klassenstufe %J", "Schwimmwettkampf", "Volleyballturnier Lehrer gegen Schüler",
      "Völkerballturnier", "Sponsorenlauf"},
     {"Turnhalle", "Hallenbad", "Sportplatz", "Dreifachhalle Süd"},
     When::Afternoon,
     1,
     60},
    {"Unterricht:Projektwoche",
     2,
     {"Projektwoche „%F erleben“", "Projekttage zum Thema Umwelt", "Methodentage %K"},
     {"Schulgelände", "Aula", "Raum %N"},
     When::AllDay,
     5,
     80},
    {"Unterricht",
     8,
     {"Unterrichtsausfall wegen %F-Fortbildung", "Vertretungsplan geändert", "Betriebspraktikum der %K",
      "Exkursion %F ins Museum", "Autorenlesung in der %K", "Vortrag: Gefahren im Straßenverkehr",
      "Tag der offenen Tür", "Girls' and Boys' Day"},
     {"Raum %N", "Klassenzimmer %K", "Bücherei", "Stadtmuseum", "Computerraum"},
     When::Morning,
     1,
     30},
    {"Ferien",
     2,
     {"Herbstferien", "Weihnachtsferien", "Osterferien", "Pfingstferien", "Sommerferien",
      "Beweglicher Ferientag"},
     {""},
     When::AllDay,
     14,
     100},
    {"Fortbildung",
     3,
     {"Pädagogischer Tag", "Fortbildung %F", "Erste-Hilfe-Kurs für Lehrkräfte", "Studientag"},
     {"Lehrerzimmer", "Seminar für Didaktik", "Aula"},
     When::Morning,
     2,
     10},
    {"Schülervertretung",
     3,
     {"SMV-Sitzung", "Wahl der Schülersprecher", "Schülerdisco", "Kuchenverkauf der SMV"},
     {"SMV-Raum", "Pausenhalle", "Mensa"},
     When::Afternoon,
     1,
     40},
    {"Musik und Theater",
     3,
     {"Theateraufführung der Theater-AG", "Frühjahrskonzert", "Öffentliche Probe des Schulorchesters",
      "Musical „Die Schöne und das Biest“", "Chorkonzert"},
     {"Aula", "Stadthalle", "Musiksaal"},
     When::Evening,
     2,
     90},
    {"Öffentlichkeitsarbeit",
     2,
     {"Pressetermin mit dem Tageblatt", "Besuch des Bürgermeisters", "Informationsstand auf dem Marktplatz"},
     {"Rathaus", "Marktplatz", "Sekretariat"},
     When::Morning,
     1,
     70},
    {"Gäste",
     2,
     {"Austauschschüler aus Frankreich", "Besuch der Partnerschule aus Polen", "Gäste aus der Türkei"},
     {"Aula", "Flughafen", "Rathaus"},
     When::AllDay,
     7,
     60},
    {"Verwaltung",
     4,
     {"Schulanmeldung", "Abgabe der Notenlisten", "Haushaltsplanung", "Brandschutzübung", "Fotograf"},
     {"Sekretariat", "Verwaltung", "Schulhof", "Raum %N"},
     When::Morning,
     1,
     10},
};

// Word tables for the placeholders; each fillIn call draws once from each of them, whether or not
// the pattern uses the token.
const char* const kClasses[] = {"5a", "5b", "5c", "6a", "6b",  "7a",  "7b", "7c",
                                "8a", "8b", "9a", "9b", "10a", "10b", "11"};
const char* const kSubjects[] = {
    "Mathematik", "Deutsch",    "Englisch",          "Französisch", "Latein", "Physik", "Chemie",
    "Biologie",   "Erdkunde",   "Geschichte",        "Musik",       "Kunst",  "Sport",  "Religion",
    "Ethik",      "Informatik", "Gemeinschaftskunde"};
const char* const kDestinations[] = {"München",  "Würzburg", "Lübeck", "Köln",      "Düsseldorf",
                                     "Nürnberg", "Görlitz",  "Füssen", "Straßburg", "Überlingen",
                                     "Rügen",    "Weimar",   "Wien",   "Zürich"};
const char* const kPeople[] = {"Frau Müller",   "Herrn Schäfer", "Frau Özdemir", "Herrn Krüger",
                               "Frau Weiß",     "Herrn Jäger",   "Frau Günther", "Herrn Böhm",
                               "Frau Schröder", "Herrn Nguyen"};

const char* const kShortTexts[] = {"Bitte Termin vormerken.",  "Für alle Schülerinnen und Schüler",
                                   "Anmeldung im Sekretariat", "Eltern sind herzlich eingeladen.",
                                   "Unterricht nach Plan",     "Unterrichtsschluss nach der 4. Stunde",
                                   "Verantwortlich: %P",       "Treffpunkt: Haupteingang",
                                   "Mit Übernachtung",         "Kostenbeitrag 12,50 €"};
const char* const kSentences[] = {
    "Die Schülerinnen und Schüler treffen sich pünktlich am Haupteingang.",
    "Für Getränke und Kuchen sorgt der Förderverein.",
    "Mitzubringen sind Turnschuhe, ein Getränk und gute Laune.",
    "Bei schlechtem Wetter wird der Termin um eine Woche verschoben.",
    "Die Anmeldung ist bis Freitag im Sekretariat abzugeben.",
    "Rückfragen beantwortet %P gern.",
    "Der Hausmeister stellt Tische und Stühle bereit.",
    "Die Fahrtkosten übernimmt zum Teil der Förderverein.",
    "Die Klasse %K gestaltet das Programm.",
    "Über den Ablauf informiert ein Elternbrief.",
    "Fotos dürfen nur mit Einverständnis der Eltern veröffentlicht werden.",
    "Der Erlös kommt der Partnerschule zugute.",
    "Im Anschluss findet ein gemütliches Beisammensein statt.",
    "Die Busse fahren um 7:15 Uhr am Schulzentrum ab.",
};

// Uniform pick by index from a fixed-size array; N is taken from the array type, so the tables can
// grow without other changes.
template <typename T, size_t N> const T& pickFrom(QRandomGenerator& random, const T (&items)[N])
{
    return items[random.bounded(static_cast<quint32>(N))];
}

// Same uniform pick for the lists inside a Kind, which are initializer lists and not arrays.
const char* pickFrom(QRandomGenerator& random, std::initializer_list<const char*> items)
{
    return *(items.begin() + random.bounded(static_cast<quint32>(items.size())));
}

// Turns a clock time into the program's stored time value; next() adds two of these to get an end
// time a whole number of hours after the start.
TDateTime timeValue(int hour, int minute)
{
    return DateTimeValue::fromTime(QTime(hour, minute));
}

// Lets the transaction keep every page of the new tables in memory: the indexes get new keys
// all over, and with the engine's usual cache each one costs page reads that grow with the
// table. The setting ends with the generator's connection.
void holdInMemory(Database& database)
{
    // 2 GiB in KiB; the negative value below makes SQLite read cache_size as KiB rather than as a
    // page count.
    constexpr int kCacheKiB = 2 * 1024 * 1024;
    Connection& connection = database.connection();
    QStringList schemas;
    // Column 1 of SQLite's database_list is the schema name, so every schema of the connection,
    // main and any attached, gets the cache setting.
    Statement list(connection, QStringLiteral("PRAGMA database_list"));
    while (list.step())
        schemas << list.columnText(1);
    for (const QString& schema : std::as_const(schemas))
        connection.exec(QStringLiteral("PRAGMA %1.cache_size=%2").arg(Connection::quoted(schema)).arg(-kCacheKiB));
}

} // namespace

// One school year per 4,000 events, clamped to 2 to 40: 100,000 events give 25 years, 1,000 give
// 2, and 200,000 give 40.
ChronicleGenerator::ChronicleGenerator(int events, quint32 seed)
    : events_(events), years_(std::clamp(events / 4000, 2, 40)), random_(seed)
{
    // With 25 years the first school year is 2000, so the chronicle covers 2000/01 up to 2024/25.
    firstYear_ = 2025 - years_;
}

QString ChronicleGenerator::newId()
{
    // Drawn into a local first because the order in which function arguments are evaluated is
    // unspecified; this keeps the high half drawn before the low half.
    const quint64 high = random_.generate64();
    return idText(high, random_.generate64());
}

// "{8-4-4-4-12}" in upper-case hex of 128 bits, high first: ascending numbers give
// ascending texts.
QString ChronicleGenerator::idText(quint64 high, quint64 low)
{
    // Each half is zero-padded to 16 hex digits, so all IDs have the same width and compare as
    // texts the way the numbers compare. Example: high 1, low 0 gives
    // {00000000-0000-0001-0000-000000000000}.
    const QString hex = QStringLiteral("%1%2").arg(high, 16, 16, QLatin1Char('0')).arg(low, 16, 16, QLatin1Char('0')).toUpper();
    return QLatin1Char('{') + hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12) + QLatin1Char('}');
}

QString ChronicleGenerator::fillIn(const char* pattern)
{
    QString text = QString::fromUtf8(pattern);
    // All six values are drawn on every call, so each fillIn call uses the same number of draws
    // from random_ whatever the pattern holds.
    const struct {
        const char* token;
        QString value;
    } fills[] = {
        {"%K", QString::fromUtf8(pickFrom(random_, kClasses))},
        {"%F", QString::fromUtf8(pickFrom(random_, kSubjects))},
        {"%Z", QString::fromUtf8(pickFrom(random_, kDestinations))},
        {"%P", QString::fromUtf8(pickFrom(random_, kPeople))},
        {"%J", QString::number(5 + pick(8))},
        {"%N", QString::number(100 + pick(3) * 100 + pick(30))},
    };
    // replace changes every occurrence, so a token used twice in one pattern gets the same value
    // both times.
    for (const auto& fill : fills)
        text.replace(QLatin1String(fill.token), fill.value);
    return text;
}

// A day of the chronicle's school years; weekends are rarer than school days.
QDate ChronicleGenerator::schoolDay()
{
    // The range runs from 1 August of the first year up to but not including 1 August after the
    // last year; pick(days) gives 0 to days−1, so the last possible day is 31 July.
    const QDate first(firstYear_, 8, 1);
    const int days = static_cast<int>(first.daysTo(QDate(firstYear_ + years_, 8, 1)));
    QDate day = first.addDays(pick(days));
    // A Saturday or Sunday stays in only 20% of cases; otherwise it moves to the following Monday:
    // dayOfWeek 6 moves by 2, 7 moves by 1.
    if (day.dayOfWeek() > 5 && !chance(20))
        day = day.addDays(8 - day.dayOfWeek());
    return day;
}

ChronicleEvent ChronicleGenerator::next()
{
    // The total is recomputed on each call (76 for the table as it stands).
    int total = 0;
    for (const Kind& kind : kKinds)
        total += kind.weight;
    int roll = pick(total);
    const Kind* kind = std::begin(kKinds);
    // Subtracts weights until the roll falls inside one. Example: roll 10 passes Elternabend
    // (10−8=2) and stops at Sprechtag, whose weight is 3.
    while (roll >= kind->weight)
        roll -= (kind++)->weight;

    ChronicleEvent event;
    event.id = newId();
    event.category = QString::fromUtf8(kind->category);
    // section keeps the text before the first colon, so "Feste:Sommerfest" becomes "Feste";
    // categories without a colon stay unchanged.
    if (chance(15)) // the main category alone
        event.category = event.category.section(QLatin1Char(':'), 0, 0);
    event.title = fillIn(pickFrom(random_, kind->titles));
    // Appended after fillIn, so this suffix never has its placeholders filled.
    if (chance(5))
        event.title += QStringLiteral(" (verschoben)");
    event.place = fillIn(pickFrom(random_, kind->places));

    EventRules::Span span;
    const QDate day = schoolDay();
    span.startDatum = DateTimeValue::fromDate(day);
    switch (kind->when) {
    case When::Morning:
        if (chance(60))
            span.startZeit = timeValue(7 + pick(4), pick(4) * 15);
        break;
    case When::Afternoon:
        span.startZeit = timeValue(13 + pick(4), pick(2) * 30);
        break;
    case When::Evening:
        span.startZeit = timeValue(18 + pick(3), pick(2) * 30);
        break;
    case When::AllDay:
        break;
    }
    // Multi-day kinds get an end date in 70% of cases; for Ferien that is 1 to 13 days later.
    // Otherwise an event that has a start time ends on its start day in 40% of cases, and all
    // other events get no end date.
    if (kind->maxDays > 1 && chance(70))
        span.endDatum = DateTimeValue::fromDate(day.addDays(1 + pick(kind->maxDays - 1)));
    else if (span.startZeit != 0 && chance(40))
        span.endDatum = span.startDatum;
    // An end time is only set when there is both an end date and a start time; it is 1 to 3 hours
    // after the start, so 20:30 ends at 23:30 at the latest.
    if (span.endDatum != 0 && span.startZeit != 0)
        span.endZeit = span.startZeit + timeValue(1 + pick(3), 0);
    // The event takes the start and end values as EventRules::normalised returns them, not the
    // values drawn above.
    span = EventRules::normalised(span, span.startDatum);
    event.startDate = span.startDatum;
    event.startTime = span.startZeit;
    event.endDate = span.endDatum;
    event.endTime = span.endZeit;

    if (chance(60))
        event.text = fillIn(pickFrom(random_, kShortTexts));
    if (chance(35)) {
        // One to six sentences, each filled separately and joined by single spaces.
        const int sentences = 1 + pick(6);
        for (int i = 0; i < sentences; ++i)
            event.description +=
                (i ? QStringLiteral(" ") : QString()) + fillIn(pickFrom(random_, kSentences));
    }
    event.mark = chance(8);
    event.internet = chance(kind->homepagePercent);
    return event;
}

void ChronicleGenerator::writeChronicle(const QString& folder, int events, quint32 seed)
{
    // Its own named session and database, apart from any others in the process.
    Session session(QStringLiteral("Chronicle"));
    Database database(&session, QStringLiteral("Chronicle"));
    database.setDirectory(folder);
    database.createTable(QLatin1String(EventTable::FileName), EventTable::definition());
    database.connect();
    Table table(&database);
    table.setTableName(QLatin1String(EventTable::FileName));
    table.open();
    ChronicleGenerator generator(events, seed);
    // 16 bytes an event instead of whole events: sorted IDs, handed out in generation order.
    QRandomGenerator idRandom(seed ^ 0x1D5EEDu);
    // A negative count gives an empty vector, and the loop below does not run.
    std::vector<std::pair<quint64, quint64>> ids(static_cast<size_t>(std::max(events, 0)));
    for (auto& id : ids)
        id = {idRandom.generate64(), idRandom.generate64()};
    // Pairs sort by high and then by low, the same order idText gives as text, so each appended
    // row carries the highest ID so far. Equal pairs are not removed.
    std::sort(ids.begin(), ids.end());
    // A value of 0 stands for none, so that field is left unset instead of being written.
    const auto setDate = [&table](const char* name, TDateTime value) {
        if (value != 0)
            table.fieldByName(QLatin1String(name)).setAsDateTime(value);
    };
    // The cache setting is applied after the transaction starts and lasts as long as the
    // connection. disableControls then holds back the table's control updates for the whole loop.
    database.startTransaction();
    holdInMemory(database);
    table.disableControls();
    for (int i = 0; i < events; ++i) {
        const ChronicleEvent event = generator.next();
        table.append();
        const auto& [high, low] = ids[static_cast<size_t>(i)];
        table.fieldByName(QStringLiteral("ID")).setAsString(idText(high, low));
        table.fieldByName(QStringLiteral("M")).setAsBoolean(event.mark);
        table.fieldByName(QStringLiteral("Ereignis")).setAsString(event.title);
        setDate("Startdatum", event.startDate);
        setDate("Startzeit", event.startTime);
        setDate("Enddatum", event.endDate);
        setDate("Endzeit", event.endTime);
        // Both sums are written for every row, even when a part is 0; an event with no end date
        // and no end time gets 0 in TEnde.
        table.fieldByName(QStringLiteral("TStart")).setAsDateTime(event.startDate + event.startTime);
        table.fieldByName(QStringLiteral("TEnde")).setAsDateTime(event.endDate + event.endTime);
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(event.category);
        table.fieldByName(QStringLiteral("Ort")).setAsString(event.place);
        table.fieldByName(QStringLiteral("Bemerkung")).setAsString(event.description);
        table.fieldByName(QStringLiteral("Text")).setAsString(event.text);
        table.fieldByName(QStringLiteral("Internet")).setAsBoolean(event.internet);
        // Always false; only Internet varies.
        table.fieldByName(QStringLiteral("Schulnet")).setAsBoolean(false);
        table.post();
    }
    table.enableControls();
    // All rows are committed together at the end.
    database.commit();
}
