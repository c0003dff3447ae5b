#include "EngineFixture.h"

#include "platform/dataset/CipherExport.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/dataset/TableSnapshot.h"
#include "platform/system/TDateTime.h"

#include <sqlcipher/sqlite3.h>

#include <QDate>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

// Walks through a table longer than one read of rows and than the rows the
// engine keeps, the list's place of saved rows, and the statements the engine
// keeps prepared when the table file changes under them.
class TableWalk : public EngineFixture {
  protected:
    static constexpr int kRows = 700;

    // Rows in a known date order (one a minute); titles, places and categories repeat.
    void addRows(int count)
    {
        table.open();
        database.startTransaction();
        table.disableControls();
        const TDateTime start = DateTimeValue::fromDate(QDate(2024, 1, 1));
        for (int i = 0; i < count; ++i) {
            table.append();
            table.fieldByName("ID").setAsString(QStringLiteral("{%1}").arg(i, 4, 10, QLatin1Char('0')));
            table.fieldByName("Ereignis").setAsString(i % 3 ? QStringLiteral("Übung %1").arg(i % 7)
                                                            : QStringLiteral("Abitur"));
            table.fieldByName("TStart").setAsDateTime(start + i / 1440.0);
            table.fieldByName("Kategorie").setAsString(i % 4 ? "Feste:Sommerfest" : "Fahrten");
            if (i % 5)
                table.fieldByName("Ort").setAsString(i % 2 ? "Aula" : "Öhringen");
            table.post();
        }
        table.enableControls();
        database.commit();
    }

    // The IDs in date order: what every walk on ixDatum must see.
    static QStringList idsInDateOrder(int count)
    {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids.append(QStringLiteral("{%1}").arg(i, 4, 10, QLatin1Char('0')));
        return ids;
    }

    static QStringList backwards(Table& target)
    {
        QStringList values;
        for (target.last(); !target.bof(); target.prior())
            values.prepend(target.fieldByName("ID").asString());
        return values;
    }
};

TEST_F(TableWalk, WalksForwardsBackwardsAndAfterJumpsSeeEveryRowOnceInOrder)
{
    addRows(kRows);
    table.setIndexName("ixDatum");
    const QStringList expected = idsInDateOrder(kRows);
    EXPECT_EQ(column(table, "ID"), expected);
    EXPECT_EQ(backwards(table), expected);
    for (const int recNo : {kRows / 2, 3, kRows - 1, 250}) {
        table.setRecNo(recNo);
        EXPECT_EQ(table.fieldByName("ID").asString(), expected.at(recNo - 1));
        table.moveBy(-2);
        EXPECT_EQ(table.fieldByName("ID").asString(), expected.at(std::max(0, recNo - 3)));
    }
}

TEST_F(TableWalk, EveryOrderWalksForwardsAsItDoesBackwards)
{
    addRows(kRows);
    // Equal keys, empty keys and a row the order puts first among equal ones.
    addEvent("{same1}", "Abitur", "2024-01-01", "00:30", {}, "Aula");
    addEvent("{same2}", "Abitur", "2024-01-01", "00:30", {}, "Aula");
    addEvent("{empty}", "Übung 1", {}, {}, {}, {});
    for (const char* index : {"", "ixDatum", "ixEreignis", "ixOrt"}) {
        SCOPED_TRACE(index);
        table.setIndexName(index);
        const QStringList forwards = column(table, "ID");
        EXPECT_EQ(forwards.size(), kRows + 3);
        EXPECT_EQ(forwards, backwards(table));
        table.refresh(); // a walk after the list was read anew, from a jump into the middle
        table.setRecNo(kRows / 3);
        QStringList rest;
        for (; !table.eof(); table.next())
            rest.append(table.fieldByName("ID").asString());
        EXPECT_EQ(rest, forwards.mid(kRows / 3 - 1));
    }
}

