/*
 * Tests the export dialog TfrmExport and the main window's export and import toolbar commands. The
 * fixture builds a "Schule" database with three events, makes it the settings database and creates
 * a docs folder. Each test queues answers through UserDoor, triggers a dialog or command, and then
 * checks the dialog's fields, the files on disk and the kinds of prompts UserDoor recorded.
 * createWindow runs first in every test, before any dialog is built.
 */
#include "MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableView>

#include "database/TQXZeitbuch.h"
#include "database/TdmData.h"
#include "platform/system/Clock.h"
#include "ui/TfrmExport.h"
#include "ui/TfrmMain.h"

namespace {

QDate d(int y, int m, int dd)
{
    return QDate(y, m, dd);
}

class ExportDialog : public MainWindowFixture {
  protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Three events from 28 Aug 2023 to 10 Jul 2024; the last has an invalid QTime, so it has
        // no time of day. The "Alle" date preset must reproduce exactly this span.
        makeEvents(QStringLiteral("Schule"), {{"Einschulung", d(2023, 8, 28), QTime(9, 0)},
                                              {"Sportfest", d(2024, 3, 1), QTime(8, 0)},
                                              {"Zeugnisse", d(2024, 7, 10), QTime()}});
        setSettingsDatabase(QStringLiteral("Schule"));
        // The export command proposes its save file inside this folder, and the export cases write
        // their files here, so it must exist beforehand.
        QDir().mkpath(docs());
    }

    // temp.path() is expected to end with a separator, since "docs/" is appended without one.
    QString docs() const { return temp.path() + QStringLiteral("docs/"); }

    // Kinds of every prompt UserDoor recorded since the last clear, in the order they were shown;
    // the export cases compare the whole sequence.
    QStringList kinds() const
    {
        QStringList result;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            result.append(prompt.kind);
        return result;
    }
};

