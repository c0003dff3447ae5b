#pragma once

#include <QString>

#include <functional>

class Session;
class Table;

// Merges the event table of the predecessor version into the open event table. The source is
// one table file of our engine, opened read-only through a database of its own bound to the
// file's folder, so the source file is never written. An event is found by its start (date
// and time) and its exact title among all events, whatever the list's filter, and updated;
// any other is appended. Its texts enter as XmlCharacters::entered takes them. A source event
// without title is skipped. Events saved before an error (a text the table refuses, such as one
// holding a character XML cannot carry) stay; the event being written when it happens is cancelled.
class PredecessorImport {
public:
    struct Outcome {
        bool opened = false; // the source table could be opened and read
        int inserted = 0;
        int updated = 0;
        int skipped = 0;
        QString error; // empty when every record was taken
    };

    // More records than this are no event table of a school.
    static constexpr int MaxRecords = 1000000;

    PredecessorImport(Table& target, Session* session) : target_(target), session_(session) {}

    // started: the source's record count, once it is open; advanced: after each record.
    std::function<void(int total)> started;
    std::function<void()> advanced;

    Outcome run(const QString& sourceFile);

private:
    void importAll(Table& source, Outcome& outcome);
    void importRecord(const Table& source, Outcome& outcome);

    Table& target_;
    Session* session_;
};
