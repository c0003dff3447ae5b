/*
 * Tests for the database helpers on the store fixture: the creation script for the Einstellungen
 * table, running that script again, the error paths of ExecSQLResource, the prompt for a SQLite
 * file password and the case-insensitive table lookup. Schema checks read the file through
 * SQLiteFile or the sqlite3 shell, not through the code under test.
 */
#include "StoreFixture.h"

#include "frame/QXFileError.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/SQLiteFile.h"
#include "support/Sqlite3Shell.h"

namespace {

using QXDBTest = StoreFixture;

TEST_F(QXDBTest, TheScriptCreatesEinstellungenWithItsIndexesAndProperties)
{
    SQLiteFile file;
    file.open(dbDir() + "Einstellungen.dat", SQLiteFile::Mode::ReadOnly);
    QStringList columns;
    for (const SQLiteFile::Column& column : file.columns("Einstellungen"))
        columns.append(column.name + " " + column.declaredType + (column.primaryKey ? " PK" : ""));
    EXPECT_EQ(columns.join(", "),
              "ID INTEGER PK, ParentID INTEGER, Nr INTEGER, Kategorie VARCHAR(40), Name VARCHAR(150), TYP INTEGER, "
              "POS INTEGER, FPOS INTEGER, Statistik INTEGER, Aktiv BOOLEAN, Standard BOOLEAN, Feldname VARCHAR(60), "
              "VS VARCHAR(250), VI INTEGER, VB BOOLEAN, VF DOUBLE, VD DATE, VT TIME, VDT TIMESTAMP, VTXT TEXT, "
              "VBLB BLOB");
    // Indexes that SQLite creates itself have sql NULL, so only the two the script creates are
    // counted.
    const auto indexes = file.select("SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL "
                                     "ORDER BY name");
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes.at(0).value(0).toString(), "ixKategorie");
    EXPECT_EQ(indexes.at(1).value(0).toString(), "ixName");
    QStringList properties;
    // layoutVersion is left out; every other property row must match.
    for (const QVariantList& row : file.select("SELECT key, value FROM zb_properties WHERE key <> 'layoutVersion' "
                                               "ORDER BY key"))
        properties.append(row.value(0).toString() + "=" + row.value(1).toString());
    EXPECT_EQ(properties.join(", "), "description=JWD Einstellungen, locale=1031, userMajorVersion=1, "
                                     "userMinorVersion=0");
}

TEST_F(QXDBTest, ASecondRunChangesNothingAndNewRowsNumberThemselves)
{
    store().WriteDBString("A", "x", "eins");
    store().WriteDBString("A", "y", "zwei");
    const QStringList before = rows("SELECT ID, Name, VS FROM Einstellungen ORDER BY ID");
    // Running the script on a table that already has rows must keep them and their IDs. Rows
    // written before number 1 and 2, in the order they were written.
    ExecSQLResource("SQL_DBISAM_CreateTables_Einstellungen");
    EXPECT_EQ(rows("SELECT ID, Name, VS FROM Einstellungen ORDER BY ID"), before);
    EXPECT_EQ(before, QStringList({"1|x|eins", "2|y|zwei"}));
    // The shell counts the indexes again, so a rerun must not add duplicates.
    EXPECT_EQ(sqlite3Shell(dbDir() + "Einstellungen.dat", {"SELECT count(*) FROM sqlite_master WHERE type='index' "
                                                           "AND sql IS NOT NULL"}),
              "2");
}

TEST_F(QXDBTest, AMissingScriptOrAnSqlErrorReachesTheCallerWithTheQueryClosed)
{
    struct Case {
        const char* name;
        QString resource;
        QByteArray foreignTable; // written over Einstellungen.dat first
        bool fileError;
    };
    const Case cases[] = {
        {"missing resource", "SQL_Gibt_Es_Nicht", {}, true},
        {"foreign table file", "SQL_DBISAM_CreateTables_Einstellungen", QByteArray(4096, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A query is opened first, so the test can see that a failed script leaves it closed.
        Query qy(&database);
        qy.setSql("SELECT COUNT (ID) AS Anzahl FROM Einstellungen");
        qy.open();
        ASSERT_TRUE(qy.isActive());
        if (!c.foreignTable.isEmpty()) {
            // The connection is dropped while the file is overwritten with 4096 bytes that are no
            // table file, then reopened. This makes the script fail inside the engine rather than
            // for lack of a resource.
            database.disconnect();
            temp.write("db/Einstellungen.dat", c.foreignTable);
            database.connect();
        }
        // A missing resource throws QXFileError and an engine failure throws EngineError; in both
        // cases the query ends inactive.
        if (c.fileError)
            EXPECT_THROW(ExecSQLResource(c.resource, qy), QXFileError);
        else
            EXPECT_THROW(ExecSQLResource(c.resource, qy), EngineError);
        EXPECT_FALSE(qy.isActive());
    }
}

TEST_F(QXDBTest, FilePasswordIsAskedOnlyForFilesThatDoNotOpenWithoutAKey)
{
    const QString plain = temp.file("plain.db");
    ASSERT_EQ(sqlite3Shell(plain, {"CREATE TABLE t (a); INSERT INTO t VALUES (1);"}), "");
    const QString encrypted = temp.file("geheim.db");
    {
        SQLiteFile file;
        file.open(encrypted, SQLiteFile::Mode::Create, "Kennwort1");
        file.exec("CREATE TABLE Textbausteine (a)");
    }
    const QString foreign = temp.write("kein.db", "Das ist keine Datenbank.");
    struct Case {
        const char* name;
        QString file;
        QVariant answer; // invalid: nothing queued
        QString expected;
        bool asked;
    };
    // Only the plain file opens without a key, so it is the only one that skips the prompt. Every
    // other file, even a missing or non-SQLite one, gets a prompt, and the typed answer is
    // returned without being tried. A false answer, or nothing queued, gives ***Cancel***.
    const Case cases[] = {
        {"plain file", plain, {}, "", false},
        {"encrypted file", encrypted, QString("Kennwort1"), "Kennwort1", true},
        {"a wrong password is not tried", encrypted, QString("falsch"), "falsch", true},
        {"missing file", temp.file("fehlt.db"), QString("x"), "x", true},
        {"no SQLite file", foreign, QString("y"), "y", true},
        {"cancelled", encrypted, false, "***Cancel***", true},
        {"close box", foreign, {}, "***Cancel***", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDoor::clear();
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(GetSQLiteFilePassword(c.file), c.expected);
        ASSERT_EQ(UserDoor::shown().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(UserDoor::lastShown().kind, "password");
            EXPECT_EQ(UserDoor::lastShown().title, QXProgObj->PName);
            EXPECT_EQ(UserDoor::lastShown().text, "Dateikennwort");
            // The prompt names only the file, not its folder.
            EXPECT_EQ(UserDoor::lastShown().detail, QFileInfo(c.file).fileName());
        }
    }
    // Asking for a missing file's password must not create that file.
    EXPECT_FALSE(QFileInfo::exists(temp.file("fehlt.db")));
}

TEST_F(QXDBTest, UniTableExistsIgnoresCase)
{
    SQLiteFile file;
    file.open(temp.file("tb.db"), SQLiteFile::Mode::Create);
    file.exec("CREATE TABLE Textbausteine (a)");
    // The lookup matches any letter case but only the full name: Textbaustein is not found.
    EXPECT_TRUE(UniTableExists(file, "textbausteine"));
    EXPECT_TRUE(UniTableExists(file, "TEXTBAUSTEINE"));
    EXPECT_FALSE(UniTableExists(file, "Textbaustein"));
}

} // namespace