// A walk reads each row into the memory of a row read before it: texts of every kind and
// length in one column must each read back as written, and the rows must stay editable.
TEST_F(TableWalk, TextsOfEveryKindReadBackExactlyWhereAWalkReusesItsRows)
{
    const QStringList texts = {QStringLiteral("Aula"), QStringLiteral("Öffentliche Übergabe"), QString(),
                               QString(300, QLatin1Char('a')) + QLatin1Char('z'), QStringLiteral("A"),
                               QString(256, QLatin1Char('b')), QStringLiteral("Straße 7"), QStringLiteral("x")};
    addRows(kRows);
    table.setIndexName("ixDatum");
    database.startTransaction();
    for (table.first(); !table.eof(); table.next()) {
        const QString text = texts.at((table.recNo() - 1) % texts.size());
        table.edit();
        table.fieldByName("Bemerkung").setAsString(text);
        table.fieldByName("Bereich").setAsInteger(table.recNo() % 3 == 0 ? 1 : 0);
        table.post();
    }
    database.commit();
    Query update(&database); // an empty text is stored only by SQL; the rows of Bereich 1
    update.addSql("UPDATE events SET Bemerkung='' WHERE Bemerkung IS NULL AND Bereich=1");
    update.execSql();
    table.refresh();
    int row = 0;
    for (table.first(); !table.eof(); table.next(), ++row) {
        const QString expected = texts.at(row % texts.size());
        const Field& field = table.fieldByName("Bemerkung");
        ASSERT_EQ(field.asString(), expected) << "row " << row;
        if (expected.isEmpty() && (row + 1) % 3 != 0) {
            EXPECT_TRUE(field.isNull()) << "row " << row;
        }
        EXPECT_EQ(table.fieldByName("ID").asString(), QStringLiteral("{%1}").arg(row, 4, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(row, kRows);
    table.setRecNo(kRows - 5); // read in the walk: its stored values are those an edit compares
    EXPECT_EQ(errorCode([&] {
                  table.edit();
                  table.fieldByName("Bemerkung").setAsString("geändert");
                  table.post();
              }),
              0);
    table.refresh();
    table.setRecNo(kRows - 5);
    EXPECT_EQ(table.fieldByName("Bemerkung").asString(), "geändert");
}

// Dates repeat from row to row; a reused row keeps its date only where the stored text is the same.
TEST_F(TableWalk, RepeatedAndMissingDatesReadBackWhereAWalkReusesItsRows)
{
    addRows(kRows);
    const TDateTime shared = DateTimeValue::fromDate(QDate(2024, 5, 1)) + 8 / 24.0;
    database.startTransaction();
    for (int i = 0; i < kRows; ++i) {
        if (i % 10 > 4)
            continue;
        Query update(&database);
        update.addSql("UPDATE events SET TStart = :T WHERE ID = :ID");
        update.paramByName("ID").setAsString(QStringLiteral("{%1}").arg(i, 4, 10, QLatin1Char('0')));
        if (i % 10 < 3)
            update.paramByName("T").setAsDateTime(shared);
        else if (i % 10 == 3)
            update.paramByName("T").clear();
        else
            update.paramByName("T").setAsDate(DateTimeValue::fromDate(QDate(2024, 5, 1)));
        update.execSql();
    }
    database.commit();
    table.setIndexName("");
    table.refresh();
    const TDateTime start = DateTimeValue::fromDate(QDate(2024, 1, 1));
    int row = 0;
    for (table.first(); !table.eof(); table.next(), ++row) {
        const Field& field = table.fieldByName("TStart");
        switch (row % 10) {
        case 0: case 1: case 2:
            ASSERT_DOUBLE_EQ(field.asDateTime(), shared) << "row " << row;
            break;
        case 3:
            ASSERT_TRUE(field.isNull()) << "row " << row;
            break;
        case 4:
            ASSERT_DOUBLE_EQ(field.asDateTime(), DateTimeValue::fromDate(QDate(2024, 5, 1))) << "row " << row;
            break;
        default:
            ASSERT_NEAR(field.asDateTime(), start + row / 1440.0, 1e-6) << "row " << row;
        }
    }
    EXPECT_EQ(row, kRows);
}

TEST_F(TableWalk, RowsAddedMovedAndDeletedByAnotherUserAheadOfAWalk)
{
    addRows(kRows);
    table.setIndexName("ixDatum");
    const std::unique_ptr<Database> other = secondDatabase();
    const char* const changes[] = {
        "DELETE FROM events WHERE ID='{0300}'",
        "UPDATE events SET TStart='2024-01-01 00:00:00' WHERE ID='{0400}'",
        "INSERT INTO events (ID, Ereignis, TStart) VALUES ('{mid}', 'Neu', '2024-01-01 08:00:30')",
    };
    QStringList seen;
    for (table.first(); !table.eof(); table.next()) {
        seen.append(table.fieldByName("ID").asString());
        if (seen.size() != 100)
            continue;
        for (const char* sql : changes) {
            Query change(other.get());
            change.addSql(QString::fromLatin1(sql));
            ASSERT_EQ(errorCode([&] { change.execSql(); }), 0) << sql;
        }
    }
    // The walk keeps the list it read: the deleted row reads empty, the moved one where it was.
    QStringList expected = idsInDateOrder(kRows);
    expected[300] = QString();
    EXPECT_EQ(seen, expected);
}

TEST_F(TableWalk, AFilterThatNoIndexNarrowsKeepsTheOrder)
{
    addRows(kRows);
    table.setIndexName("ixDatum");
    QStringList expected;
    for (int i = 0; i < kRows; ++i)
        if (i % 4)
            expected.append(idsInDateOrder(kRows).at(i));
    table.setFilter("Kategorie='Fest*'");
    table.setFiltered(true);
    EXPECT_EQ(column(table, "ID"), expected);
    table.setFilter("(Kategorie='Fest*') AND (Ereignis<>'Zeugnis')");
    EXPECT_EQ(backwards(table), expected);
}

TEST_F(TableWalk, EverySavedRowTakesThePlaceARefreshWouldGiveIt)
{
    addRows(40);
    struct Change {
        const char* field;
        const char* value; // nullptr: cleared
    };
    const Change changes[] = {{"Ereignis", "Abitur"}, {"Ort", nullptr},   {"Ereignis", "Zeugnis"},
                              {"Ort", "Aula"},        {"Ort", "Ährenfeld"}, {"Ereignis", "abitur"}};
    for (const char* index : {"", "ixDatum", "ixEreignis", "ixOrt"}) {
        SCOPED_TRACE(index);
        table.setIndexName(index);
        int row = 5;
        for (const Change& change : changes) {
            table.setRecNo(row);
            table.edit();
            Field& field = table.fieldByName(change.field);
            change.value ? field.setAsString(change.value) : field.clear();
            table.post();
            const QString saved = table.fieldByName("ID").asString();
            const QStringList listed = column(table, "ID");
            table.refresh();
            EXPECT_EQ(listed, column(table, "ID")) << change.field;
            table.locate("ID", saved);
            row = (row * 7) % 40 + 1;
        }
        addEvent("{new}" + QString::fromLatin1(index), "Abitur", "2024-01-01", "00:03", {}, "Aula");
        const QStringList listed = column(table, "ID");
        table.refresh();
        EXPECT_EQ(listed, column(table, "ID")) << "appended";
    }
}

TEST_F(TableWalk, RowsSavedOneAfterAnotherInATransactionTakeTheirPlaces)
{
    addRows(kRows);
    for (const char* index : {"ixDatum", "ixEreignis"}) {
        SCOPED_TRACE(index);
        table.setIndexName(index);
        database.startTransaction();
        for (int i = 0; i < 300; ++i) { // scattered over the whole list, some beside each other
            const int day = (i * 7919) % 28 + 1;
            addEvent(QStringLiteral("{%1%2}").arg(QLatin1String(index)).arg(i),
                     i % 2 ? QStringLiteral("Übung %1").arg(i % 5) : QStringLiteral("Abitur"),
                     QStringLiteral("2024-01-%1").arg(day, 2, 10, QLatin1Char('0')), "00:00");
        }
        database.commit();
        const QStringList listed = column(table, "ID");
        table.refresh();
        EXPECT_EQ(listed, column(table, "ID"));
    }
}

TEST_F(TableWalk, AnotherUserWritesWhileAWalkIsUnderWay)
{
    addRows(kRows);
    table.setIndexName("ixDatum");
    const std::unique_ptr<Database> other = secondDatabase();
    Table theirs(other.get());
    theirs.setTableName("events");
    theirs.open();
    int seen = 0;
    for (table.first(); !table.eof(); table.next()) {
        ASSERT_FALSE(table.fieldByName("ID").asString().isEmpty());
        if (++seen == kRows / 2) {
            // A walk holds no lock between its steps: the other user's saves go through at once.
            EXPECT_EQ(errorCode([&] { addEvent(theirs, "{x}", "Nachzügler", "2025-01-01"); }), 0);
            Query update(other.get());
            update.addSql("UPDATE events SET Ort='Halle' WHERE ID='{0690}'");
            EXPECT_EQ(errorCode([&] { update.execSql(); }), 0);
        }
    }
    EXPECT_EQ(seen, kRows);
    ASSERT_TRUE(table.locate("ID", "{0690}"));
    EXPECT_EQ(table.fieldByName("Ort").asString(), "Halle");
    table.refresh();
    EXPECT_EQ(table.recordCount(), kRows + 1);
}

TEST_F(TableWalk, AWalkKeepsItsReadOpenUntilTheProgramWaits)
{
    addRows(kRows);
    table.setIndexName("ixDatum");
    // Another program on the same file, which nothing of this one tells to let go.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(table.fileName().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    const auto closeOther = qScopeGuard([other] { sqlite3_close_v2(other); });
    ASSERT_TRUE(registerDialectFunctions(other)); // the indexes' German collation
    const auto writeElsewhere = [other] {
        return sqlite3_exec(other, "UPDATE events SET Ort='Halle' WHERE ID='{0690}'", nullptr, nullptr, nullptr);
    };
    QStringList seen;
    for (table.first(); seen.size() < kRows / 2; table.next())
        seen.append(table.fieldByName("ID").asString());
    EXPECT_EQ(writeElsewhere() & 0xff, SQLITE_BUSY);
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_EQ(writeElsewhere(), SQLITE_OK);
    QString place;
    for (; !table.eof(); table.next()) {
        seen.append(table.fieldByName("ID").asString());
        if (seen.last() == "{0690}")
            place = table.fieldByName("Ort").asString();
    }
    EXPECT_EQ(seen, idsInDateOrder(kRows));
    EXPECT_EQ(place, "Halle");
}

// Maintenance on the file of a list whose walk holds its read open: the read ends first, so
// nothing waits for it, and the walk reads on afterwards.
TEST_F(TableWalk, MaintenanceOfTheFileEndsAWalksOpenReadFirst)
{
    addRows(kRows);
    table.setIndexName("ixDatum");
    const QString copy = dir.file(QStringLiteral("copy.dat"));
    const int busyMs = 100;
    const struct {
        const char* name;
        std::function<void()> work;
        int error;
    } cases[] = {
        // a table open here is not rewritten: the walk's connection counts as a user like any other
        {"optimise", [&] { TableMaintenance::optimize(table.fileName(), &session, busyMs); }, EngineError::InUse},
        {"snapshot", [&] { TableSnapshot::copy(table.fileName(), copy, &session, busyMs); }, 0},
        {"properties",
         [&] {
             TableMaintenance::writeProperties(table.fileName(), &session,
                                               TableMaintenance::readProperties(table.fileName(), &session, busyMs),
                                               busyMs);
         },
         0},
        {"cipher export", [&] { CipherExport::exportFile(table.fileName(), {}, copy, {}, busyMs); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(copy);
        QStringList seen;
        for (table.first(); seen.size() < kRows / 2; table.next())
            seen.append(table.fieldByName("ID").asString());
        EXPECT_EQ(errorCode(c.work), c.error);
        for (; !table.eof(); table.next())
            seen.append(table.fieldByName("ID").asString());
        EXPECT_EQ(seen, idsInDateOrder(kRows));
    }
}

TEST_F(TableWalk, RowsSavedIntoAFilteredListTakeTheirPlaces)
{
    addRows(200);
    table.setIndexName("ixEreignis");
    table.setFilter("(Kategorie='Fest*') AND (Ort<>'Aula')");
    table.setFiltered(true);
    database.startTransaction();
    for (int i = 0; i < 60; ++i)
        addEvent(QStringLiteral("{f%1}").arg(i), i % 2 ? QStringLiteral("Übung %1").arg(i % 7) : "Abitur",
                 QStringLiteral("2024-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), "00:00",
                 i % 3 ? "Feste" : "Fahrten", i % 4 ? "Öhringen" : "Aula");
    database.commit();
    const QStringList listed = column(table, "ID");
    table.refresh();
    EXPECT_EQ(listed, column(table, "ID"));
}

TEST_F(TableWalk, KeptStatementsFollowASchemaChangeAndAReplacedFile)
{
    addRows(10);
    table.setIndexName("ixDatum");
    column(table);
    {
        // The other user's connection adds an index to the file this one has open.
        const std::unique_ptr<Database> other = secondDatabase();
        Table theirs(other.get());
        theirs.setTableName("events");
        theirs.open();
        const QString schema = other->connection().find(theirs.fileName())->schema;
        other->connection().exec(QStringLiteral("CREATE INDEX %1.ixBereich ON events (Bereich)")
                                     .arg(Connection::quoted(schema)));
    }
    table.first();
    table.edit();
    table.fieldByName("Ereignis").setAsString("Geändert");
    table.post();
    addEvent("{n1}", "Neu", "2025-01-01");
    table.refresh();
    EXPECT_EQ(table.recordCount(), 11);
    EXPECT_EQ(column(table).first(), "Geändert");

    // The file is replaced by one with another field: nothing of the old one is used.
    table.close();
    ASSERT_TRUE(QFile::remove(table.fileName()));
    TableDef def = eventDef();
    def.fields.insert(2, FieldDef{QStringLiteral("Notiz"), FieldType::String, 20, false});
    database.createTable("events", def);
    table.open();
    table.append();
    table.fieldByName("ID").setAsString("{a}");
    table.fieldByName("Ereignis").setAsString("Erstes");
    table.fieldByName("Notiz").setAsString("neu");
    table.post();
    table.refresh();
    EXPECT_EQ(column(table, "Notiz"), QStringList{"neu"});
    EXPECT_EQ(column(table), QStringList{"Erstes"});
}

// A table reopened on another file must not take the rows it read before for its own: a text
// column there is no date column here, though both hold the same stored text.
TEST_F(TableWalk, ATableReopenedOnAnotherLayoutReadsItsOwnTypes)
{
    const struct {
        const char* name;
        FieldType type;
    } layouts[] = {{"texte", FieldType::String}, {"tage", FieldType::Date}};
    for (const auto& layout : layouts) {
        TableDef def;
        def.fields = {{QStringLiteral("Nr"), FieldType::Integer, 0, false},
                      {QStringLiteral("Tag"), layout.type, 20, false}};
        database.createTable(QLatin1String(layout.name), def);
        Query fill(&database);
        fill.addSql(QStringLiteral("INSERT INTO %1 (Nr, Tag) VALUES (:Nr, '2024-05-01')")
                        .arg(QLatin1String(layout.name)));
        database.startTransaction();
        for (int i = 0; i < kRows; ++i) {
            fill.paramByName("Nr").setAsInteger(i);
            fill.execSql();
        }
        database.commit();
    }
    table.setTableName(QStringLiteral("texte.dat"));
    table.open();
    for (table.first(); !table.eof(); table.next())
        ASSERT_EQ(table.fieldByName("Tag").asString(), "2024-05-01");
    table.close();
    table.setTableName(QStringLiteral("tage.dat"));
    table.open();
    int row = 0;
    for (table.first(); !table.eof(); table.next(), ++row) {
        ASSERT_DOUBLE_EQ(table.fieldByName("Tag").asDateTime(), DateTimeValue::fromDate(QDate(2024, 5, 1)));
        ASSERT_EQ(table.fieldByName("Tag").asString(), "01.05.2024") << "row " << row;
    }
    EXPECT_EQ(row, kRows);
}

// The list is made ready for as many rows as the row ids span; ids far apart span more than a
// list could ever be made ready for, and the table still opens with every row.
TEST_F(TableWalk, RowIdsFarApartListEveryRow)
{
    TableDef def;
    def.fields = {{QStringLiteral("Nr"), FieldType::Integer, 0, false},
                  {QStringLiteral("Text"), FieldType::String, 20, false}};
    def.indexes = {{QString(), {QStringLiteral("Nr")}, true, true, false}};
    database.createTable(QStringLiteral("weit"), def);
    Query fill(&database);
    fill.setSql(QStringLiteral("INSERT INTO weit (Nr, Text) VALUES (2147483647, 'oben'); "
                               "INSERT INTO weit (Nr, Text) VALUES (-2147483647, 'unten'); "
                               "INSERT INTO weit (Nr, Text) VALUES (0, 'mitte')"));
    fill.execSql();
    table.setTableName(QStringLiteral("weit.dat"));
    table.open();
    EXPECT_EQ(column(table, "Text"), (QStringList{"unten", "mitte", "oben"}));
}