TEST_F(ExportDialog, StartsFromTheListFilterAndTakesOnlyListedChoices)
{
    createWindow();
    // The list's category filter is the dialog's starting value, so an answer of plain true
    // (Weiter with nothing edited) yields Kategorie "Schule".
    QXZeitbuchObj->FLKategorie = QStringLiteral("Schule");
    // A bool answer presses the button unchanged; a map sets widgets by object name first. A
    // category typed but not in the combo's list ("Schul") gives an empty Kategorie, just like
    // "<alle>".
    const struct Case {
        const char* what;
        QVariant answer;
        const char* kategorie;
    } cases[] = {
        {"the list's category", true, "Schule"},
        {"<alle>", QVariantMap{{"cbKategorie", "<alle>"}}, ""},
        {"typed, not listed", QVariantMap{{"cbKategorie", "Schul"}}, ""},
        {"typed as listed", QVariantMap{{"cbKategorie", "Schule"}, {"cbMark", true}}, "Schule"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmExport dialog;
        UserDoor::queueAnswer(c.answer);
        ASSERT_TRUE(dialog.execute());
        EXPECT_EQ(dialog.Kategorie, QString::fromUtf8(c.kategorie));
        EXPECT_EQ(dialog.Ort, QString());
        EXPECT_EQ(dialog.cbKategorie->itemText(0), QStringLiteral("<alle>"));
        // Two entries: "<alle>" followed by the one category in the database.
        EXPECT_EQ(dialog.cbKategorie->count(), 2);
        EXPECT_EQ(dialog.cbOrt->count(), 1); // no event has a place
        // The date range is the same in every case and does not depend on the answer.
        EXPECT_EQ(dialog.DatumA, DateTimeValue::fromDate(d(2024, 1, 1)));
        EXPECT_EQ(dialog.DatumE, DateTimeValue::fromDate(d(2024, 3, 5)));
        // For a bool answer, toMap() gives an empty map, so value() is invalid and toBool() is
        // false; Mark is then expected to be false.
        EXPECT_EQ(dialog.Mark, c.answer.toMap().value("cbMark").toBool());
        EXPECT_FALSE(dialog.HP);
    }
    // Nothing is queued for this dialog, so it counts as cancelled and execute() returns false.
    TfrmExport cancelled;
    EXPECT_FALSE(cancelled.execute());
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmExport"));
    EXPECT_EQ(UserDoor::lastShown().buttons, QStringList({"Weiter", "Abbrechen"}));
}

TEST_F(ExportDialog, DatePresets)
{
    createWindow();
    TfrmExport dialog;
    QStringList items;
    // Separators are shown as "-" so the menu layout can be compared as one list.
    for (const QAction* action : dialog.pmnuDatum->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, QStringList({"Heute", "Woche", "Monat", "Jahr", "-", "Quartal", "Schuljahr", "Halbjahr", "-", "Alle"}));

    // Weeks run Monday to Sunday: 6 Mar 2024 (Wednesday) and 10 Mar (Sunday) both give 4–10 Mar.
    // Monat in Feb 2024 ends on the 29th because of the leap day. Schuljahr runs 1 Aug to 31 Jul.
    // Halbjahr is Feb–Jul or Aug–Jan, so 5 Sep 2024 gives 1 Aug 2024 to 31 Jan 2025. Alle spans
    // the first to the last event.
    const struct Case {
        QDate today;
        Period preset;
        QDate from;
        QDate to;
    } cases[] = {
        {d(2024, 3, 5), Period::Heute, d(2024, 3, 5), d(2024, 3, 5)},
        {d(2024, 3, 6), Period::Woche, d(2024, 3, 4), d(2024, 3, 10)},
        {d(2024, 3, 10), Period::Woche, d(2024, 3, 4), d(2024, 3, 10)},
        {d(2024, 2, 5), Period::Monat, d(2024, 2, 1), d(2024, 2, 29)},
        {d(2024, 3, 5), Period::Jahr, d(2024, 1, 1), d(2024, 12, 31)},
        {d(2024, 3, 5), Period::Schuljahr, d(2023, 8, 1), d(2024, 7, 31)},
        {d(2024, 3, 5), Period::Halbjahr, d(2024, 2, 1), d(2024, 7, 31)},
        {d(2024, 9, 5), Period::Halbjahr, d(2024, 8, 1), d(2025, 1, 31)},
        {d(2024, 3, 5), Period::Alle, d(2023, 8, 28), d(2024, 7, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " " + std::to_string(int(c.preset)));
        // The fixed clock supplies "today" for each preset. The same dialog is reused, so each
        // call must overwrite both date edits.
        Clock::setFixed(QDateTime(c.today, QTime(10, 0)));
        dialog.pmnuAlleClick(c.preset);
        EXPECT_EQ(dialog.Anfangsdatum->date(), c.from);
        EXPECT_EQ(dialog.Enddatum->date(), c.to);
    }
}

TEST_F(ExportDialog, ExportCommandAsksForTheFileThenTheFilter)
{
    TfrmMain& w = createWindow();
    ASSERT_TRUE(w.AdvToolBarButton3->isEnabled());
    const QString docs = this->docs();

    // Nothing is queued, so the save dialog is cancelled and nothing is shown after it.
    w.AdvToolBarButton3->trigger(); // the file dialog cancelled
    ASSERT_EQ(kinds(), QStringList{"saveFile"});
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Zeitbuchdaten speichern unter..."));
    // The proposed target is docs/Zeitbuchdaten.db, with .db as the first filter.
    EXPECT_EQ(UserDoor::lastShown().text, docs + QStringLiteral("Zeitbuchdaten.db"));
    EXPECT_EQ(UserDoor::lastShown().detail, QStringLiteral("JWD Zeitbuchdaten (*.db);;XML-Datendatei (*.xml)"));

    // The first queued answer is the save path and the second the filter dialog's answer. ".xml"
    // adds an information prompt. The extension check ignores case. No extension gets ".db"
    // appended. An unknown extension shows a warning without the filter dialog. A cancelled filter
    // writes nothing.
    const struct Case {
        const char* what;
        const char* chosen;
        QVariant filter;
        const char* written;
        QStringList kinds;
    } cases[] = {
        {"xml", "daten.xml", true, "daten.xml", {"saveFile", "form:TfrmExport", "information"}},
        {"db, any case", "kalender.DB", true, "kalender.DB", {"saveFile", "form:TfrmExport"}},
        {"no extension", "ohne", true, "ohne.db", {"saveFile", "form:TfrmExport"}},
        {"filter cancelled", "abgebrochen.xml", false, nullptr, {"saveFile", "form:TfrmExport"}},
        {"unknown extension", "liste.txt", true, nullptr, {"saveFile", "warning"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so kinds() reports only this trigger.
        UserDoor::clear();
        UserDoor::queueAnswer(docs + QString::fromUtf8(c.chosen));
        UserDoor::queueAnswer(c.filter);
        w.AdvToolBarButton3->trigger();
        EXPECT_EQ(kinds(), c.kinds);
        if (c.written)
            EXPECT_TRUE(QFile::exists(docs + QString::fromUtf8(c.written)));
        else
            EXPECT_FALSE(QFile::exists(docs + QString::fromUtf8(c.chosen)));
    }
    // The last case is the unknown extension, so its warning is the last prompt shown.
    EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("unbekannte Endung")));
}

TEST_F(ExportDialog, ImportCommandReadsTheChosenFile)
{
    TfrmMain& w = createWindow();
    const QString file = docs() + QStringLiteral("alles.xml");
    // Exports all three events of "Schule" to XML before the database is switched.
    ASSERT_TRUE(dmData->DBExportXML(file, 0, 0, {}, {}, false, false));
    // Into a second database the same events come as new ones.
    makeEvents(QStringLiteral("Zweite"), {});
    UserDoor::clear();
    // btOpen is answered with the name of the second, empty database, which becomes the current
    // one.
    UserDoor::queueAnswer(QStringLiteral("Zweite"));
    w.btOpen->trigger();
    ASSERT_EQ(dmData->tbDaten.recordCount(), 0);

    UserDoor::clear();
    UserDoor::queueAnswer(file);
    // The import asks for a file, reads it and confirms with an information prompt. All three
    // events arrive in the table and in the grid's model.
    w.AdvToolBarButton4->trigger();
    EXPECT_EQ(kinds(), QStringList({"openFile", "information"}));
    EXPECT_EQ(dmData->tbDaten.recordCount(), 3);
    EXPECT_EQ(w.dbgDaten->model()->rowCount(), 3);
}

} // namespace
