#pragma once

#include "platform/system/TDateTime.h"

#include <QRandomGenerator>
#include <QString>

// One generated event in the values the program stores: dates and times as
// day numbers, 0 for none; the end already normalised as a save leaves it.
struct ChronicleEvent {
    QString id; // registry form "{8-4-4-4-12}", upper-case
    bool mark = false;
    QString title;
    TDateTime startDate = 0;
    TDateTime startTime = 0;
    TDateTime endDate = 0;
    TDateTime endTime = 0;
    QString category; // "Main" or "Main:Sub"
    QString place;
    QString description; // Bemerkung: the long description, often empty
    QString text;        // the short description of lists
    bool internet = false;
};

// Chronicles of German school events for benchmarks: varied titles, categories,
// places and descriptions with umlauts; some times, end dates, marks and
// homepage flags. The same seed gives the same chronicle on every machine.
// The events of a chronicle spread over whole school years (1 August to
// 31 July) that end with the school year 2024/25, about 4,000 events a year.
class ChronicleGenerator {
  public:
    static constexpr quint32 DefaultSeed = 20250801;

    explicit ChronicleGenerator(int events, quint32 seed = DefaultSeed);

    int events() const { return events_; }
    int firstSchoolYear() const { return firstYear_; } // 2000: the school year 2000/01
    int schoolYears() const { return years_; }
    // The school year in the middle of the chronicle, for a period filter.
    int middleSchoolYear() const { return firstYear_ + years_ / 2; }

    ChronicleEvent next();

    // Creates the event table in folder (which must not hold one yet) and writes
    // the events of ChronicleGenerator(events, seed) into it through the engine, their
    // IDs drawn apart and handed out in ascending order: the table is kept in ID order,
    // so each new row goes to its end and the set-up grows linearly with the count.
    static void writeChronicle(const QString& folder, int events, quint32 seed = DefaultSeed);

  private:
    int pick(int count) { return static_cast<int>(random_.bounded(static_cast<quint32>(count))); }
    bool chance(int percent) { return pick(100) < percent; }
    QString newId();
    static QString idText(quint64 high, quint64 low);
    QString fillIn(const char* pattern);
    QDate schoolDay();

    int events_;
    int firstYear_;
    int years_;
    QRandomGenerator random_;
};
