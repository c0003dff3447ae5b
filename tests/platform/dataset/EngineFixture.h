#pragma once

#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

// Readable QString output in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A database folder with an empty event table "events.dat" (a small copy of the
// chronicle's event table) and a session, database and table bound to it.
class EngineFixture : public ::testing::Test {
  protected:
    EngineFixture();
    ~EngineFixture() override;

    static TableDef eventDef();
    // Appends and posts one event; date "yyyy-mm-dd", time "hh:mm" or empty.
    void addEvent(const QString& id, const QString& title, const QString& date, const QString& time = {},
                  const QString& category = {}, const QString& place = {}, bool mark = false);
    void addEvent(Table& table, const QString& id, const QString& title, const QString& date,
                  const QString& time = {}, const QString& category = {}, const QString& place = {},
                  bool mark = false);
    // "Alpha", "Beta" and "Gamma" on three days, IDs "{1}".."{3}", in the fixture's table.
    void addThreeEvents();
    // The values of one field in the table's current order and filter; the cursor ends at the last row.
    static QStringList column(Table& table, const QString& field = QStringLiteral("Ereignis"));
    // A second connection to the same folder, as another user would have it.
    std::unique_ptr<Database> secondDatabase();
    // The code of the engine error the action throws: 0 when none, -1 for a silent abort.
    static int errorCode(const std::function<void()>& action);

    TempDir dir;
    Session session{QStringLiteral("Session_1")};
    Database database{&session, QStringLiteral("Data")};
    Table table{&database};
};
