#pragma once

#include <QDateTime>
#include <QStringList>

#include "frame/ProgFixture.h"

// An open database whose event table holds a small chronicle around the week of Monday
// 4 March 2024, with the clock fixed to Tuesday 5 March 2024.
class ListFilterFixture : public ProgFixture {
  public:
    struct Event {
        QString title;
        QDateTime start;
        QString kategorie;
        QString ort;
        bool mark = false;
        bool internet = false;
    };
    static QList<Event> chronicle();

  protected:
    void SetUp() override;
    void TearDown() override;

    // The titles of the events the list shows under filter, in date order.
    QStringList listed(const QString& filter) const;
};
