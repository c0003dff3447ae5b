/*
 * Checks the module lifetime: ProgramEntry::startModules, given the fixture's program file,
 * creates the nine global module objects, and the upload object's settings load with passive mode
 * on. ProgramEntry::stopModules then sets every one of them back to null.
 */
#include <gtest/gtest.h>

#include "database/TQXDBStatus.h"
#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "database/TQXZeugnis.h"
#include "frame/ProgFixture.h"
#include "frame/QXEinstellungen.h"
#include "library/TQXBrief.h"
#include "library/TQXTextbausteine.h"
#include "publish/TQXFtp.h"
#include "ui/ProgramEntry.h"

#include <vector>

namespace {

class ProgramEntryTest : public ProgFixture {};

} // namespace

// The start-up creates every global object of the modules, the picture upload's settings
// included, and the shutdown frees them all again.
TEST_F(ProgramEntryTest, ModulesCreateTheirObjectsAtStartAndFreeThemAtTheEnd)
{
    EXPECT_TRUE(ProgramEntry::startModules(progFile()));
    // A lambda rather than a stored vector, so each call reads the globals anew and the same check
    // serves after both start and stop.
    const auto objects = [] {
        return std::vector<bool>{QXProgObj != nullptr,       QXOptionsObj != nullptr,  QXTextbausteineObj != nullptr,
                                 QXZeugnisObj != nullptr,    QXZeitbuchObj != nullptr, QXSchuleObj != nullptr,
                                 QXBriefObj != nullptr,      QXDBStatusObj != nullptr, QXFtpObj != nullptr};
    };
    EXPECT_EQ(objects(), std::vector<bool>(9, true));
    ASSERT_NE(QXFtpObj, nullptr);
    EXPECT_TRUE(QXFtpObj->MSaveData);
    QXFtpObj->LoadData();
    EXPECT_TRUE(QXFtpObj->FTPPassive);

    ProgramEntry::stopModules();
    EXPECT_EQ(objects(), std::vector<bool>(9, false));
}
