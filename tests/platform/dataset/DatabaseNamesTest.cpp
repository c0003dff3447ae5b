#include <gtest/gtest.h>

#include "platform/dataset/Database.h"
#include "platform/dataset/DatabaseNames.h"
#include "platform/dataset/Session.h"

#include <memory>

namespace {

// Constructed before any Database and so destroyed after the list of names would be: a
// database kept here unregisters at exit, which must not touch a destroyed list (the
// sanitiser fails the program if it does).
std::unique_ptr<Session> keptSession;
std::unique_ptr<Database> keptDatabase;

TEST(DatabaseNames, FindsByNamesAndOutlivesDatabasesHeldUntilExit)
{
    keptSession = std::make_unique<Session>(QStringLiteral("Session_Kept"));
    keptDatabase = std::make_unique<Database>(keptSession.get(), QStringLiteral("Kept"));
    EXPECT_EQ(DatabaseNames::find(QStringLiteral("session_kept"), QStringLiteral("KEPT")), keptDatabase.get());
    {
        Database other(keptSession.get(), QStringLiteral("Andere"));
        EXPECT_EQ(DatabaseNames::find(QStringLiteral("Session_Kept"), QStringLiteral("Andere")), &other);
    }
    EXPECT_EQ(DatabaseNames::find(QStringLiteral("Session_Kept"), QStringLiteral("Andere")), nullptr);
}

} // namespace
