#pragma once

#include "database/ExchangeEvent.h"

#include <QHash>
#include <QList>
#include <QString>

class Database;
class Table;

// Takes the events of an XML event file into the event table, through the table and so
// through its rules, in one transaction. An event whose ID the table holds already (in any
// letter case, whatever the table's filter) is updated and keeps the stored spelling of its
// ID; any other is appended. An event that the table refuses (no title, a text too long, a
// value out of range) is left out and counted; any other error undoes the whole import and
// passes on. The table's filter and current record are as before afterwards.
class EventImport {
  public:
    struct Summary {
        int added = 0;
        int updated = 0;
        int skipped = 0;
        QString firstRefusal; // why the first event was left out
    };

    EventImport(Table& table, Database& database) : table_(table), database_(database) {}

    Summary run(const QList<ExchangeEvent>& events);

  private:
    bool apply(const ExchangeEvent& event, QHash<QString, QString>& ids);

    Table& table_;
    Database& database_;
};
