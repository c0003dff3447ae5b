/*
 * Tests how the engine stores each table as one SQLite-based file in the database folder. It
 * checks that a table's definition and properties survive reopening, that existing files are never
 * replaced, and that leftovers of an interrupted create are cleared. It also checks that files
 * which are not the engine's tables or lie outside the folder are refused without being changed,
 * that encrypted tables need a session password or a password callback, and that read-only tables,
 * or tables in a folder that cannot be written, refuse changes. The helpers write and read files
 * directly, bypassing the engine, so the tests can compare bytes before and after.
 */
#include "EngineFixture.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/SilentAbort.h"
#include "support/AsOtherUser.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace {

// A file that cannot be opened gives an empty array, so a missing file compares equal to an empty
// one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs one statement on a plain SQLite file without the engine.
void plainExec(const QString& path, const char* sql)
{
    // An ASSERT failure here returns only from this helper, and the test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The rollback journal of an empty file that was killed while a table was created in it.
QByteArray journalOfAKilledCreate(const QString& folder)
{
    // cache_size=1 makes SQLite write changed pages out before commit. The 20000-byte row then
    // forces a journal onto disk while the transaction is still open, and that journal is copied
    // before the rollback and the file's removal.
    const QString path = folder + QStringLiteral("/kill.dat");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "PRAGMA cache_size=1; BEGIN; CREATE TABLE a(x TEXT); INSERT INTO a VALUES(zeroblob(20000));",
                 nullptr, nullptr, nullptr);
    const QByteArray journal = readAll(path + QStringLiteral("-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(path);
    return journal;
}

} // namespace

using TableStorage = EngineFixture;

TEST_F(TableStorage, CreatedTableKeepsItsDefinitionAndProperties)
{
    table.open();
    const TableDef def = table.tableDef();
    // Fields must match eventDef one by one in order, with name, type and size each the same.
    ASSERT_EQ(def.fields.size(), eventDef().fields.size());
    for (int i = 0; i < def.fields.size(); ++i) {
        EXPECT_EQ(def.fields[i].name, eventDef().fields[i].name);
        EXPECT_EQ(def.fields[i].type, eventDef().fields[i].type) << def.fields[i].name.toStdString();
        EXPECT_EQ(def.fields[i].size, eventDef().fields[i].size);
    }
    // The lowercase name still finds the field, so findField ignores case.
    EXPECT_TRUE(def.findField(QStringLiteral("ereignis"))->required);
    QStringList indexes;
    for (const IndexDef& index : def.indexes)
        indexes.append(index.name + QLatin1Char(':') + index.fields.join(QLatin1Char(';')));
    EXPECT_EQ(indexes,
              (QStringList{":ID", "ixDatum:TStart", "ixEreignis:Ereignis;TStart", "ixOrt:Ort;TStart"}));
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_EQ(table.properties().description, "Ereignisse");
    EXPECT_EQ(table.properties().locale, 1031);
    EXPECT_EQ(table.properties().layoutVersion, 1);
    // A new table has no records and is at both ends at once.
    EXPECT_TRUE(table.isEmpty());
    EXPECT_TRUE(table.bof() && table.eof());
    EXPECT_EQ(database.tableNames(), QStringList{"events"});
}

TEST_F(TableStorage, OneFileHoldsTableIndexesAndTextsAndSurvivesReopen)
{
    addEvent("{1}", "Sportfest", "2024-06-01");
    table.close();
    database.disconnect();
    EXPECT_FALSE(table.isActive());
    // After close and disconnect the folder holds only events.dat, with no index, journal or other
    // side files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"events.dat"});
    database.connect();
    table.open();
    EXPECT_EQ(column(table), QStringList{"Sportfest"});
}

TEST_F(TableStorage, CreatingNeverReplacesAFile)
{
    addEvent("{1}", "Sportfest", "2024-06-01");
    const QByteArray before = readAll(dir.file("events.dat"));
    // The refused create leaves events.dat byte for byte as it was.
    EXPECT_EQ(errorCode([&] { database.createTable("events", eventDef()); }), EngineError::TableExists);
    EXPECT_EQ(readAll(dir.file("events.dat")), before);

    TableDef broken = eventDef();
    // An index on a field the definition lacks makes createTable fail without leaving any file for
    // "other".
    broken.indexes.append({QStringLiteral("ixNix"), {QStringLiteral("Nix")}, false, false, false});
    EXPECT_NE(errorCode([&] { database.createTable("other", broken); }), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"events.dat"});
}

