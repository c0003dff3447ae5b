/*
 * Tests DistinctValues::of against an event table filled in SetUp. Its list is compared both with
 * a fixed expectation and with a GROUP BY query run through the same Query class. The table's
 * categories and places repeat values and mix case, umlauts, empty texts and NULLs. The cases
 * cover an indexed field, a field without an index, and unknown table or field names.
 */
#include <gtest/gtest.h>

#include "database/DistinctValues.h"
#include "database/EventRules.h"
#include "database/EventTable.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "support/TempDir.h"

namespace {

// An event table whose categories and places hold duplicates, case and umlaut variants,
// empty texts and NULLs.
class DistinctValuesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        database.setDirectory(dir.path());
        database.connect();
        database.createTable(QStringLiteral("zeitbuch"), EventTable::definition(), QString());
        // 14 texts; QString() becomes NULL while "" becomes an empty text.
        const QStringList categories{"Sport", "Zebra", "Öl", "sport", "", "Äpfel", "Apfel", "Ober",
                                     "apfel", "Sport", QString(), "Zebra", "Sport:Turnier", "Sportfest"};
        Query insert(&database);
        insert.addSql(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Kategorie, Ort)"));
        insert.addSql(QStringLiteral("VALUES (:ID, :Ereignis, :Kategorie, :Ort)"));
        for (int i = 0; i < categories.size(); ++i) {
            insert.paramByName(QStringLiteral("ID")).setAsString(EventRules::newId());
            insert.paramByName(QStringLiteral("Ereignis")).setAsString(QStringLiteral("Ereignis %1").arg(i));
            setOrNull(insert, "Kategorie", categories.at(i));
            // Ort gets the same texts in reverse order, so both fields hold equal values in
            // different rows.
            setOrNull(insert, "Ort", categories.at(categories.size() - 1 - i));
            insert.execSql();
        }
    }

    static void setOrNull(Query& query, const char* name, const QString& value)
    {
        if (value.isNull())
            query.paramByName(QLatin1String(name)).clear();
        else
            query.paramByName(QLatin1String(name)).setAsString(value);
    }

    // The list as the program's SQL dialect gives it, grouped as stored and sorted German.
    QStringList byDialect(const QString& field)
    {
        Query query(&database);
        // The field name is put straight into the SQL text, which these tests only do with their
        // own field names.
        query.addSql(QStringLiteral("SELECT %1 FROM zeitbuch GROUP BY %1 ORDER BY %1").arg(field));
        query.open();
        QStringList values;
        for (; !query.eof(); query.next()) {
            // Empty results are skipped, so the empty texts and NULLs don't appear in the list.
            if (!query.fieldByName(field).asString().isEmpty())
                values.append(query.fieldByName(field).asString());
        }
        return values;
    }

    TempDir dir;
    Session session;
    Database database{&session};
};

TEST_F(DistinctValuesTest, EachValueOnceInGermanOrderWithoutEmptiesAsTheDialectGivesThem)
{
    // The 14 texts give 10 values: repeated Sport and Zebra appear once, while sport and Sport
    // differ in case and are both kept.
    const QStringList expected{"apfel", "Apfel", "Äpfel", "Ober", "Öl", "sport", "Sport", "Sport:Turnier",
                               "Sportfest", "Zebra"};
    for (const char* field : {"Kategorie", "Ort"}) {
        SCOPED_TRACE(field);
        // The table is named "Zeitbuch" here while it was created as "zeitbuch", so the table name
        // is found regardless of case.
        const QStringList values = DistinctValues::of(database, QStringLiteral("Zeitbuch"), QLatin1String(field));
        EXPECT_EQ(values, expected);
        EXPECT_EQ(values, byDialect(QLatin1String(field)));
    }
}

// The indexed fields are read by one search per value; a field without an index by grouping.
TEST_F(DistinctValuesTest, AFieldWithoutAnIndexGivesItsListAsAnIndexedOneDoes)
{
    Query copy(&database);
    // Copying Kategorie into Bemerkung gives an unindexed field the same values.
    copy.addSql(QStringLiteral("UPDATE zeitbuch SET Bemerkung = Kategorie"));
    copy.execSql();
    const QStringList values = DistinctValues::of(database, QStringLiteral("zeitbuch"), QStringLiteral("Bemerkung"));
    EXPECT_EQ(values, DistinctValues::of(database, QStringLiteral("zeitbuch"), QStringLiteral("Kategorie")));
    EXPECT_EQ(values, byDialect(QStringLiteral("Bemerkung")));
}

TEST_F(DistinctValuesTest, UnknownTableOrFieldIsAnEngineError)
{
    try {
        DistinctValues::of(database, QStringLiteral("termine"), QStringLiteral("Kategorie"));
        FAIL() << "no error";
    } catch (const EngineError& error) {
        // An unknown table is reported by the TableNotFound code.
        EXPECT_EQ(error.code(), EngineError::TableNotFound);
    }
    // An unknown name never turns into a text that SQLite would list as the only value.
    for (const char* field : {"Kategorien", "Kategorie\" FROM x --"}) {
        try {
            DistinctValues::of(database, QStringLiteral("zeitbuch"), QLatin1String(field));
            FAIL() << field;
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), EngineError::FieldNotFound) << field;
        }
    }
    // The table is still usable afterwards.
    EXPECT_EQ(DistinctValues::of(database, QStringLiteral("zeitbuch"), QStringLiteral("Kategorie")).size(), 10);
}

} // namespace
