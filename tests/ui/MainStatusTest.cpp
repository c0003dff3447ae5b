/*
 * Tests MainStatus, which turns plain input values into the texts and flags of the main window:
 * the date panel, caption, count, filter and hint panels, and the program label. Compute takes one
 * Input and returns a View, while DatePanelText and HintPanelText each build a single text.
 */
#include <gtest/gtest.h>

#include "frame/Qxdate.h"
#include "ui/MainStatus.h"

namespace {

TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

TEST(MainStatus, DatePanelShowsDayAndWeek)
{
    // The date module is initialized for the panel text and finalized at the end of the test.
    Qxdate::initialize();
    struct Case {
        TDateTime today;
        const char* text;
    };
    // Week numbers follow ISO weeks: 1 January 2021, a Friday, lies in week 53 of 2020, and Monday
    // 30 December 2024 opens week 1 of 2025.
    const Case cases[] = {
        {day(2024, 3, 5), " 5.3.2024   KW  10"},
        {day(2021, 1, 1), " 1.1.2021   KW  53"},
        {day(2024, 12, 30), " 30.12.2024   KW  1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainStatus::DatePanelText(c.today), QString::fromUtf8(c.text));
    Qxdate::finalize();
}

TEST(MainStatus, ViewFollowsDatabaseAndFilter)
{
    struct Case {
        const char* name;
        bool dbOpen;
        bool filtered;
        const char* caption;
        const char* countPanel;
        const char* filterPanel;
        std::optional<bool> highlighted;
        const char* hintPanel;
    };
    // With no database open, a prompt takes the place of the file name in the caption, the panels
    // stay empty and the highlight is left unset, even when the table is filtered. An open
    // database shows the count and, only when filtered, the filter note.
    const Case cases[] = {
        {"no database", false, false, "JWD Zeitbuch [Zeitbuch auswählen]", "", "", std::nullopt, ""},
        {"no database, filter left on the table", false, true, "JWD Zeitbuch [Zeitbuch auswählen]", "", "",
         std::nullopt, ""},
        {"open", true, false, "JWD Zeitbuch - [Grundschule]", " 17 Einträge", "", false, "Hinweis"},
        {"open and filtered", true, true, "JWD Zeitbuch - [Grundschule]", " 17 Einträge", "Filter EIN", true,
         "Hinweis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainStatus::Input input;
        input.pName = QStringLiteral("JWD Zeitbuch");
        input.aFileName = QStringLiteral("Grundschule");
        input.dbOpen = c.dbOpen;
        input.recordCount = 17;
        input.filtered = c.filtered;
        input.hintPanel = QStringLiteral("Hinweis");
        input.flTitle = QStringLiteral("Alle Einträge");
        const MainStatus::View view = MainStatus::Compute(input);
        EXPECT_EQ(view.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(view.countPanel, QString::fromUtf8(c.countPanel));
        EXPECT_EQ(view.filterPanel, QString::fromUtf8(c.filterPanel));
        EXPECT_EQ(view.filterHighlighted, c.highlighted);
        EXPECT_EQ(view.hintPanel, QString::fromUtf8(c.hintPanel));
        // The work controls follow nothing but whether a database is open.
        EXPECT_EQ(view.workControlsVisible, c.dbOpen);
        EXPECT_EQ(view.listTitle, QStringLiteral("Alle Einträge"));
    }
}

TEST(MainStatus, ReadOnlyNoteStandsOnceAndGoesAgain)
{
    QString panel = QStringLiteral("Hinweis");
    // Applying the note three times must not stack it.
    for (int refresh = 0; refresh < 3; ++refresh)
        panel = MainStatus::HintPanelText(panel, true);
    EXPECT_EQ(panel, QStringLiteral("Hinweis    Schreibschutz EIN"));
    EXPECT_EQ(MainStatus::HintPanelText(panel, false), QStringLiteral("Hinweis"));
    // With no text before it, only the separator and the note remain.
    EXPECT_EQ(MainStatus::HintPanelText(QString(), true), QStringLiteral("    Schreibschutz EIN"));
}

TEST(MainStatus, ProgramLabelFallsBackToTheProgramName)
{
    MainStatus::Input input;
    input.bezeichnung = QStringLiteral("Schulzeitbuch GS Musterhausen");
    EXPECT_EQ(MainStatus::Compute(input).programLabel, QStringLiteral("Schulzeitbuch GS Musterhausen"));
    input.bezeichnung.clear();
    // With no label set, the program name is used, although pName is never assigned in this test.
    EXPECT_EQ(MainStatus::Compute(input).programLabel, QStringLiteral("JWD Zeitbuch"));
}

} // namespace
