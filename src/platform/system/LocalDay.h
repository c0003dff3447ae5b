#pragma once

#include <QDate>
#include <QtGlobal>

// The local calendar day of an instant, as the system's time zone has it. Finding it reads the
// zone afresh (tzset reads the zone's file again), which costs more than most callers' work, so
// the day is kept for the instants it covers: up to the next local midnight, and for a minute
// at most, so that a change of the zone while the program runs shows within a minute.
class LocalDay {
  public:
    QDate at(qint64 msecsSinceEpoch);

  private:
    static constexpr qint64 KeptMs = 60 * 1000;

    QDate day_;
    qint64 from_ = 0;  // the instants the day is kept for
    qint64 until_ = 0; // exclusive
};