TEST_F(TableStorage, WhatAnInterruptedCreateLeftIsCreatedAnew)
{
    const QByteArray journal = journalOfAKilledCreate(dir.path());
    ASSERT_FALSE(journal.isEmpty());
    struct Case {
        const char* name;
        QList<std::pair<const char*, QByteArray>> files;
    };
    // Each case leaves files as an interrupted create might. createTable must replace them, leave
    // only name.dat, and give a table that accepts records.
    const Case cases[] = {
        {"empty table", {{".dat", {}}}},
        {"empty table with journal", {{".dat", {}}, {".dat-journal", journal}}},
        {"journal only", {{".dat-journal", journal}}},
        {"our temporary", {{".dat.zbnew", QByteArray(4096, 'x')}, {".dat.zbnew-journal", journal}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh name per case (neu1, neu2, and so on) keeps one case's files out of the next.
        const QString name = QStringLiteral("neu%1").arg(++n);
        for (const auto& [suffix, content] : c.files)
            dir.write(name + QLatin1String(suffix), content);
        database.createTable(name, eventDef());
        EXPECT_EQ(QDir(dir.path()).entryList({name + QStringLiteral("*")}, QDir::Files),
                  QStringList{name + QStringLiteral(".dat")});
        Table created(&database);
        created.setTableName(name);
        created.open();
        addEvent(created, "{1}", "Neu", "2024-06-01");
        EXPECT_EQ(column(created), QStringList{"Neu"});
    }
}

TEST_F(TableStorage, FilesThatAreNotOurTablesAreRefusedAndLeftUntouched)
{
    struct Case {
        const char* name;
        QByteArray content;
        int code;
    };
    // A zero-filled block with a foreign header, for a file that is not an SQLite database.
    QByteArray oldEngine(4096, '\0');
    oldEngine.replace(0, 12, "DBISAM-ish\x01\x02");
    const Case cases[] = {
        {"text", QByteArray("Das ist keine Tabelle.\n"), EngineError::NotATable},
        {"oldformat", oldEngine, EngineError::NotATable},
        {"empty", QByteArray(), EngineError::NotATable},
    };
    for (const Case& c : cases) {
        const QString path = dir.write(QString::fromLatin1(c.name) + ".dat", c.content);
        Table other(&database);
        other.setTableName(QString::fromLatin1(c.name));
        try {
            other.open();
            ADD_FAILURE() << c.name << " opened";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), c.code) << c.name;
            EXPECT_TRUE(error.message().contains(QString::fromLatin1(c.name)))
                << error.message().toStdString();
        }
        // Refusal must not change a single byte, not even for the empty file.
        EXPECT_EQ(readAll(path), c.content) << c.name;
    }

    // A plain SQLite file of someone else: readable, but not one of ours.
    const QString foreign = dir.file("fremd.dat");
    plainExec(foreign, "CREATE TABLE fremd(a TEXT); INSERT INTO fremd VALUES('x');");
    const QByteArray before = readAll(foreign);
    Table other(&database);
    // A name that ends in ".dat" is accepted as the file name. The file here is valid SQLite but
    // lacks the engine's tables, so it is still refused.
    other.setTableName("fremd.dat");
    EXPECT_EQ(errorCode([&] { other.open(); }), EngineError::NotATable);
    EXPECT_EQ(readAll(foreign), before);

    Table missing(&database);
    missing.setTableName("fehlt");
    // Opening a missing table must not create its file.
    EXPECT_EQ(errorCode([&] { missing.open(); }), EngineError::TableNotFound);
    EXPECT_FALSE(QFile::exists(dir.file("fehlt.dat")));
}

TEST_F(TableStorage, UnsafeTableNamesAndMissingFoldersAreRefused)
{
    Table other(&database);
    // A name that leaves the folder gets the same answer as a missing table, so events.dat in the
    // parent folder is never opened.
    other.setTableName("../events.dat");
    EXPECT_EQ(errorCode([&] { other.open(); }), EngineError::TableNotFound);

    Database nowhere(&session, "Nirgends");
    nowhere.setDirectory(dir.path() + "fehlt");
    EXPECT_EQ(errorCode([&] { nowhere.connect(); }), EngineError::FolderNotFound);
    EXPECT_FALSE(nowhere.isConnected());
}

// --- encryption

class EncryptedTable : public EngineFixture {
  protected:
    EncryptedTable()
    {
        // Created with a password before each test, so its file exists encrypted from the start.
        // secret then names it with its extension.
        database.createTable("geheim", eventDef(), "Kennwort_1");
        secret.setTableName("geheim.dat");
    }
    Table secret{&database};
};

TEST_F(EncryptedTable, OpensOnlyWithItsPassword)
{
    const QByteArray head = readAll(dir.file("geheim.dat")).left(16);
    // An unencrypted SQLite file starts with this text, so its absence shows the content is
    // encrypted.
    EXPECT_FALSE(head.startsWith("SQLite format 3"));

    EXPECT_EQ(errorCode([&] { secret.open(); }), EngineError::PasswordRequired);
    // Passwords collect in the session. A wrong one does not block a correct one added later.
    session.addPassword("falsch");
    EXPECT_EQ(errorCode([&] { secret.open(); }), EngineError::PasswordRequired);
    session.addPassword("Kennwort_1");
    secret.open();
    addEvent(secret, "{1}", "Geheimes Treffen", "2024-05-01");
    secret.close();

    // Without passwords the closed table cannot be opened again.
    session.removeAllPasswords();
    EXPECT_EQ(errorCode([&] { secret.open(); }), EngineError::PasswordRequired);
    EXPECT_FALSE(secret.isActive());
}

