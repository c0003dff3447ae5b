/*
 * Tests CategoryEdit::rename() and remove() against a real database whose events carry exact,
 * lower-case, sub-category and quoted category names. SetUp() stores six events and fills a
 * CategoryList with five names, and events() reads back every event as "Title=Category" ordered by
 * title so each test compares whole tables. The cases check that only exact names change, that
 * renaming onto an existing name merges list entries, that quotes remain data, that a failed
 * statement leaves the list untouched and that the field's length limit applies.
 */
#include <gtest/gtest.h>

#include "DataModuleFixture.h"
#include "database/CategoryEdit.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

namespace {

class CategoryEditTest : public DataModuleFixture {
protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        makeDatabase(QStringLiteral("Schule"));
        const QDateTime day(QDate(2024, 3, 1), QTime(9, 0));
        // "klein" with "sport" and "Turnier" with "Sport:Fahrradturnier" show whether an edit of
        // "Sport" reaches beyond the exact name.
        addEvents(QStringLiteral("Schule"), {
                                                {QStringLiteral("Lauf"), day, QStringLiteral("Sport"), QString(), false, false},
                                                {QStringLiteral("Turnier"), day, QStringLiteral("Sport:Fahrradturnier"), QString(), false, false},
                                                {QStringLiteral("Spiele"), day, QStringLiteral("Spiele"), QString(), false, false},
                                                {QStringLiteral("Fest"), day, QStringLiteral("Schulfest"), QString(), false, false},
                                                {QStringLiteral("klein"), day, QStringLiteral("sport"), QString(), false, false},
                                                {QStringLiteral("Quote"), day, QStringLiteral("O'Neill \"A\""), QString(), false, false},
                                            });
        ASSERT_TRUE(open(QStringLiteral("Schule")));
        // "sport" is not listed; the list ignores case variants.
        for (const QString& name : {QStringLiteral("Sport"), QStringLiteral("Sport:Fahrradturnier"),
                                    QStringLiteral("Spiele"), QStringLiteral("Schulfest"), QStringLiteral("O'Neill \"A\"")})
            list.add(name);
    }

    // "Title=Category" of every event, ordered by title.
    QStringList events()
    {
        Query q(&dmData->DataBase);
        q.addSql(QStringLiteral("SELECT Ereignis, Kategorie FROM zeitbuch ORDER BY Ereignis"));
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows.append(q.fieldByName(QStringLiteral("Ereignis")).asString() + QLatin1Char('=')
                        + q.fieldByName(QStringLiteral("Kategorie")).asString());
        return rows;
    }

    CategoryList list;
};

TEST_F(CategoryEditTest, RenameTouchesOnlyTheExactName)
{
    // The events "klein=sport" and "Turnier=Sport:Fahrradturnier" must stay as they were, so the
    // update matches case and the whole name.
    CategoryEdit::rename(dmData->Qy, list, QStringLiteral("Sport"), QStringLiteral("Bewegung"));
    EXPECT_EQ(events(), QStringList({QStringLiteral("Fest=Schulfest"), QStringLiteral("klein=sport"),
                                     QStringLiteral("Lauf=Bewegung"), QStringLiteral("Quote=O'Neill \"A\""),
                                     QStringLiteral("Spiele=Spiele"), QStringLiteral("Turnier=Sport:Fahrradturnier")}));
    EXPECT_TRUE(list.contains(QStringLiteral("Bewegung")));
    EXPECT_FALSE(list.contains(QStringLiteral("Sport")));
    EXPECT_TRUE(list.contains(QStringLiteral("Sport:Fahrradturnier")));
}

