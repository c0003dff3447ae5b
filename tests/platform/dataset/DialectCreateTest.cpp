/*
 * Tests that CREATE TABLE and CREATE INDEX statements, run through Query on the fixture's
 * database, build a table file once and refuse faulty definitions. The exec helper runs one
 * statement text per call. The first test runs a two-statement script twice, with inserts in
 * between, and checks counts and columns through queries. It then opens the written Liste.dat
 * directly with SQLiteFile to check its stored properties and its index. The second test expects
 * an EngineError for each bad statement and checks that no T.dat file appears.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SQLiteFile.h"

namespace {

using DialectCreateTest = EngineFixture;

// Runs sql without reading a result. Any engine error leaves as an exception, which the refusal
// test depends on through EXPECT_THROW.
void exec(Database& database, const QString& sql)
{
    Query query(&database);
    query.setSql(sql);
    query.execSql();
}

TEST_F(DialectCreateTest, CreateTableWritesATableFileWithItsPropertiesOnce)
{
    const QString create = "CREATE TABLE IF NOT EXISTS \"Liste\" (\"ID\" AUTOINC, \"Name\" VARCHAR(20) NOT NULL, "
                           "\"Wert\" FLOAT, \"Notiz\" MEMO, PRIMARY KEY (\"ID\") COMPRESS NONE DESCRIPTION 'Meine "
                           "Liste' LOCALE CODE 1031 USER MAJOR VERSION 2 USER MINOR VERSION 3);\n"
                           "CREATE INDEX IF NOT EXISTS ixName ON Liste (name);";
    // One text carries both the table statement and the index statement, separated by ";\n".
    exec(database, create);
    exec(database, "INSERT INTO Liste (Name, Wert) VALUES ('b', 1.5)");
    // Both statements use IF NOT EXISTS, so the row 'b' inserted before must survive this second
    // run.
    exec(database, create); // a second run changes nothing
    exec(database, "INSERT INTO Liste (Name) VALUES ('a')");
    Query query(&database);
    query.setSql("SELECT COUNT (ID) AS Anzahl, MAX(ID) AS Hoechste FROM Liste");
    query.open();
    // Two inserts give AUTOINC IDs 1 and 2, so the count and the maximum are both 2. A table
    // rebuilt by the second run would have counted only 1.
    EXPECT_EQ(query.fieldByName("Anzahl").asInteger(), 2);
    EXPECT_EQ(query.fieldByName("Hoechste").asInteger(), 2);
    query.setSql("SELECT *, Name AS Bezeichnung FROM Liste ORDER BY \"Name\"");
    query.open();
    EXPECT_EQ(query.fieldByName("Bezeichnung").asString(), "a");
    // The four declared fields plus the Bezeichnung alias make five columns. Ordering by Name puts
    // row 'a' first.
    EXPECT_EQ(query.fieldCount(), 5);

    SQLiteFile file;
    // The table lives in the file Liste.dat in the fixture directory. Opening it read-only shows
    // what the CREATE wrote.
    file.open(dir.path() + "Liste.dat", SQLiteFile::Mode::ReadOnly);
    EXPECT_EQ(file.select("SELECT value FROM zb_properties WHERE key IN ('description', 'userMajorVersion', "
                          "'userMinorVersion') ORDER BY key")
                  .size(),
              3);
    EXPECT_EQ(file.select("SELECT value FROM zb_properties WHERE key = 'description'").value(0).value(0).toString(),
              "Meine Liste");
    // SQLite keeps NULL sql for indexes it makes itself, so exactly one row means ixName exists
    // once, even after the script ran twice.
    EXPECT_EQ(file.select("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL").size(), 1);
}

TEST_F(DialectCreateTest, FaultyCreateStatementsAreRefused)
{
    struct Case {
        const char* name;
        QString sql;
    };
    // The first case and both index cases rely on a table named events that already exists in the
    // fixture's database. Each case fails for a different reason.
    const Case cases[] = {
        {"existing table without IF NOT EXISTS", "CREATE TABLE events (A INTEGER)"},
        {"text without size", "CREATE TABLE T (A VARCHAR)"},
        {"unknown type", "CREATE TABLE T (A GEOMETRY)"},
        {"doubled field", "CREATE TABLE T (A INTEGER, a INTEGER)"},
        {"index on an unknown field", "CREATE INDEX ix ON events (Fehlt)"},
        {"index on an unknown table", "CREATE INDEX ix ON Fehlt (A)"},
        {"memory table", "CREATE TABLE \"\\Memory\\T\" (A INTEGER)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(exec(database, c.sql), EngineError);
    }
    // Several cases name the table T. None of them may leave a table file behind after being
    // refused.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "T.dat"));
}

} // namespace