TEST_F(EncryptedTable, TheCallbackIsAskedUntilItGivesUpOrAPasswordFits)
{
    struct Case {
        const char* name;
        QStringList answers; // passwords the callback adds in turn; it gives up after the last
        bool opens;
        int asked;
    };
    const Case cases[] = {
        {"right at once", {"Kennwort_1"}, true, 1},
        {"wrong, then right", {"nein", "Kennwort_1"}, true, 2},
        {"wrong, then cancel", {"nein"}, false, 2},
        {"cancel", {}, false, 1},
        {"same wrong twice", {"nein", "nein"}, false, 2},
    };
    for (const Case& c : cases) {
        session.removeAllPasswords();
        int asked = 0;
        // Returning true after adding a password asks the engine to try again. Returning false
        // gives up, and asked counts that call as well. The path passed in is the table file's
        // absolute path.
        session.onPassword = [&](Session& s, const QString& tableFile) {
            EXPECT_EQ(tableFile, QFileInfo(dir.file("geheim.dat")).absoluteFilePath()) << "the table asked for";
            if (asked >= c.answers.size()) {
                ++asked;
                return false;
            }
            s.addPassword(c.answers.at(asked++));
            return true;
        };
        const int code = errorCode([&] { secret.open(); });
        EXPECT_EQ(secret.isActive(), c.opens) << c.name;
        EXPECT_EQ(code, c.opens ? 0 : int(EngineError::PasswordRequired)) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        secret.close();
    }
    // The callback captures this test's locals by reference, so it is removed before they go out
    // of scope.
    session.onPassword = nullptr;
}

TEST_F(EncryptedTable, AWrongPasswordLosesNothing)
{
    session.addPassword("Kennwort_1");
    secret.open();
    addEvent(secret, "{1}", "Geheimes Treffen", "2024-05-01");
    secret.close();
    const QByteArray before = readAll(dir.file("geheim.dat"));
    session.removeAllPasswords();
    session.addPassword("falsch");
    EXPECT_EQ(errorCode([&] { secret.open(); }), EngineError::PasswordRequired);
    // A failed open leaves the encrypted file unchanged, and the correct password then still reads
    // the record.
    EXPECT_EQ(readAll(dir.file("geheim.dat")), before);
    session.addPassword("Kennwort_1");
    secret.open();
    EXPECT_EQ(column(secret), QStringList{"Geheimes Treffen"});
}

// --- read-only

TEST_F(TableStorage, AReadOnlyTableRefusesEveryChange)
{
    addEvent("{1}", "Sportfest", "2024-06-01");
    table.close();
    table.setReadOnly(true);
    table.open();
    EXPECT_TRUE(table.isReadOnly());
    EXPECT_FALSE(table.canModify());
    const QByteArray before = readAll(dir.file("events.dat"));
    // Each refused call throws ReadOnly, leaves the table in Browse and changes neither records
    // nor file bytes.
    EXPECT_EQ(errorCode([&] { table.edit(); }), EngineError::ReadOnly);
    EXPECT_EQ(errorCode([&] { table.append(); }), EngineError::ReadOnly);
    EXPECT_EQ(errorCode([&] { table.deleteRecord(); }), EngineError::ReadOnly);
    EXPECT_EQ(table.state(), DatasetState::Browse);
    EXPECT_EQ(column(table), QStringList{"Sportfest"});
    EXPECT_EQ(readAll(dir.file("events.dat")), before);
}

TEST_F(TableStorage, AFolderThatCannotBeWrittenOpensReadOnly)
{
    // A folder other users can reach, so a second user can open the table inside it.
    const TempDir shared(TempDir::Reach::OtherUsers);
    database.disconnect();
    database.setDirectory(shared.path());
    database.createTable(QStringLiteral("events"), eventDef());
    database.connect();
    addEvent("{1}", "Sportfest", "2024-06-01");
    table.close();
    // Takes write permission away from everyone, owner included, before the other user opens the
    // table. The table must then open read-only with its record readable.
    QFile::setPermissions(shared.path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const bool readOnly = runAsOtherUser([&] {
        table.open();
        const bool refused = errorCode([&] { table.edit(); }) == EngineError::ReadOnly;
        return table.isReadOnly() && column(table) == QStringList{"Sportfest"} && refused;
    });
    // Gives the owner write permission back, so the temporary folder can be removed afterwards.
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(readOnly);
}
