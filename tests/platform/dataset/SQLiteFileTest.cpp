/*
 * Tests SQLiteFile, which opens an SQLite file in Create, OpenExisting or ReadOnly mode,
 * optionally with a key, runs exec and prepared statements with bound values, returns select
 * results as lists of QVariant rows, lists tables and columns, and runs transactions. Each test
 * writes its files into a fresh temporary folder. Some results are read back with the sqlite3
 * shell, to show the file is plain SQLite that another program can read. Failures come out as
 * EngineError.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dataset/SQLiteFile.h"
#include "support/Sqlite3Shell.h"
#include "support/TempDir.h"

namespace {

class SQLiteFileTest : public ::testing::Test {
  protected:
    TempDir temp;
};

TEST_F(SQLiteFileTest, WritesAPlainFileThatTheSqliteShellReads)
{
    const QString path = temp.file(QStringLiteral("plain.db"));
    {
        SQLiteFile file;
        file.open(path, SQLiteFile::Mode::Create);
        file.exec(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, s TEXT, b BLOB, r REAL)"));
        file.begin();
        // The prepared statement is run once per row, with values bound in the order of the
        // question marks.
        const auto insert = file.prepare(QStringLiteral("INSERT INTO t (s, b, r) VALUES (?, ?, ?)"));
        // A quote or a semicolon in a value is data, never SQL.
        insert->run({QStringLiteral("Grüße'); DROP TABLE t; --"), QByteArray("\x01\x02", 2), 1.5});
        // NULLs and a bool: the shell's sum 1.5 + 1 = 2.5 shows true stored as 1.
        insert->run({QVariant(), QVariant(), true});
        file.commit();
    }
    // The shell reads the text back unchanged and the table is still there.
    EXPECT_EQ(sqlite3Shell(path, {QStringLiteral("SELECT s FROM t WHERE n=1")}), QStringLiteral("Grüße'); DROP TABLE t; --"));
    EXPECT_EQ(sqlite3Shell(path, {QStringLiteral("SELECT count(*), sum(r) FROM t")}), QStringLiteral("2|2.5"));
    EXPECT_TRUE(SQLiteFile::opensWithoutKey(path));

    SQLiteFile file;
    file.open(path, SQLiteFile::Mode::ReadOnly);
    const QList<QVariantList> rows = file.select(QStringLiteral("SELECT s, b, r FROM t ORDER BY n"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1].toByteArray(), QByteArray("\x01\x02", 2));
    // A NULL comes back as an invalid QVariant.
    EXPECT_FALSE(rows[1][0].isValid());
    EXPECT_EQ(file.tableNames(), QStringList{QStringLiteral("t")});
    const QList<SQLiteFile::Column> columns = file.columns(QStringLiteral("t"));
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns[0].name, QStringLiteral("n"));
    // A column declared INTEGER PRIMARY KEY is reported as the primary key.
    EXPECT_TRUE(columns[0].primaryKey);
    EXPECT_EQ(columns[1].declaredType, QStringLiteral("TEXT"));
    // With 1 as its third argument, select throws on this two-row result.
    EXPECT_THROW(file.select(QStringLiteral("SELECT * FROM t"), {}, 1), EngineError);
}

// SQLite opens its files by name; it reaches them as the program does (TrustedPath): through a
// link in a folder only this user writes, never through one in a folder others may write, neither
// as the file's own name nor on the way, and then nothing is created where the link points.
TEST_F(SQLiteFileTest, SqliteItselfFollowsNoLinkAnotherUserMayHavePut)
{
    const QString real = temp.file(QStringLiteral("echt/daten.db"));
    QDir().mkpath(QFileInfo(real).absolutePath());
    {
        SQLiteFile file;
        file.open(real, SQLiteFile::Mode::Create);
        file.exec(QStringLiteral("CREATE TABLE t (n INTEGER)"));
    }
    const QString shared = temp.file(QStringLiteral("geteilt"));
    QDir().mkpath(shared);
    // The shared folder is opened to every user, the case the links in it are checked against.
    QFile::setPermissions(shared, QFileDevice::Permissions(0x7777));
    ASSERT_TRUE(QFile::link(real, shared + QStringLiteral("/daten.db")));
    ASSERT_TRUE(QFile::link(QFileInfo(real).absolutePath(), shared + QStringLiteral("/echt")));
    ASSERT_TRUE(QFile::link(real, temp.file(QStringLiteral("eigener-verweis.db"))));
    struct Case {
        const char* path;
        bool opens;
    };
    // The link in the temporary folder opens; every path through the shared folder is refused,
    // whether the link is the file itself, a folder on the way, or the way to a new file.
    const Case cases[] = {
        {"eigener-verweis.db", true},
        {"geteilt/daten.db", false},
        {"geteilt/echt/daten.db", false},
        {"geteilt/echt/neu.db", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        SQLiteFile file;
        bool opened = true;
        try {
            file.open(temp.file(QString::fromLatin1(c.path)), SQLiteFile::Mode::Create);
            // Reading the table names makes a case count as opened only if the file can also be
            // read.
            file.tableNames();
        } catch (const EngineError&) {
            opened = false;
        }
        EXPECT_EQ(opened, c.opens);
    }
    // The refused Create through the linked folder left no file behind.
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("echt/neu.db"))));
}

TEST_F(SQLiteFileTest, AKeyEncryptsAndOnlyTheKeyOpens)
{
    const QString path = temp.file(QStringLiteral("secret.db"));
    {
        SQLiteFile file;
        // A key with a quote in it, which must still work as a key.
        file.open(path, SQLiteFile::Mode::Create, QStringLiteral("ge'heim"));
        file.exec(QStringLiteral("CREATE TABLE t (s TEXT)"));
        file.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("x")});
    }
    EXPECT_FALSE(SQLiteFile::opensWithoutKey(path));
    SQLiteFile file;
    try {
        file.open(path, SQLiteFile::Mode::ReadOnly, QStringLiteral("falsch"));
        FAIL() << "a wrong key opened the file";
    } catch (const EngineError& error) {
        // A wrong key is reported as NotATable, and the file stays closed.
        EXPECT_EQ(error.code(), EngineError::NotATable);
    }
    EXPECT_FALSE(file.isOpen());
    file.open(path, SQLiteFile::Mode::ReadOnly, QStringLiteral("ge'heim"));
    EXPECT_EQ(file.select(QStringLiteral("SELECT s FROM t")).value(0).value(0).toString(), QStringLiteral("x"));
}

TEST_F(SQLiteFileTest, RefusesWhatIsNoSqliteFileAndCreatesNothingWhenOnlyOpening)
{
    // A text file is refused by open and by opensWithoutKey alike.
    const QString text = temp.write(QStringLiteral("text.db"), "Dies ist keine Datenbank, sondern ein Text.\n");
    SQLiteFile file;
    EXPECT_THROW(file.open(text, SQLiteFile::Mode::OpenExisting), EngineError);
    EXPECT_FALSE(SQLiteFile::opensWithoutKey(text));
    const QString missing = temp.file(QStringLiteral("fehlt.db"));
    EXPECT_THROW(file.open(missing, SQLiteFile::Mode::ReadOnly), EngineError);
    EXPECT_THROW(file.open(missing, SQLiteFile::Mode::OpenExisting), EngineError);
    // Neither ReadOnly nor OpenExisting creates a missing file.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(SQLiteFileTest, ARollbackUndoesTheTransaction)
{
    SQLiteFile file;
    file.open(temp.file(QStringLiteral("t.db")), SQLiteFile::Mode::Create);
    file.exec(QStringLiteral("CREATE TABLE t (s TEXT)"));
    file.begin();
    file.exec(QStringLiteral("INSERT INTO t VALUES ('a')"));
    file.rollback();
    file.rollback(); // outside a transaction: nothing
    EXPECT_TRUE(file.select(QStringLiteral("SELECT * FROM t")).isEmpty());
    // Errors in SQL throw instead of being ignored.
    EXPECT_THROW(file.exec(QStringLiteral("INSERT INTO nirgends VALUES (1)")), EngineError);
}

} // namespace
