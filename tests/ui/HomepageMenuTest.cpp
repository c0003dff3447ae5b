/*
 * Tests that the homepage clipboard command asks first and reports the copy. SetUp writes a
 * one-event database called "Schule" and selects it. The test then opens the window and puts every
 * event on the homepage. With the event on the homepage, both homepage menu commands are enabled.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include "database/TdmData.h"
#include "platform/dataset/Query.h"
#include "ui/TfrmMain.h"

namespace {

class HomepageMenu : public MainWindowFixture {
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        makeEvents(QStringLiteral("Schule"), {{"Sportfest", QDate(2024, 3, 1), QTime(8, 0)}});
        setSettingsDatabase(QStringLiteral("Schule"));
    }

    void showOnHomepage()
    {
        Query query(&dmData->DataBase);
        // Puts every event of the table on the homepage.
        query.addSql(QStringLiteral("UPDATE zeitbuch SET Internet=TRUE"));
        query.execSql();
    }
};

TEST_F(HomepageMenu, ClipboardCommandTellsHowToPaste)
{
    TfrmMain& w = createWindow();
    showOnHomepage();
    EXPECT_TRUE(w.pmnuHomepageClipboard->isEnabled());
    EXPECT_TRUE(w.pmnuHomepageFTP->isEnabled());
    // Preset text, so a cancelled copy can be told apart from one that put the calendar on the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
    const struct Case {
        const char* what;
        QVariant answer;
        QStringList prompts;
        bool copied;
    } cases[] = {
        {"cancelled", false, {"HTML-Kalender für Homepage kopieren"}, false},
        {"copied", true, {"HTML-Kalender für Homepage kopieren", "Kalender in Zwischenablage kopiert"}, true},
    };
    for (const Case& c : cases) {
        UserDoor::clear();
        // A false answer cancels at the first prompt; a true one copies and adds a second prompt
        // reporting the copy.
        UserDoor::queueAnswer(c.answer);
        w.pmnuHomepageClipboard->trigger();
        EXPECT_EQ(promptTexts(), c.prompts) << c.what;
        EXPECT_EQ(QGuiApplication::clipboard()->text().contains(QStringLiteral("Sportfest")), c.copied) << c.what;
    }
}

} // namespace
