#pragma once

#include "database/ExchangeEvent.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class Database;
class EngineError;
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

    // rememberStart: what the rules do after a save, given the start date of the saved event.
    EventImport(Table& table, Database& database, std::function<void(TDateTime)> rememberStart)
        : table_(table), database_(database), rememberStart_(std::move(rememberStart))
    {
    }

    Summary run(const QList<ExchangeEvent>& events);

  private:
    // Refused events are counted; refusal holds the error of the last one (set by the post
    // error handler of the import).
    Summary applyAll(const QList<ExchangeEvent>& events, QHash<QString, QString>& ids, EngineError& refusal);
    // True when the event was stored already and is updated.
    bool apply(const ExchangeEvent& event, QHash<QString, QString>& ids);

    Table& table_;
    Database& database_;
    std::function<void(TDateTime)> rememberStart_;
};
