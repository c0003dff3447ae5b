/*
 * Tests the main window through the MainWindowFixture. Each test builds sample databases and
 * settings, creates the window, then checks the title, status panels, ribbon buttons, actions and
 * the prompts that UserDoor records. Tests queue answers on UserDoor before triggering the action
 * that asks, so a dialog reads them in the order they were queued. Looping tests reset the window,
 * and close the database where one stays open, at the end of each pass so the next createWindow
 * starts from scratch. The free helpers flatten a ribbon page or the status bar into a string
 * list, so a whole state compares in one expectation.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTableView>

#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "MainWindowFixture.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/UserKey.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/RibbonBar.h"
#include "platform/widgets/RibbonButton.h"
#include "platform/widgets/StatusPanels.h"
#include "support/TempDir.h"
#include "ui/TfrmMain.h"

namespace {

using MainCommands::Id;

// Full text of the message shown when the program password is refused at the second ask; it is
// matched against promptTexts as a whole, so any change to the wording breaks the password test.
const char* const Refusal =
    "Sie haben ein ungültiges Kennwort eingegeben\nund dürfen das Programm nicht verwenden.";

// Captions of the buttons a page shows, group by group.
QStringList shownButtons(const RibbonPage* page)
{
    // Hidden groups and hidden buttons are skipped, but a disabled button keeps its place and gets
    // " (aus)" appended, e.g. a disabled open button would read "Zeitbuch/Öffnen (aus)".
    QStringList captions;
    for (const RibbonGroup* group : page->groups()) {
        if (group->isHidden())
            continue;
        for (const RibbonButton* button : group->buttons()) {
            if (!button->isHidden())
                captions.append(group->title() + "/" + button->text() +
                                (button->isEnabled() ? "" : " (aus)"));
        }
    }
    return captions;
}

// Writes raw bytes, and is used to plant non-database content where the program expects a table or
// a folder; a failed open ends only this helper through ASSERT_TRUE, and the calling test carries
// on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Reads every panel in index order; the tests rely on panel 0 holding date and week, 1 the entry
// count, 2 the filter marker and 3 the note text.
QStringList panels(const TfrmMain& w)
{
    QStringList texts;
    for (int i = 0; i < w.StatusBar->panelCount(); ++i)
        texts.append(w.StatusBar->panelText(i));
    return texts;
}

// Empty subclass so the tests below are grouped under the MainWindow name while sharing the
// fixture's setup.
class MainWindow : public MainWindowFixture {};

TEST_F(MainWindow, WithoutDatabaseOnlyOpenAndHelpAreOffered)
{
    struct Case {
        const char* name;
        const char* settingsName;
    };
    // An empty settings name and a name whose folder does not exist must both end in the same
    // no-database state.
    const Case cases[] = {{"no name in the settings", ""}, {"folder missing", "Weg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt recorder outlives the window, so it is cleared on each pass before the window
        // is built.
        UserDoor::clear();
        setSettingsDatabase(QString::fromUtf8(c.settingsName));
        TfrmMain& w = createWindow();

        // A missing database is not reported as an error; no prompt at all is expected.
        EXPECT_TRUE(UserDoor::shown().isEmpty()) << promptTexts().join('|').toStdString();
        EXPECT_FALSE(QXDBStatusObj->DBOpen);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch [Zeitbuch auswählen]"));
        // Only the date panel has text; the count, filter and note panels stay empty without a
        // database.
        EXPECT_EQ(panels(w), QStringList({" 5.3.2024   KW  10", "", "", ""}));
        EXPECT_EQ(shownButtons(w.pgStart), QStringList({"Zeitbuch/Öffnen"}));
        EXPECT_TRUE(shownButtons(w.pgZusatz).isEmpty());
        EXPECT_EQ(shownButtons(w.pgHilfe),
                  QStringList({"Installation/Updates", "Installation/Desktopsymbol",
                               "Hilfen zum Programm/JWD Hilfe", "Hilfen zum Programm/Info"}));
        EXPECT_TRUE(w.dbgDaten->isHidden());
        EXPECT_TRUE(w.pnKalender->isHidden());
        EXPECT_TRUE(w.mnuMainMenuItems0->isEnabled());
        EXPECT_TRUE(w.mnuMainMenuItems2->isEnabled());
        EXPECT_TRUE(w.acHelp->isEnabled());
        EXPECT_EQ(w.lbProgName->text(), QStringLiteral("JWD Zeitbuch"));
        // Destroys this pass's window so the next createWindow builds a fresh one from the next
        // settings value.
        window.reset();
    }
}

TEST_F(MainWindow, OpensTheDatabaseOfTheSettings)
{
    // Three events, so the count panel reads " 3 Einträge" and the grid model has three rows.
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung", "Sportfest", "Elternabend"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    TfrmMain& w = createWindow();

    EXPECT_TRUE(UserDoor::shown().isEmpty()) << promptTexts().join('|').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch - [Musterschule]"));
    EXPECT_EQ(panels(w), QStringList({" 5.3.2024   KW  10", " 3 Einträge", "", "Hinweis"}));
    // Panel 2 is highlighted only while a filter is set; without one it stays plain.
    EXPECT_FALSE(w.StatusBar->isPanelHighlighted(2));
    EXPECT_EQ(shownButtons(w.pgStart),
              QStringList({"Zeitbuch/Öffnen", "Zeitbuch/Einstellungen", "Ereignisse/Daten",
                           "Ereignisse/Filter", "Drucken/Drucken"}));
    EXPECT_EQ(shownButtons(w.pgZusatz),
              QStringList({"Übersichten/Feiertage", "Datenaustausch/Export",
                           "Datenaustausch/Import", "Datenaustausch/Homepage"}));
    EXPECT_FALSE(w.dbgDaten->isHidden());
    EXPECT_FALSE(w.pnKalender->isHidden());
    EXPECT_EQ(w.dbgDaten->model()->rowCount(), 3);
    EXPECT_TRUE(w.mnuMainMenuItems1->isEnabled());
    // The remote-support menu item stays hidden even with a database open.
    EXPECT_FALSE(w.pmnuFernwartung->isVisible());
    EXPECT_EQ(w.lbDBBezeichnung->text(), QString());
}

TEST_F(MainWindow, ActionsCarryCaptionsHintsAndKeys)
{
    TfrmMain& w = createWindow();
    struct Case {
        Id id;
        const char* caption;
        const char* hintPart; // nullptr: no hint
    };
    // Covers menu, ribbon and help actions; a null hintPart means only the caption is checked.
    const Case cases[] = {
        {Id::MenuOpen, "Zeitbuch öffnen...", nullptr},
        {Id::MenuBackup, "Datensicherung", nullptr},
        {Id::MenuExit, "Beenden", nullptr},
        {Id::Open, "Öffnen", "Zeitbuch zum Bearbeiten auswählen oder neue Zeitbuch anlegen"},
        {Id::Options, "Einstellungen", "Programm- und Zeitbucheinstellungen"},
        {Id::Daten, "Daten", "Daten der Ereignisse eingeben, ansehen oder ändern"},
        {Id::Filter, "Filter", "<b>Datenfilter</b>"},
        {Id::Print, "Drucken", "Listen und Formulare drucken"},
        {Id::Holidays, "Feiertage", nullptr},
        {Id::Export, "Export", "Ausgewählte Zeitbuchdaten werden in eine Datendatei gespeichert."},
        {Id::Import, "Import", "eingelesen.<br><br>Datenübernahme von Daten"},
        {Id::Homepage, "Homepage", "Kalender für die Homepage erzeugen"},
        {Id::HomepageClipboard, "Kalender für Homepage in Zwischenablage kopieren", nullptr},
        {Id::HomepageFTP, "Kalender per FTP zur Homepage übertragen", nullptr},
        {Id::Updates, "Updates", "Softwareupdates im Internet suchen und automatisch installieren"},
        {Id::DesktopIcon, "Desktopsymbol", "<b>Desktopsymbol anlegen</b>"},
        {Id::Help, "JWD Hilfe", "Brelom Software Hilfen"},
        {Id::HelpInternet, "Brelom Software Internetseite...", nullptr},
        {Id::HelpSite, "Brelom Software Hilfe-Seite...", nullptr},
        {Id::RemoteSupport, "Hilfe per Fernwartung...", nullptr},
        {Id::HelpManual, "JWD Zeitbuch Anleitung herunterladen...", nullptr},
        {Id::Info, "Info", "Programminfo und Versionsnummer anzeigen"},
        {Id::ImportData, "Datenimport", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const QAction* action = w.action(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        if (c.hintPart) {
            // Tooltips carry HTML markup, so only a fragment is required to occur, not the whole
            // text.
            EXPECT_TRUE(action->toolTip().contains(QString::fromUtf8(c.hintPart)))
                << action->toolTip().toStdString();
        }
    }
    // Search is bound to F7 but disabled in this state.
    EXPECT_EQ(w.acSearch->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_FALSE(w.acSearch->isEnabled());
    EXPECT_EQ(w.mnuMainMenu->title(), QStringLiteral("Datei"));
    QStringList menu;
    // Separators are written as "-" so the menu's layout compares as one list.
    for (const QAction* item : w.pmnuJWDHilfe->actions())
        menu.append(item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(menu,
              QStringList({"Brelom Software Internetseite...", "Brelom Software Hilfe-Seite...",
                           "Hilfe per Fernwartung...", "-", "JWD Zeitbuch Anleitung herunterladen..."}));
}

TEST_F(MainWindow, FilterShowsInPanelAndButtonAndPanelClickRemovesIt)
{
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung", "Sportfest", "Elternabend"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    TfrmMain& w = createWindow();
    // buttonFor maps the action to the ribbon widget whose palette and font show the filter state.
    const RibbonButton* filterButton = w.AdvToolBarPager->buttonFor(w.btFilter);
    ASSERT_NE(filterButton, nullptr);

    // The filter keeps one of the three events, so the count panel follows at once with " 1
    // Einträge", while the filter panel waits for UpdateStatus.
    dmData->setDBFilter(QStringLiteral("Ereignis='Sportfest'"));
    EXPECT_EQ(w.StatusBar->panelText(1), QStringLiteral(" 1 Einträge")); // the count follows the list
    EXPECT_EQ(w.StatusBar->panelText(2), QString());                   // the rest at the next refresh
    w.UpdateStatus();
    EXPECT_EQ(panels(w), QStringList({" 5.3.2024   KW  10", " 1 Einträge", "Filter EIN", "Hinweis"}));
    EXPECT_TRUE(w.StatusBar->isPanelHighlighted(2));
    EXPECT_EQ(filterButton->palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_TRUE(filterButton->font().bold());

    // A click on the count panel leaves the filter alone; only a click on panel 2 clears it.
    w.StatusBarPanelClick(1);
    EXPECT_EQ(dmData->DBFilter(), QStringLiteral("Ereignis='Sportfest'"));
    w.StatusBarPanelClick(2);
    EXPECT_EQ(dmData->DBFilter(), QString());
    // Clearing refreshes every panel: the count returns to three and the filter marker, highlight,
    // red colour and bold font are all reset.
    EXPECT_EQ(panels(w), QStringList({" 5.3.2024   KW  10", " 3 Einträge", "", "Hinweis"}));
    EXPECT_FALSE(w.StatusBar->isPanelHighlighted(2));
    EXPECT_EQ(filterButton->palette().color(QPalette::ButtonText), QColor(Qt::black));
    EXPECT_FALSE(filterButton->font().bold());
}

// "Drucken" opens the print dialog; the chosen report asks for its selection and shows the
// preview over the print query; a cancelled dialog prints nothing.
TEST_F(MainWindow, PrintCommandRunsTheChosenReport)
{
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung", "Sportfest", "Elternabend"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    TfrmMain& w = createWindow();
    ASSERT_TRUE(w.btPrint->isEnabled());

    // Collects the kind of every recorded prompt; dialogs are recorded as "form:" plus their form
    // name.
    const auto kinds = [] {
        QStringList result;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            result.append(prompt.kind);
        return result;
    };
    UserDoor::clear();
    // Overwrites the date panel so the next check proves that the panels are refreshed even after
    // the print dialog is cancelled.
    w.StatusBar->setPanelText(0, QStringLiteral("alt"));
    // No answer is queued, so the print dialog closes without a choice and no report runs.
    w.btPrint->trigger();
    EXPECT_EQ(kinds(), QStringList({"form:TDBPrintFRM"}));
    EXPECT_EQ(panels(w).value(0), QStringLiteral(" 5.3.2024   KW  10")); // refreshed after a cancel too

    UserDoor::clear();
    // First answer picks the report in the print dialog, the second confirms the selection dialog,
    // which leads on to the preview.
    UserDoor::queueAnswer(QStringLiteral("Zeitbuch - Form A"));
    UserDoor::queueAnswer(true);
    w.btPrint->trigger();
    EXPECT_EQ(kinds(), QStringList({"form:TDBPrintFRM", "form:TfrmDSSelect", "form:TfrmPreviewFR"}));
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("FR3_Zeitbuch"));
    // Three line breaks, so the preview's detail holds four lines.
    EXPECT_EQ(UserDoor::lastShown().detail.count('\n'), 3);
    EXPECT_EQ(panels(w).value(1), QStringLiteral(" 3 Einträge"));
}

// The predecessor import is reached through its action alone, which no tool bar or menu shows;
// it opens the import dialog while a database is open and does nothing without one.
TEST_F(MainWindow, DatenimportActionOpensThePredecessorImportOnAnOpenDatabase)
{
    // Without a database, triggering the import shows nothing.
    createWindow().acImportData->trigger();
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    window.reset();

    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    TfrmMain& w = createWindow();
    // No widget or menu holds this action, so it can be reached only through a direct trigger.
    EXPECT_TRUE(w.acImportData->associatedObjects().isEmpty());
    UserDoor::clear();
    UserDoor::queueAnswer(true);
    w.acImportData->trigger();
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmImportData"));
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Datenimport aus SchulZEITBUCH 2x"));
}

TEST_F(MainWindow, ReadOnlyNoteStandsOnceUntilAWritableDatabaseOpens)
{
    makeDatabase(QStringLiteral("Archiv"), {"Altes Fest"});
    makeDatabase(QStringLiteral("Aktuell"), {"Neues Fest", "Sportfest"});
    setSettingsDatabase(QStringLiteral("Archiv"));
    // Read-only is set on the table before the window opens the database, so the open takes it up.
    dmData->tbDaten.setReadOnly(true);
    TfrmMain& w = createWindow();
    ASSERT_TRUE(QXProgObj->ReadOnly);
    // Called twice on purpose: the read-only note must appear only once in panel 3, not be
    // appended on each refresh.
    w.UpdateStatus();
    w.UpdateStatus();
    EXPECT_EQ(w.StatusBar->panelText(3), QStringLiteral("Hinweis    Schreibschutz EIN"));
    // Read-only changes no command.
    for (Id id : {Id::Open, Id::MenuOpen, Id::Options, Id::Daten, Id::Import, Id::Info})
        EXPECT_EQ(w.action(id)->isEnabled(), MainCommands::StateOf(id, true).enabled);
    EXPECT_TRUE(w.action(Id::Open)->isEnabled());

    // Read-only is cleared only after closing, because the wish takes effect at the next open.
    dmData->DBClose(); // the read-only wish applies at the next open
    dmData->tbDaten.setReadOnly(false);
    UserDoor::clear();
    // The answer names the database picked in the open dialog.
    UserDoor::queueAnswer(QStringLiteral("Aktuell"));
    w.btOpen->trigger();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch - [Aktuell]"));
    // The new database is writable, so the note panel falls back to plain "Hinweis" and the count
    // shows its two events.
    EXPECT_EQ(panels(w), QStringList({" 5.3.2024   KW  10", " 2 Einträge", "", "Hinweis"}));
}

TEST_F(MainWindow, FailedConnectReportsError200AndOpensWithoutDatabase)
{
    makeDatabase(QStringLiteral("Netz"), {"Fest"});
    setSettingsDatabase(QStringLiteral("Netz"));
    // The hook throws right after connecting, which makes the open fail past the file check.
    dmData->DataBase.afterConnect = [](Database&) {
        throw EngineError(EngineError::General, QStringLiteral("Netzwerkpfad nicht erreichbar"));
    };
    TfrmMain& w = createWindow();

    // Exactly one task error, carrying error number 200, is shown for the failed connect.
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskError);
    EXPECT_EQ(UserDoor::lastShown().text,
              QStringLiteral("Datenbank konnte nicht geöffnet werden (Fehler 200)"));
    // A failed connect clears the stored file name, unlike a damaged table, which keeps it.
    EXPECT_EQ(QXProgObj->AFileName(), QString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch [Zeitbuch auswählen]"));
    EXPECT_TRUE(w.dbgDaten->isHidden());
}

TEST_F(MainWindow, DamagedTableOpensWithoutDatabaseAndKeepsTheName)
{
    ASSERT_TRUE(QDir().mkpath(dataDir() + "Kaputt"));
    // Content that is not SQLite makes the table unusable while the folder exists.
    writeFile(dataDir() + "Kaputt/zeitbuch.dat", "kein SQLite");
    setSettingsDatabase(QStringLiteral("Kaputt"));
    TfrmMain& w = createWindow();

    // The name stays remembered even though the window shows the no-database state.
    EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Kaputt"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch [Zeitbuch auswählen]"));
    EXPECT_TRUE(w.dbgDaten->isHidden());
}

TEST_F(MainWindow, CloseSavesThePendingEditTheSettingsAndThePlacement)
{
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    {
        TfrmMain& w = createWindow();
        w.resize(700, 500);
        // The edit is left pending, without a post, so the close has to save it.
        dmData->tbDaten.edit();
        dmData->tbDaten.fieldByName(QStringLiteral("Ereignis"))
            .setAsString(QStringLiteral("Einschulung der Klassen 1"));
        // Queued for the backup offer in case one appears on exit.
        UserDoor::queueAnswer(QStringLiteral("ohne Sicherung weiter"));
        w.mnuMainMenuItems2->trigger();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(QXDBStatusObj->DBOpen);
        EXPECT_FALSE(dmData->tbDaten.isActive());
        window.reset();
    }
    EXPECT_EQ(settingsValue(QStringLiteral("Datei/Datenbank")), QStringLiteral("Musterschule"));
    EXPECT_EQ(settingsValue(QStringLiteral("Programm/DatumLS")), QStringLiteral("05.03.2024"));
    // The window placement is stored under the user key's "Ansicht" section as the value
    // "frmMain".
    EXPECT_FALSE(UserKey::open(QXProgObj->RegKeyUser + "/Ansicht")->value("frmMain").toByteArray().isEmpty());

    // A new window must restore the size and show the edit that was posted on close.
    TfrmMain& again = createWindow();
    EXPECT_EQ(again.size(), QSize(700, 500));
    EXPECT_EQ(dmData->tbDaten.fieldByName(QStringLiteral("Ereignis")).asString(),
              QStringLiteral("Einschulung der Klassen 1"));
}

// As on SIGINT/SIGTERM: no question and no backup offer, the pending edit is dropped, the
// settings and the placement are written.
TEST_F(MainWindow, EndingWithoutQuestionsDropsThePendingEditAndWritesTheSettings)
{
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    {
        TfrmMain& w = createWindow();
        // The backup reminder is turned on so that skipping its offer is actually tested.
        QXProgObj->AutoBackup = true;
        w.resize(700, 500);
        dmData->tbDaten.edit();
        dmData->tbDaten.fieldByName(QStringLiteral("Ereignis")).setAsString(QStringLiteral("Einschulung der Klassen 1"));
        UserDoor::clear();
        w.EndWithoutQuestions();
        EXPECT_EQ(promptTexts(), QStringList());
        EXPECT_FALSE(QXDBStatusObj->DBOpen);
        EXPECT_FALSE(dmData->tbDaten.isActive());
        // After ending, a normal close succeeds and still asks nothing.
        EXPECT_TRUE(w.close()) << "a later close asks nothing either";
        EXPECT_EQ(promptTexts(), QStringList());
        window.reset();
    }
    EXPECT_EQ(settingsValue(QStringLiteral("Datei/Datenbank")), QStringLiteral("Musterschule"));
    EXPECT_EQ(settingsValue(QStringLiteral("Programm/DatumLS")), QStringLiteral("05.03.2024"));

    TfrmMain& again = createWindow();
    EXPECT_EQ(again.size(), QSize(700, 500));
    // The pending edit was dropped, so the original event text is still there.
    EXPECT_EQ(dmData->tbDaten.fieldByName(QStringLiteral("Ereignis")).asString(), QStringLiteral("Einschulung"));
}

TEST_F(MainWindow, ClosingOffersTheBackupWhenTheReminderIsOn)
{
    struct Case {
        const char* name;
        bool autoBackup;
        const char* answer; // nullptr: the dialog's close box
        bool offered;
        bool closes;
        bool archived;
    };
    // Each case gives the reminder setting, the answer to the backup dialog, and whether the offer
    // appears, the window closes and an archive is written.
    const Case cases[] = {
        {"reminder off", false, nullptr, false, true, false},
        {"Sichern", true, "Sichern", true, true, true},
        {"ohne Sicherung weiter", true, "ohne Sicherung weiter", true, true, false},
        {"close box", true, nullptr, true, false, false},
    };
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung"});
    // Archive path that a backup writes under the fixture's clock, checked by name to tell whether
    // "Sichern" ran.
    const QString archive = dataDir() + QStringLiteral("Backup/ZEITBUCH_Musterschule_20240305_1000.zip");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSettingsDatabase(QStringLiteral("Musterschule"));
        // Removed so that its existence reflects only this pass.
        QFile::remove(archive);
        TfrmMain& w = createWindow();
        QXProgObj->AutoBackup = c.autoBackup;
        UserDoor::clear();
        if (c.answer)
            UserDoor::queueAnswer(QString::fromUtf8(c.answer));

        EXPECT_EQ(w.close(), c.closes);
        // value(0) yields an empty prompt when nothing was shown, so "not offered" compares as
        // false without going out of range.
        EXPECT_EQ(UserDoor::shown().value(0).kind == QStringLiteral("form:TfrmQXDirBackupZIP"), c.offered)
            << promptTexts().join('|').toStdString();
        // Dismissing the dialog with the close box cancels the close, so the database stays open.
        EXPECT_EQ(QXDBStatusObj->DBOpen, !c.closes);
        EXPECT_EQ(QFile::exists(archive), c.archived);
        if (c.archived) {
            EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Datensicherung durchgeführt"));
        }
        window.reset();
        // A refused close leaves the database open, so it is closed here before the next case.
        dmData->DBClose();
    }
}

TEST_F(MainWindow, ProgramPasswordIsAskedAgainAndARefusalOpensNothing)
{
    struct Case {
        const char* name;
        bool refusedAtStart;
        const char* answer;
        bool refused;
    };
    // The third case shows that a refusal at start stays in force even when the second ask is
    // answered correctly.
    const Case cases[] = {
        {"both asks answered", false, "Geheim", false},
        {"refused at the second ask", false, "falsch", true},
        {"refused at start, right at the second ask", true, "Geheim", true},
    };
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung"});
    // A program password in the program's settings file makes the window ask for it.
    temp.write("prog/jwd-zeitbuch.qxl", "[Kennwort]\nPWProg=Geheim\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSettingsDatabase(QStringLiteral("Musterschule"));
        UserDoor::clear();
        UserDoor::queueAnswer(QString::fromUtf8(c.answer));
        // The argument tells the window that the password was already refused at start.
        TfrmMain& w = createWindow(c.refusedAtStart);

        EXPECT_EQ(UserDoor::shown().value(0).text, QStringLiteral("Programmkennwort"));
        EXPECT_EQ(w.ProgramRefused(), c.refused);
        EXPECT_EQ(QXDBStatusObj->DBOpen, !c.refused);
        // The refusal text is shown only when the second ask fails; a refusal at start does not
        // show it here.
        EXPECT_EQ(promptTexts().contains(QString::fromUtf8(Refusal)), c.refused && !c.refusedAtStart);
        if (c.refused) {
            // Refused at start: only the password ask appears; refused at the second ask: the ask
            // plus the refusal message.
            EXPECT_EQ(UserDoor::shown().size(), c.refusedAtStart ? 1 : 2)
                << promptTexts().join('|').toStdString();
            EXPECT_FALSE(dmData->tbDaten.isActive());
        }
        window.reset();
        dmData->DBClose();
    }
}

TEST_F(MainWindow, HelpCommands)
{
    TfrmMain& w = createWindow();
    // This ribbon button shows the program info prompt.
    w.AdvToolBarButton7->trigger();
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::ProgramInfo);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("JWD Zeitbuch"));

    // The help action switches the ribbon to page 2 and shows the info prompt.
    w.acHelp->trigger();
    EXPECT_EQ(w.AdvToolBarPager->currentPage(), 2);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Info"));

    w.pmnuJWDInternetseite->trigger();
    w.pmnuJWDHilfeSeite->trigger();
    w.pmnuDownloadAnleitung->trigger();
    // Without a sender the handler cannot tell which item was clicked and opens nothing, so only
    // three launches are counted.
    w.pmnuJWDInternetseiteClick(); // no sender: nothing
    const QStringList opened = launches.opened();
    ASSERT_EQ(opened.size(), 3);
    // The three items open three different addresses, all under the maker's home page.
    EXPECT_EQ(QSet<QString>(opened.begin(), opened.end()).size(), 3);
    for (const QString& url : opened)
        EXPECT_TRUE(url.startsWith(QString::fromLatin1(MakerHomePage))) << url.toStdString();

    // The remote-support item never shows, but its command opens the dialog.
    EXPECT_FALSE(w.pmnuFernwartung->isVisible());
    // Triggering it directly still opens the remote-support dialog.
    w.pmnuFernwartung->trigger();
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmHilfeFernwartung"));
}

TEST_F(MainWindow, OpenDoesNothingWhenTheDataFolderIsUnusable)
{
    TfrmMain& w = createWindow();
    // A file where the data folder should be.
    QDir(dataDir()).removeRecursively();
    // chopped(1) drops the trailing separator, so a file takes the data folder's exact path.
    writeFile(dataDir().chopped(1), "keine Ablage");
    UserDoor::clear();
    w.btOpen->trigger();
    // An unusable data folder makes the open command do nothing, without showing any prompt.
    EXPECT_TRUE(UserDoor::shown().isEmpty()) << promptTexts().join('|').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("JWD Zeitbuch [Zeitbuch auswählen]"));
}

} // namespace

TEST(MainWindowFirstStart, GoesToTheSelectionOnlyWhenNoDatabaseExistsYet)
{
    TempDir data;
    // A folder named "_Backup" alone does not count as an existing database.
    QDir(data.path()).mkpath(QStringLiteral("_Backup"));
    // No name in the settings and no database folder: this is a first start.
    EXPECT_TRUE(TfrmMain::IsFirstStart(QString(), data.path(), false));
    EXPECT_FALSE(TfrmMain::IsFirstStart(QStringLiteral("Schule"), data.path(), false));
    // A set third argument also makes the answer false.
    EXPECT_FALSE(TfrmMain::IsFirstStart(QString(), data.path(), true));
    QDir(data.path()).mkpath(QStringLiteral("Grundschule"));
    // Once a real database folder exists, an empty settings name is no longer a first start.
    EXPECT_FALSE(TfrmMain::IsFirstStart(QString(), data.path(), false));
}

TEST_F(MainWindow, DatensicherungShowsTheBackupDialogWithTheDatabaseClosedAndOpensItAgain)
{
    makeDatabase(QStringLiteral("Musterschule"), {"Einschulung"});
    setSettingsDatabase(QStringLiteral("Musterschule"));
    TfrmMain& w = createWindow();
    ASSERT_TRUE(QXDBStatusObj->DBOpen);
    // Both a "Schließen" answer and an empty one must leave the database reopened afterwards.
    for (const char* answer : {"Schließen", ""}) {
        SCOPED_TRACE(answer);
        UserDoor::clear();
        UserDoor::queueAnswer(QString::fromUtf8(answer));
        w.mnuMainMenuItems1->trigger();
        const UserDoor::Prompt form = UserDoor::shown().value(0);
        // The backup dialog opens on its "Sichern" page; the detail lists the five pages in order.
        EXPECT_EQ(form.kind, QStringLiteral("form:TfrmQXDBBackup"));
        EXPECT_EQ(form.text, QStringLiteral("Sichern"));
        EXPECT_EQ(form.detail, QStringLiteral("Sichern\nWiederherstellen\nReparieren\nKennwort\nSpeichern"));
        // The database is closed for the dialog and opened again afterwards, with the same file
        // and the grid visible.
        EXPECT_TRUE(QXDBStatusObj->DBOpen);
        EXPECT_TRUE(dmData->Session.isActive());
        EXPECT_EQ(QXProgObj->AFileName(), QStringLiteral("Musterschule"));
        EXPECT_FALSE(w.dbgDaten->isHidden());
    }
}
