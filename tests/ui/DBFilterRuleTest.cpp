/*
 * Checks that DBFilterRule::BuildFilter turns the list filter inputs into a filter expression and
 * a title, and that this filter, run through the fixture's listed(), selects the expected event
 * titles from the fixture's data. A table of FilterCase rows drives the main test. Further tests
 * check the order in which conditions are joined, how title words are lowered before the
 * comparison, and how storeListState copies a result into a TQXZeitbuch. Each row starts from a
 * default DBFilterValues and sets only the fields it tests, so each expected string shows one
 * condition at a time.
 */
#include <gtest/gtest.h>

#include "database/TdmData.h"
#include "database/TQXZeitbuch.h"
#include "ListFilterFixture.h"
#include "ui/DBFilterRule.h"

namespace {

// One table row holds the inputs, the exact filter and title text expected, and the titles that
// filter lists. The titles are compared as a list, so their order counts.
struct FilterCase {
    const char* name;
    DBFilterValues values;
    const char* filter;
    const char* title;
    QStringList listed;
};

// Builds inputs with only the date range set. A null QDate leaves that bound open, as the "only
// start" and "only end" rows show.
DBFilterValues dates(QDate start, QDate end)
{
    DBFilterValues v;
    v.startDatum = start;
    v.endDatum = end;
    return v;
}

// Builds inputs from a default DBFilterValues changed by one captureless lambda. Such a lambda
// converts to the plain function pointer this takes.
DBFilterValues with(void (*set)(DBFilterValues&))
{
    DBFilterValues v;
    set(v);
    return v;
}

// Every title in the fixture's data, in the order listed() returns them when no condition applies.
// The first two rows expect exactly this list.
const QStringList kAll = {"Vortag",    "Sommerfest",          "FESTAKT",
                          "Konferenz", "Schulfest",           "Wochenende",
                          "Folgetag",  "Ausflug zu O'Briens", "Übergabe der Zeugnisse"};

// The end date is inclusive: the filter compares TStart with the next day, so 10.3.2024 becomes
// TStart<'2024-03-11'. A start after the end still yields both bounds and lists nothing. Weekdays
// count Monday as 1 and Sunday as 7. Category and place become prefix patterns ending in *, and
// the title word becomes a lower-cased substring test. Every single quote is doubled, so the
// "looks like syntax" input stays inside its literal and matches nothing. "<alle>" adds no
// condition and no title.
QList<FilterCase> cases()
{
    return {
        {"nothing", {}, "", "", kAll},
        {"all items", with([](DBFilterValues& v) { v.kategorie = v.ort = v.wochentag = "<alle>"; }), "", "",
         kAll},
        {"range",
         dates({2024, 3, 4}, {2024, 3, 10}),
         "(TStart>='2024-03-04') AND (TStart<'2024-03-11')",
         "4.3.2024 - 10.3.2024",
         {"Sommerfest", "FESTAKT", "Konferenz", "Schulfest", "Wochenende"}},
        {"only start",
         dates({2024, 3, 11}, {}),
         "(TStart>='2024-03-11')",
         "ab 11.3.2024",
         {"Folgetag", "Ausflug zu O'Briens", "Übergabe der Zeugnisse"}},
        {"only end", dates({}, {2024, 3, 3}), "(TStart<'2024-03-04')", "bis 3.3.2024", {"Vortag"}},
        {"start after end",
         dates({2024, 3, 10}, {2024, 3, 4}),
         "(TStart>='2024-03-10') AND (TStart<'2024-03-05')",
         "10.3.2024 - 4.3.2024",
         {}},
        {"Monday",
         with([](DBFilterValues& v) { v.wochentag = "Mo"; }),
         "(EXTRACT(DAYOFWEEK FROM StartDatum)=1)",
         "",
         {"Sommerfest", "Folgetag"}},
        {"Sunday",
         with([](DBFilterValues& v) { v.wochentag = "So"; }),
         "(EXTRACT(DAYOFWEEK FROM StartDatum)=7)",
         "",
         {"Vortag", "Wochenende"}},
        {"weekend",
         with([](DBFilterValues& v) { v.wochentag = "Sa-So"; }),
         "(EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 6 AND 7)",
         "",
         {"Vortag", "Schulfest", "Wochenende"}},
        {"working days",
         with([](DBFilterValues& v) { v.wochentag = "Mo-Fr"; }),
         "(EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 1 AND 5)",
         "",
         {"Sommerfest", "FESTAKT", "Konferenz", "Folgetag", "Ausflug zu O'Briens", "Übergabe der Zeugnisse"}},
        {"category and its sub-categories",
         with([](DBFilterValues& v) { v.kategorie = "Schule"; }),
         "Kategorie='Schule*'",
         "",
         {"FESTAKT", "Konferenz"}},
        {"category prefix",
         with([](DBFilterValues& v) { v.kategorie = "Schul"; }),
         "Kategorie='Schul*'",
         "",
         {"FESTAKT", "Konferenz", "Schulfest"}},
        {"category with umlaut",
         with([](DBFilterValues& v) { v.kategorie = "Ausflüge"; }),
         "Kategorie='Ausflüge*'",
         "",
         {"Ausflug zu O'Briens"}},
        {"category with quotes",
         with([](DBFilterValues& v) { v.kategorie = "Kunst 'modern'"; }),
         "Kategorie='Kunst ''modern''*'",
         "",
         {"Übergabe der Zeugnisse"}},
        {"place with quote",
         with([](DBFilterValues& v) { v.ort = "O'Brien"; }),
         "Ort='O''Brien*'",
         "",
         {"Ausflug zu O'Briens"}},
        {"place with umlaut",
         with([](DBFilterValues& v) { v.ort = "Kölner Dom"; }),
         "Ort='Kölner Dom*'",
         "",
         {"Übergabe der Zeugnisse"}},
        {"title word any case",
         with([](DBFilterValues& v) { v.ereignis = "Fest"; }),
         "(Pos ('fest' IN LOWER(Ereignis))>0)",
         "",
         {"Sommerfest", "FESTAKT", "Schulfest"}},
        {"title word with umlaut",
         with([](DBFilterValues& v) { v.ereignis = "ÜBERGABE"; }),
         "(Pos ('übergabe' IN LOWER(Ereignis))>0)",
         "",
         {"Übergabe der Zeugnisse"}},
        {"title word with quote",
         with([](DBFilterValues& v) { v.ereignis = "o'brien"; }),
         "(Pos ('o''brien' IN LOWER(Ereignis))>0)",
         "",
         {"Ausflug zu O'Briens"}},
        {"title word that looks like syntax",
         with([](DBFilterValues& v) { v.ereignis = "') OR (1=1"; }),
         "(Pos (''') or (1=1' IN LOWER(Ereignis))>0)",
         "",
         {}},
        {"mark", with([](DBFilterValues& v) { v.mark = true; }), "M=True", "", {"Sommerfest", "Schulfest"}},
        {"homepage",
         with([](DBFilterValues& v) { v.internet = true; }),
         "Internet=True",
         "",
         {"FESTAKT", "Schulfest"}},
        {"mark and homepage",
         with([](DBFilterValues& v) { v.mark = v.internet = true; }),
         "M=True AND (Internet=True)",
         "",
         {"Schulfest"}},
        {"school network flag", with([](DBFilterValues& v) { v.schulnet = true; }), "Schulnet=True", "", {}},
    };
}

} // namespace

