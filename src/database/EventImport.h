#pragma once

#include "database/ExchangeEvent.h"

#include <QString>

#include <functional>
#include <memory>

class Database;
class Table;

// Takes the events of an XML event file into the event table one at a time, as they are read,
// through the table and so through its rules, in one transaction that begins with the first
// event. An event whose ID the table holds already (in any letter case, whatever the table's
// filter) is updated and keeps the stored spelling of its ID; any other is appended. Its texts
// enter as XmlCharacters::entered takes them. An event that the table refuses (no title, a text
// too long, a value out of range, a character XML cannot carry) is left out and counted; any
// other error passes on. Whatever ends the import before commit() (such an error,
// a refusal of the file) undoes it whole. The table's filter and current record are as before
// afterwards. What the import holds does not grow with the number of events.
class EventImport {
  public:
    struct Summary {
        qint64 added = 0;
        qint64 updated = 0;
        qint64 skipped = 0;
        QString firstRefusal; // why the first event was left out
    };

    // rememberStart: what the rules do after a save, given the start date of the saved event.
    EventImport(Table& table, Database& database, std::function<void(TDateTime)> rememberStart);
    // Undoes every event taken in unless commit() kept them.
    ~EventImport();
    EventImport(const EventImport&) = delete;
    EventImport& operator=(const EventImport&) = delete;

    // A pending edit of the table is saved before the first event.
    void add(const ExchangeEvent& event);
    Summary commit();

  private:
    class Running;

    // True when the event was stored already and is updated.
    bool apply(const ExchangeEvent& event);

    Table& table_;
    Database& database_;
    std::function<void(TDateTime)> rememberStart_;
    std::unique_ptr<Running> running_; // from the first event to the commit
    Summary summary_;
};
