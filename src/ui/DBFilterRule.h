#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/system/TDateTime.h"

class TQXZeitbuch;

// What the filter dialog's controls hold when OK is pressed.
struct DBFilterValues {
    QString kategorie;     // cbKategorie; empty or "<alle>": every category
    QString ort;           // cbOrt; likewise
    QDate startDatum;      // edStartDatum; invalid: no date
    QDate endDatum;        // edEndDatum
    QString wochentag;     // cbWochentag: one of weekdayChoices(), or empty for nothing chosen
    QString ereignis;      // edEreignis: a word of the title
    bool mark = false;     // cbMark
    bool internet = false; // cbInternet
    bool schulnet = false; // cbSchulnet
};

// The list filter and the list state the dialog's OK leaves.
struct DBFilterResult {
    QString filter; // empty: no filter
    QString title;  // FLTitle
    TDateTime startDatum = 0;
    TDateTime endDatum = 0;
    QString kategorie; // empty for every category
    QString ort;
};

namespace DBFilterRule {

// "<alle>"
QString allItem();
// The items of the weekday box: "<alle>", "Mo".."So", "Mo-Fr", "Sa-So".
QStringList weekdayChoices();

// The conjunction of the conditions that apply, in this order: the date range, the weekday,
// the category and the place (each matching every value that begins with the text), the title
// word (anywhere, without regard to case), the mark, the homepage flag, the school-network flag.
DBFilterResult BuildFilter(const DBFilterValues& values);

// Writes the result's list state (title, dates, category, place).
void storeListState(const DBFilterResult& result, TQXZeitbuch& state);

} // namespace DBFilterRule