using DBFilterRuleTable = ListFilterFixture;

// Runs every row. SCOPED_TRACE puts the row's name on any failure, and fromUtf8 keeps the umlauts
// in the expected strings intact.
TEST_F(DBFilterRuleTable, InputsGiveFilterTitleAndListedEvents)
{
    for (const FilterCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const DBFilterResult result = DBFilterRule::BuildFilter(c.values);
        EXPECT_EQ(result.filter, QString::fromUtf8(c.filter));
        EXPECT_EQ(result.title, QString::fromUtf8(c.title));
        EXPECT_EQ(listed(result.filter), c.listed);
    }
}

// With every input set, conditions come in a fixed order: date range, weekday, category, place,
// title word, mark, homepage. From the second one on, each is wrapped in parentheses and joined by
// AND. The weekday and title-word parts bring their own parentheses, hence the doubled ones;
// Saturday is 6.
TEST_F(DBFilterRuleTable, ConditionsJoinInOrder)
{
    DBFilterValues v = dates({2024, 3, 4}, {2024, 3, 10});
    v.wochentag = "Sa";
    v.kategorie = "Schul";
    v.ort = "Schulhof";
    v.ereignis = "FEST";
    v.mark = true;
    v.internet = true;
    const DBFilterResult result = DBFilterRule::BuildFilter(v);
    EXPECT_EQ(result.filter, QStringLiteral("(TStart>='2024-03-04') AND (TStart<'2024-03-11')"
                                            " AND ((EXTRACT(DAYOFWEEK FROM StartDatum)=6))"
                                            " AND (Kategorie='Schul*') AND (Ort='Schulhof*')"
                                            " AND ((Pos ('fest' IN LOWER(Ereignis))>0))"
                                            " AND (M=True) AND (Internet=True)"));
    // Of all the fixture's events, only Schulfest meets every one of these conditions.
    EXPECT_EQ(listed(result.filter), QStringList{"Schulfest"});
}

