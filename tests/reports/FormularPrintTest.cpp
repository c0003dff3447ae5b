/*
 * Tests the print entry points for each catalogued report. The tests check which selection dialog
 * and preview form a report opens, which dates the dialog starts on, and which print flags and
 * titles it sets. They also check that nothing found, a closed database or a cancelled selection
 * shows a message instead of a preview. All tests run on PrintFixture's six events; dialog answers
 * are queued with UserDoor::queueAnswer in the order the dialogs appear, and the results are read
 * back through forms, previewColumn and the recorded prompts.
 */
#include "PrintFixture.h"

#include "database/PrintSelection.h"
#include "reports/FormularPrint.h"
#include "reports/ReportCatalogue.h"

namespace {

using FormularPrint = PrintFixture;

// Each report asks its own selection dialog and hands its template to the preview.
TEST_F(FormularPrint, EveryReportOpensItsDialogAndItsTemplate)
{
    for (const ReportCatalogue::Report& report : ReportCatalogue::reports()) {
        SCOPED_TRACE(report.name.toStdString());
        UserDoor::clear();
        // The two grouped lists (by category and by place) use TfrmDateSelect; every other report
        // uses TfrmDSSelect.
        const bool grouped = report.procedure == ReportCatalogue::Procedure::ZeitbuchKategorien ||
                             report.procedure == ReportCatalogue::Procedure::ZeitbuchOrte;
        // A true answer accepts the selection dialog as it opens.
        UserDoor::queueAnswer(true);
        // Terminplan asks for a heading as well, so a second answer is queued for it.
        if (report.procedure == ReportCatalogue::Procedure::Terminplan)
            UserDoor::queueAnswer(QStringLiteral("Plan"));
        PrintFormular(report.name, false);
        const QList<UserDoor::Prompt> dialogs = forms(grouped ? "TfrmDateSelect" : "TfrmDSSelect");
        ASSERT_EQ(dialogs.size(), 1);
        const QList<UserDoor::Prompt> previews = forms("TfrmPreviewFR");
        ASSERT_EQ(previews.size(), 1);
        EXPECT_EQ(previews[0].title, QStringLiteral(" Druckvorschau"));
        EXPECT_EQ(previews[0].text, report.resource);
        // All six events are printed, because the dialog opens on the whole table, 29.02. to
        // 01.04.
        EXPECT_EQ(previewColumn("Ereignis").size(), 6);
        EXPECT_FALSE(dmData->QYPrint.isActive());
    }
    UserDoor::clear();
    // With the second argument true, nothing is shown at all.
    PrintFormular(QStringLiteral("Zeitbuch - Form D"), true);
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST_F(FormularPrint, DialogOpensOnTheListPeriodOrTheWholeTable)
{
    struct Case {
        TDateTime from;
        TDateTime to;
        const char* shown;
    };
    // With no list period the dialog takes the table's first and last event dates; a missing end
    // alone is taken from the table too, here 01.04.2024.
    const Case cases[] = {
        {0, 0, "29.02.2024 - 01.04.2024"},
        {day(2024, 3, 11), day(2024, 3, 17), "11.03.2024 - 17.03.2024"},
        {day(2024, 3, 11), 0, "11.03.2024 - 01.04.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        UserDoor::clear();
        QXZeitbuchObj->FLStartDatum = c.from;
        QXZeitbuchObj->FLEndDatum = c.to;
        // Each entry point opens a different dialog, and both must start on the same period.
        PrintZeitbuchFormular(QStringLiteral("FR3_Zeitbuch"));
        PrintZeitbuchOrte();
        for (const char* form : {"TfrmDSSelect", "TfrmDateSelect"}) {
            const QList<UserDoor::Prompt> dialogs = forms(form);
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs[0].detail, QString::fromUtf8(c.shown));
        }
    }
}

TEST_F(FormularPrint, FormAAlwaysPrintsTheDescriptionOnly)
{
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        // Whatever the boxes say, Form A sets PrintBemerkung and clears PrintText; the category
        // "Fest" gives its three events in date order, Osterfeier included because the range runs
        // to 01.04.
        UserDoor::queueAnswer(QVariantMap{{"cbText", ticked}, {"cbBemerkung", ticked}, {"cbKategorie", "Fest"}});
        PrintZeitbuchFormular(QStringLiteral("FR3_Zeitbuch"));
        EXPECT_TRUE(PrintBemerkung);
        EXPECT_FALSE(PrintText);
        EXPECT_EQ(previewColumn("Ereignis"), QStringList({"Konzert", "Lesung", "Osterfeier"}));
    }
}

TEST_F(FormularPrint, TitleIsTheBookOrZeitbuch)
{
    // With no answer queued, the dialog counts as cancelled.
    PrintZeitbuchKategorien(); // cancelled: nothing set
    EXPECT_EQ(PrintTitel, QString());
    for (const char* book : {"", "Chronik der Musterschule"}) {
        QXZeitbuchObj->Bezeichnung = QString::fromUtf8(book);
        UserDoor::queueAnswer(true);
        PrintZeitbuchKategorien();
        // An empty book name falls back to "Zeitbuch".
        EXPECT_EQ(PrintTitel, *book ? QString::fromUtf8(book) : QStringLiteral("Zeitbuch"));
    }
}

// The grouped lists keep the groups in ascending order; newest first turns the time order only.
TEST_F(FormularPrint, GroupedListsAndTheirPrintTextFlags)
{
    // The flags are preset so the test can see which list changes them.
    PrintText = true;
    PrintBemerkung = false;
    UserDoor::queueAnswer(QVariantMap{{"cbSortNewFirst", true}});
    PrintZeitbuchKategorien();
    EXPECT_EQ(forms("TfrmDateSelect").last().text, QStringLiteral("Zeitbuch nach Kategorien"));
    EXPECT_EQ(forms("TfrmPreviewFR").last().text, QStringLiteral("FR3_Zeitbuch_Kategorien"));
    // The categories come in ascending order, Ausflug, Fest, Sport, Treffen, and newest first
    // reverses only the order inside Fest: Osterfeier, Lesung, Konzert.
    EXPECT_EQ(previewColumn("Ereignis"),
              QStringList({"Nachtwanderung", "Osterfeier", "Lesung", "Konzert", "Sportfest", "Elternabend"}));
    // After the category list the flags still hold their preset values.
    EXPECT_TRUE(PrintText);
    EXPECT_FALSE(PrintBemerkung);

    UserDoor::queueAnswer(true);
    PrintZeitbuchOrte();
    EXPECT_EQ(forms("TfrmDateSelect").last().text, QStringLiteral("Zeitbuch nach Orten"));
    // The empty place sorts first, then Aula (Elternabend, Konzert, Osterfeier, oldest first),
    // Bücherei and Turnhalle.
    EXPECT_EQ(previewColumn("Ereignis"),
              QStringList({"Nachtwanderung", "Elternabend", "Konzert", "Osterfeier", "Lesung", "Sportfest"}));
    // The place list sets the flags the other way round.
    EXPECT_FALSE(PrintText);
    EXPECT_TRUE(PrintBemerkung);
}

TEST_F(FormularPrint, TerminplanHeadingAndSubtitle)
{
    struct Case {
        const char* what;
        QVariantMap selection;
        QVariant heading;
        const char* titel;
        const char* titel2;
    };
    // An empty or cancelled heading falls back to "Terminplan". The subtitle is the range without
    // leading zeros unless a category or a place is chosen, and a place wins over a category.
    const QList<Case> cases = {
        {"range", {{"pmnuDatum", "Monat"}}, QStringLiteral("Termine im März"), "Termine im März",
         "1.3.2024 - 31.3.2024"},
        {"empty heading", {{"pmnuDatum", "Monat"}}, QStringLiteral(""), "Terminplan", "1.3.2024 - 31.3.2024"},
        {"cancelled heading", {{"pmnuDatum", "Monat"}}, QVariant(), "Terminplan", "1.3.2024 - 31.3.2024"},
        {"category", {{"cbKategorie", "Fest"}}, QStringLiteral("Feste"), "Feste", "Fest"},
        {"category and place", {{"cbKategorie", "Fest"}, {"cbOrt", "Aula"}}, QStringLiteral("x"), "x", "Aula"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDoor::clear();
        UserDoor::queueAnswer(c.selection);
        UserDoor::queueAnswer(c.heading);
        PrintTerminplan(QStringLiteral("FR3_Terminplan"));
        // The second prompt is the heading input that follows the selection dialog.
        const UserDoor::Prompt input = UserDoor::shown().value(1);
        EXPECT_EQ(input.title, QStringLiteral("Terminplan drucken"));
        EXPECT_EQ(input.text, QStringLiteral("beliebigen Text als Überschrift"));
        EXPECT_EQ(PrintTitel, QString::fromUtf8(c.titel));
        EXPECT_EQ(PrintTitel2, QString::fromUtf8(c.titel2));
        EXPECT_EQ(forms("TfrmPreviewFR").size(), 1);
    }
}

TEST_F(FormularPrint, TerminplanPrintsTheChosenEventText)
{
    // Unlike Form A, Terminplan keeps the text and remark choices as ticked.
    UserDoor::queueAnswer(QVariantMap{{"cbText", false}, {"cbBemerkung", true}});
    UserDoor::queueAnswer(QStringLiteral("Plan"));
    PrintTerminplan(QStringLiteral("FR3_Terminplan_B"));
    EXPECT_FALSE(PrintText);
    EXPECT_TRUE(PrintBemerkung);
}

TEST_F(FormularPrint, NothingFoundAndDataErrorShowNoPreview)
{
    struct Case {
        const char* what;
        QVariantMap selection;
        bool closeDatabase;
        const char* message;
    };
    const QList<Case> cases = {
        {"category that no event has", {{"cbKategorie", "Gibt es nicht"}}, false,
         "Keine passenden Einträge gefunden"},
        {"start after end", {{"Anfangsdatum", QDate(2024, 3, 31)}, {"Enddatum", QDate(2024, 3, 1)}}, false,
         "Keine passenden Einträge gefunden"},
        {"table not readable", {}, true, "Datenfehler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDoor::clear();
        // The titles are preset to show that a failed print leaves them unchanged.
        PrintTitel = QStringLiteral("vorher");
        PrintTitel2 = QStringLiteral("vorher 2");
        // With a list period set, the dialog opens without reading the table, so a closed database
        // fails only when the print data is read.
        QXZeitbuchObj->FLStartDatum = day(2024, 3, 1);
        QXZeitbuchObj->FLEndDatum = day(2024, 3, 31);
        if (c.closeDatabase)
            dmData->DBClose();
        // Even the empty selection is queued, so the dialog is accepted in every case.
        UserDoor::queueAnswer(c.selection);
        PrintTerminplan(QStringLiteral("FR3_Terminplan"));
        EXPECT_EQ(prompts().last(), QStringLiteral("information: ") + QString::fromUtf8(c.message));
        EXPECT_TRUE(forms("TfrmPreviewFR").isEmpty());
        EXPECT_FALSE(dmData->QYPrint.isActive()); // nothing read keeps the tables locked
        EXPECT_EQ(PrintTitel, QStringLiteral("vorher"));
        EXPECT_EQ(PrintTitel2, QStringLiteral("vorher 2"));
    }
}

// Without a list period the dialog needs the table's first and last date.
TEST_F(FormularPrint, UnreadableTableBeforeTheDialogTellsDataError)
{
    // No list period is set here, so both dialogs need the table and fail before opening; each
    // call shows one "Datenfehler".
    dmData->DBClose();
    PrintZeitbuchOrte();
    PrintZeitbuchFormular(QStringLiteral("FR3_Zeitbuch"));
    EXPECT_EQ(prompts(), QStringList({"information: Datenfehler", "information: Datenfehler"}));
}

TEST_F(FormularPrint, CancelledSelectionPrintsNothing)
{
    // Nothing is queued, so each of the three selection dialogs is cancelled; the three prompts
    // are those dialogs and nothing follows them.
    PrintZeitbuchFormular(QStringLiteral("FR3_Zeitbuch"));
    PrintTerminplan(QStringLiteral("FR3_Terminplan"));
    PrintZeitbuchOrte();
    EXPECT_EQ(UserDoor::shown().size(), 3);
    EXPECT_TRUE(forms("TfrmPreviewFR").isEmpty());
    EXPECT_FALSE(dmData->QYPrint.isActive());
}

TEST(TerminplanTitel2, PlaceBeforeCategoryBeforeRange)
{
    const TDateTime from = DateTimeValue::fromDate(QDate(2024, 8, 1));
    const TDateTime to = DateTimeValue::fromDate(QDate(2025, 1, 31));
    // A plain range is formatted without leading zeros; a category replaces it, and a place
    // replaces both.
    EXPECT_EQ(TerminplanTitel2({.ADatum = from, .EDatum = to}), QStringLiteral("1.8.2024 - 31.1.2025"));
    EXPECT_EQ(TerminplanTitel2({.ADatum = from, .EDatum = to, .Kategorie = "Sport"}), QStringLiteral("Sport"));
    EXPECT_EQ(TerminplanTitel2({.ADatum = from, .EDatum = to, .Ort = "Aula"}), QStringLiteral("Aula"));
    EXPECT_EQ(TerminplanTitel2({.ADatum = from, .EDatum = to, .Kategorie = "Sport", .Ort = "Aula"}),
              QStringLiteral("Aula"));
}

} // namespace
