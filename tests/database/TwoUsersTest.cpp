/*
 * Tests conflict detection between two users editing one event table in a shared database folder.
 * Each User owns its own settings, rules, session, database and table. SetUp creates the table
 * with a throwaway connection, adds one Konferenz row through user a, and opens b after that. The
 * test then lets b change or delete that row while a is editing it. It checks that a's post is
 * refused with one error prompt and that a's edit stays open.
 */
#include <gtest/gtest.h>

#include "database/EventRules.h"
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "frame/Qxdate.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/dataset/Table.h"
#include "platform/system/Clock.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

#include <functional>

namespace {

// Two installations on one database folder: each its own connection and event table with
// the rules bound, as two running programs have them.
class TwoUsers : public ::testing::Test {
  protected:
    // Members initialise in declaration order: rules takes settings, db takes session and table
    // takes db, so each is declared after what it uses. The constructor body binds the rules once
    // all of them exist.
    struct User {
        explicit User(const QString& folder)
        {
            db.setDirectory(folder);
            db.connect();
            rules.bind(table);
            table.setTableName(QLatin1String(EventTable::FileName));
        }
        // bindFields is called only after open, so it works on the opened table's fields.
        void open()
        {
            table.open();
            rules.bindFields(table);
        }
        // gotoTitle uses ASSERT inside a void member, so a failed locate returns from this helper
        // only, not from the calling test.
        Field& f(const char* name) { return table.fieldByName(QLatin1String(name)); }
        void gotoTitle(const QString& title) { ASSERT_TRUE(table.locate(QStringLiteral("Ereignis"), title)); }

        TQXZeitbuch settings;
        EventRules rules{settings};
        Session session;
        Database db{&session};
        Table table{&db};
    };

    void SetUp() override
    {
        // A fixed clock and the Qxdate setup keep date-dependent values the same on every run;
        // TearDown undoes both.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        Qxdate::initialize();
        {
            // This connection exists only to create the table. It goes out of scope at the block's
            // end, before either user connects.
            Session session;
            Database db(&session);
            db.setDirectory(dir.path());
            db.connect();
            db.createTable(QStringLiteral("zeitbuch"), EventTable::definition());
        }
        a = std::make_unique<User>(dir.path());
        b = std::make_unique<User>(dir.path());
        // a opens and posts the Konferenz row before b opens, so b's table already contains it.
        a->open();
        a->table.append();
        a->f("Ereignis").setAsString(QStringLiteral("Konferenz"));
        a->table.post();
        b->open();
        // Clears prompts recorded during setup, so tests count only their own.
        UserDoor::clear();
    }

    void TearDown() override
    {
        // The users are destroyed before Qxdate::finalize and Clock::reset, in reverse of the
        // setup order.
        a.reset();
        b.reset();
        UserDoor::clear();
        Qxdate::finalize();
        Clock::reset();
    }

    TempDir dir;
    std::unique_ptr<User> a;
    std::unique_ptr<User> b;
};

// What one user saves is never overwritten or lost by the other's later save: the later
// save fails with a message and its edit stays for the user to decide.
TEST_F(TwoUsers, ALaterSaveOfAChangedOrDeletedEventFailsAndKeepsTheEdit)
{
    // Each case is what b does to the shared row while a edits it, and how many rows a sees after
    // refreshing.
    struct Case {
        const char* name;
        std::function<void(User&)> other;
        int rowsAfter;
    };
    const Case cases[] = {
        {"changed",
         [](User& u) {
             u.table.edit();
             u.f("Ort").setAsString(QStringLiteral("Lehrerzimmer"));
             u.table.post();
         },
         1},
        {"deleted", [](User& u) { u.table.deleteRecord(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refreshing both tables at the start of each pass picks up what the previous case left.
        // The title lookup then puts each table on the row.
        a->table.refresh();
        b->table.refresh();
        a->gotoTitle(QStringLiteral("Konferenz"));
        b->gotoTitle(QStringLiteral("Konferenz"));
        a->table.edit();
        a->f("Ort").setAsString(QStringLiteral("Aula"));
        // b completes its change while a still holds an unposted edit of the same row.
        c.other(*b);
        // Clearing here keeps any prompts from b's action out of the count below.
        UserDoor::clear();

        // The post throws SilentAbort after exactly one error prompt. The table stays in Edit with
        // a's value, so the user's edit is not lost.
        EXPECT_THROW(a->table.post(), SilentAbort);
        ASSERT_EQ(UserDoor::shown().size(), 1);
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
        EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("anderen Benutzer")));
        EXPECT_EQ(a->table.state(), DatasetState::Edit);
        EXPECT_EQ(a->f("Ort").asString(), QStringLiteral("Aula"));

        // Cancelling and refreshing shows the row as b left it: either changed with b's Ort, or
        // gone.
        a->table.cancel();
        a->table.refresh();
        EXPECT_EQ(a->table.recordCount(), c.rowsAfter);
        if (c.rowsAfter > 0) {
            EXPECT_EQ(a->f("Ort").asString(), QStringLiteral("Lehrerzimmer"));
        }
    }
}

} // namespace