// Adds titles whose letters do not lower one-to-one. The expected literal shows the word as
// lowered: İ becomes plain i and ẞ becomes ß. The found titles show that LOWER(Ereignis) on the
// stored titles gives forms the word matches.
TEST_F(DBFilterRuleTable, TitleWordAndTitleAreLoweredByOneRule)
{
    const QStringList added = {"Besuch aus İzmir", "ÄPFELERNTE", "Straßenfest", "STRAẞENLAUF"};
    Table& table = dmData->tbDaten;
    for (const QString& title : added) {
        // Each row is appended and posted on its own, with only Ereignis set.
        table.append();
        table.fieldByName(QStringLiteral("Ereignis")).setAsString(title);
        table.post();
    }
    struct Case {
        const char* word;
        const char* literal;
        QStringList found;
    };
    const Case cases[] = {
        {"İzmir", "'izmir'", {"Besuch aus İzmir"}},
        {"izmir", "'izmir'", {"Besuch aus İzmir"}},
        {"IZMIR", "'izmir'", {"Besuch aus İzmir"}},
        {"İ", "'i'", {"Besuch aus İzmir"}},
        {"äpfel", "'äpfel'", {"ÄPFELERNTE"}},
        {"ÄPFEL", "'äpfel'", {"ÄPFELERNTE"}},
        {"straße", "'straße'", {"Straßenfest", "STRAẞENLAUF"}},
        {"STRAẞE", "'straße'", {"Straßenfest", "STRAẞENLAUF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        DBFilterValues v;
        v.ereignis = QString::fromUtf8(c.word);
        const DBFilterResult result = DBFilterRule::BuildFilter(v);
        EXPECT_EQ(result.filter, QStringLiteral("(Pos (") + QString::fromUtf8(c.literal) +
                                     QStringLiteral(" IN LOWER(Ereignis))>0)"));
        QStringList found = listed(result.filter);
        // Drops the fixture's own events from the result, so only the four added titles are
        // compared.
        found.removeIf([&](const QString& title) { return !added.contains(title); });
        EXPECT_EQ(found, c.found);
    }
}

// storeListState copies the title, dates, category and place from a result. "<alle>" is stored as
// an empty place, and an empty result clears the fields, with the dates stored as 0.
TEST(DBFilterRule, ListStateFollowsTheResult)
{
    TQXZeitbuch state;
    // A title already in the state; the stored result must overwrite it.
    state.FLTitle = QStringLiteral("Woche    4.3. - 10.3.2024");
    DBFilterValues v = dates({2024, 3, 1}, {2024, 3, 31});
    v.kategorie = "Feste";
    v.ort = "<alle>";
    DBFilterRule::storeListState(DBFilterRule::BuildFilter(v), state);
    EXPECT_EQ(state.FLTitle, QStringLiteral("1.3.2024 - 31.3.2024"));
    // The dates are stored in a numeric form, so they are turned back into QDate to compare.
    EXPECT_EQ(DateTimeValue::toDate(state.FLStartDatum), QDate(2024, 3, 1));
    EXPECT_EQ(DateTimeValue::toDate(state.FLEndDatum), QDate(2024, 3, 31));
    EXPECT_EQ(state.FLKategorie, QStringLiteral("Feste"));
    EXPECT_EQ(state.FLOrt, QString());

    DBFilterRule::storeListState(DBFilterRule::BuildFilter({}), state);
    EXPECT_EQ(state.FLTitle, QString());
    EXPECT_EQ(state.FLStartDatum, 0);
    EXPECT_EQ(state.FLEndDatum, 0);
    EXPECT_EQ(state.FLKategorie, QString());
}
