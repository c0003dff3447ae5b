#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "database/ListPeriod.h"

class TQXZeitbuch;

// What a period button does to the list state: sets FLStartDatum, FLEndDatum and FLTitle
// (category and place stay) and answers the list filter of the period.
QString setListPeriod(TQXZeitbuch& state, Period period, const QDate& today);

// The period buttons from top to bottom.
struct PeriodButton {
    QString name;
    QString caption;
    QString hint;
    Period period;
};
QList<PeriodButton> periodButtons();