TEST_F(CategoryEditTest, RenameToAnExistingNameMergesAndKeepsOneEntry)
{
    const struct {
        const char* oldName;
        const char* newName;
        const char* listed; // how the list spells the result
    } cases[] = {
        {"Spiele", "Schulfest", "Schulfest"},
        {"Schulfest", "schulfest", "schulfest"}, // a change of case only
    };
    // The cases run one after the other on the same data: the second renames the result of the
    // first.
    for (const auto& c : cases) {
        const int before = list.count();
        CategoryEdit::rename(dmData->Qy, list, QString::fromUtf8(c.oldName), QString::fromUtf8(c.newName));
        // The bool converts to 1 or 0: "Spiele" to "Schulfest" differ and the count drops by one,
        // while "Schulfest" to "schulfest" differ only in case and keep the count.
        EXPECT_EQ(list.count(), before - (QString::fromUtf8(c.oldName).compare(QString::fromUtf8(c.newName),
                                                                                 Qt::CaseInsensitive) != 0));
        EXPECT_EQ(list.at(list.indexOf(QString::fromUtf8(c.newName))), QString::fromUtf8(c.listed));
    }
    // Both "Spiele" and "Fest" end up in "schulfest", so two events match and none keeps "Spiele".
    EXPECT_EQ(events().filter(QStringLiteral("=schulfest")).size(), 2);
    EXPECT_TRUE(events().filter(QStringLiteral("=Spiele")).isEmpty());
}

TEST_F(CategoryEditTest, NamesWithQuotesAreDataNotSyntax)
{
    CategoryEdit::rename(dmData->Qy, list, QStringLiteral("O'Neill \"A\""), QStringLiteral("x'); DELETE FROM zeitbuch; --"));
    // All six events survive, so the text went in as a value and was not run as a statement.
    EXPECT_EQ(events().size(), 6);
    EXPECT_TRUE(events().contains(QStringLiteral("Quote=x'); DELETE FROM zeitbuch; --")));
    CategoryEdit::remove(dmData->Qy, list, QStringLiteral("x'); DELETE FROM zeitbuch; --"));
    // Removing the category deletes only the one event that carries it: six become five.
    EXPECT_EQ(events().size(), 5);
}

TEST_F(CategoryEditTest, DeleteRemovesTheEventsOfExactlyThatName)
{
    CategoryEdit::remove(dmData->Qy, list, QStringLiteral("Sport"));
    // "klein=sport" survives, so deletion too matches case and the whole name.
    EXPECT_EQ(events(), QStringList({QStringLiteral("Fest=Schulfest"), QStringLiteral("klein=sport"),
                                     QStringLiteral("Quote=O'Neill \"A\""), QStringLiteral("Spiele=Spiele"),
                                     QStringLiteral("Turnier=Sport:Fahrradturnier")}));
    EXPECT_FALSE(list.contains(QStringLiteral("Sport")));
    EXPECT_TRUE(list.contains(QStringLiteral("Sport:Fahrradturnier")));
}

TEST_F(CategoryEditTest, FailedStatementLeavesTheListAsItWas)
{
    const QStringList before = list.items();
    // With the database closed both calls must throw before the list is changed.
    ASSERT_TRUE(dmData->DBClose());
    EXPECT_THROW(CategoryEdit::rename(dmData->Qy, list, QStringLiteral("Sport"), QStringLiteral("Neu")), EngineError);
    EXPECT_THROW(CategoryEdit::remove(dmData->Qy, list, QStringLiteral("Sport")), EngineError);
    EXPECT_EQ(list.items(), before);
}

// A renamed category is stored as an event's own category would be: the field's size holds.
TEST_F(CategoryEditTest, RenameKeepsToTheSizeOfTheCategoryField)
{
    // 80 characters of "ä", which take 160 bytes in UTF-8, must still fit: the limit counts
    // characters.
    const QString longest(80, QChar(u'ä'));
    CategoryEdit::rename(dmData->Qy, list, QStringLiteral("Spiele"), longest);
    EXPECT_TRUE(events().contains(QStringLiteral("Spiele=") + longest));

    const QStringList before = events();
    const QStringList listed = list.items();
    try {
        // One character more must throw FieldTooLong with the exact message and leave both the
        // events and the list unchanged.
        CategoryEdit::rename(dmData->Qy, list, QStringLiteral("Sport"), longest + QLatin1Char('x'));
        ADD_FAILURE() << "a name of 81 characters was taken";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.code(), EngineError::FieldTooLong);
        EXPECT_EQ(error.message(),
                  QStringLiteral("Der Text für das Feld „Kategorie“ ist zu lang: 81 Zeichen, erlaubt sind höchstens 80."));
    }
    EXPECT_EQ(events(), before);
    EXPECT_EQ(list.items(), listed);
}

} // namespace
