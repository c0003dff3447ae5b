#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "today" and "now". Tests fix it; the program reads the system clock.
class Clock {
public:
    static QDateTime now();
    static QDate today();

    static void setFixed(const QDateTime& fixedNow);
    static void reset();
};
