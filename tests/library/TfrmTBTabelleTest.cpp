/*
 * Tests the collection editor window TfrmTBTabelle: listing and filtering by collection, area and
 * rating, row heights, keyboard handling, the gates of every command (administrator password,
 * read-only mode, selected row), the delete, mark and group commands with their questions, import,
 * export, print and error reporting. Modules are written straight into the table with SQL through
 * add, so the window only shows them once it reloads, and tests use this to detect reloads. open
 * builds, prepares and shows the window and waits until it is active; TearDown destroys it before
 * the fixture's own teardown. Prompts and answers pass through UserDoor: tests queue answers
 * before a command and read back the recorded prompts afterwards. TfrmTBTabelleGateTest runs one
 * table of commands under four modes.
 */
#include "support/Shots.h"
#include "TextbausteineFixture.h"

#include "frame/QXFile.h"
#include "frame/QXMessageText.h"
#include "library/TBTabelleDelegate.h"
#include "library/TfrmTBTabelle.h"
#include "platform/widgets/UserDoor.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Converts a UTF-8 literal, so umlauts in the expected texts compare correctly.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class TfrmTBTabelleTest : public TextbausteineFixture {
protected:
    void TearDown() override
    {
        // The window was built on tb(), so it is destroyed before the fixture tears down what it
        // uses.
        window.reset();
        TextbausteineFixture::TearDown();
    }

    // Inserts one row with GruppeID 0, bypassing the collection object, and returns the highest ID
    // afterwards, which is taken as the new row's ID.
    int add(int sammlung, const char* kz, const QString& text, const char* bereich = "", int wertung = 0,
            bool mark = false, const char* format = "")
    {
        Query query(&database);
        query.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, M, KZ, Text, Fachbereich, "
                                    "Wertung, Format) VALUES (:S, 0, :M, :KZ, :T, :F, :W, :Fo)"));
        query.paramByName(QStringLiteral("S")).setAsInteger(sammlung);
        query.paramByName(QStringLiteral("M")).setAsBoolean(mark);
        query.paramByName(QStringLiteral("KZ")).setAsString(u(kz));
        query.paramByName(QStringLiteral("T")).setAsString(text);
        query.paramByName(QStringLiteral("F")).setAsString(u(bereich));
        query.paramByName(QStringLiteral("W")).setAsInteger(wertung);
        query.paramByName(QStringLiteral("Fo")).setAsString(u(format));
        query.execSql();
        return rows(QStringLiteral("SELECT MAX(ID) AS Hoechste FROM Textbausteine")).value(0).toInt();
    }

    // Replacing window destroys any window opened before. prepare runs before show, and the wait
    // for activation lets later key clicks reach the grid.
    TfrmTBTabelle& open()
    {
        window = std::make_unique<TfrmTBTabelle>(tb());
        window->resize(900, 500);
        window->prepare();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // "code|text|area" per grid row, "*" appended for a marked row.
    QStringList grid() const
    {
        QStringList result;
        QTableWidget* g = window->sgTB;
        for (int row = 0; row < g->rowCount(); ++row) {
            QString line = g->item(row, 0)->text() + u("|") + g->item(row, 1)->text() + u("|") + g->item(row, 2)->text();
            // The mark is read from the area cell (column 2) through the delegate's role, not from
            // the displayed text.
            if (g->item(row, 2)->data(TBTabelleDelegate::MarkRole).toInt() == TBTabelleDelegate::MarkValue)
                line += u("*");
            result.append(line);
        }
        return result;
    }

    QStringList codes() const
    {
        QStringList result;
        for (int row = 0; row < window->sgTB->rowCount(); ++row)
            result.append(window->sgTB->item(row, 0)->text());
        return result;
    }

    QStringList shownKinds() const
    {
        QStringList kinds;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            kinds.append(prompt.kind);
        return kinds;
    }

    QStringList boxItems(QComboBox* box) const
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }

    // After changing the index, the test calls the window's own handler: cbSammlungChange for the
    // collection box and ShowTBListe for any other box. The grid therefore shows the new choice
    // before the next check.
    void choose(QComboBox* box, const QString& text)
    {
        box->setCurrentIndex(box->findText(text));
        if (box == window->cbSammlung)
            window->cbSammlungChange();
        else
            window->ShowTBListe();
    }

    void shoot(const char* name)
    {
        ::shoot(window.get(), u(name));
    }

    std::unique_ptr<TfrmTBTabelle> window;
};

// The grid sorts by code and lists only collection 1. A module is shown as "[Textblock]  " plus
// its code (two spaces) when its Format is set (F1), when its text starts with "{\rtf1" (R1), or
// when it contains "<!WPTools_Format" anywhere (W1). A rating other than 0 is appended to the area
// ("DE.2"), and the marked B1 gets the star.
TEST_F(TfrmTBTabelleTest, ListsTheShownCollectionWithCodeTextAreaAndRatingAndMark)
{
    add(1, "B2", u("zweiter"), "DE", 2);
    add(1, "B1", u("erster"), "DE", 0, true);
    add(1, "R1", u("{\\rtf1 formatiert}"), "MA");
    add(1, "W1", u("Vorspann <!WPTools_Format mitten"), "MA", 9);
    add(1, "F1", u("schlicht"), "MA", 0, false, "RTF");
    add(2, "X1", u("andere Sammlung"), "EN");
    QXProgObj->PName = u("JWD Zeitbuch");
    open();
    EXPECT_EQ(grid(), QStringList({u("B1|erster|DE*"), u("B2|zweiter|DE.2"), u("F1|[Textblock]  F1|MA"),
                                   u("R1|[Textblock]  R1|MA"), u("W1|[Textblock]  W1|MA.9")}));
    // The status line is built from the module count, the collection number and the program name
    // in PName.
    EXPECT_EQ(window->lbStatus->text(), u("5  Textbausteine     [Bausteinsammlung Nr. 1]   JWD Zeitbuch"));
    EXPECT_EQ(window->sgTB->horizontalHeaderItem(2)->text(), u("Fachbereich"));
    EXPECT_EQ(window->sgTB->item(0, 2)->textAlignment(), int(Qt::AlignCenter));
    EXPECT_EQ(boxItems(window->cbSammlung), QStringList({u("1"), u("2")}));
    EXPECT_EQ(boxItems(window->cbBereich), QStringList({u("<alle>"), u("DE"), u("MA")}));
    EXPECT_EQ(window->windowTitle(), u("Textbausteinsammlung bearbeiten"));
    // After loading, the collection's query QY is left closed.
    EXPECT_FALSE(tb().QY.isActive());

    shoot("tbtabelle-module");
    // Switching to collection 2 rebuilds the area box from that collection's areas and stores 2 as
    // the current collection.
    choose(window->cbSammlung, u("2"));
    EXPECT_EQ(grid(), QStringList({u("X1|andere Sammlung|EN")}));
    EXPECT_EQ(boxItems(window->cbBereich), QStringList({u("<alle>"), u("EN")}));
    EXPECT_EQ(tb().ASammlungID, 2);
}

// Each case sets both boxes, then one cbTBWertungChange reloads with area and rating combined. The
// rating keeps only equal values, 0 lifts it, "<alle>" is stored as an empty area, and an empty
// result hides the grid.
TEST_F(TfrmTBTabelleTest, AreaAndRatingBoxesFilterTheList)
{
    add(1, "A", u("a"), "DE", 1);
    add(1, "B", u("b"), "DE", 3);
    add(1, "C", u("c"), "MA", 3);
    open();
    const struct {
        const char* bereich;
        int wertung;
        QStringList codes;
    } cases[] = {
        {"<alle>", 0, {u("A"), u("B"), u("C")}},
        {"DE", 0, {u("A"), u("B")}},
        {"<alle>", 3, {u("B"), u("C")}},
        {"DE", 3, {u("B")}},
        {"MA", 1, {}},
    };
    for (const auto& c : cases) {
        window->cbBereich->setCurrentIndex(window->cbBereich->findText(u(c.bereich)));
        window->cbTBWertung->setCurrentIndex(c.wertung);
        window->cbTBWertungChange();
        EXPECT_EQ(codes(), c.codes) << c.bereich << c.wertung;
        EXPECT_EQ(tb().ABereich, c.bereich == u("<alle>") ? QString() : u(c.bereich));
        EXPECT_EQ(tb().AWertung, c.wertung);
        EXPECT_EQ(window->sgTB->isVisibleTo(window.get()), !c.codes.isEmpty());
    }
}

// Collection 1 is current and listed although only collection 2 has modules. With no rows, every
// command that needs a module is disabled, inserting stays possible, and selectedTBID reports -1.
TEST_F(TfrmTBTabelleTest, EmptyCollectionHidesTheGridAndDisablesTheRowCommands)
{
    add(2, "X1", u("nur in Sammlung 2"));
    open();
    EXPECT_EQ(boxItems(window->cbSammlung), QStringList({u("1"), u("2")}));
    EXPECT_EQ(window->cbSammlung->currentText(), u("1"));
    EXPECT_FALSE(window->sgTB->isVisibleTo(window.get()));
    EXPECT_TRUE(window->lbStatus->text().startsWith(u("0  Textbausteine     [Bausteinsammlung Nr. 1]")));
    for (QAction* action : {window->acTBEdit, window->acTBDelete, window->mnuPrint})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    for (QToolButton* button : {window->btTBDelete, window->btTBCopy, window->btPrint, window->btTBMarkieren})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(window->acTBInsert->isEnabled());
    EXPECT_EQ(window->selectedTBID(), -1);
    shoot("tbtabelle-leer");

    choose(window->cbSammlung, u("2"));
    EXPECT_TRUE(window->sgTB->isVisibleTo(window.get()));
    for (QToolButton* button : {window->btTBDelete, window->btTBCopy, window->btPrint, window->btTBMarkieren})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

// Digit keys in the grid set the rating filter (3 keeps B and C, 0 lists all again). Printable
// keys, Return and Space open the selected module for editing instead, while navigation keys like
// Down and Tab do not.
TEST_F(TfrmTBTabelleTest, DigitKeysChooseTheRatingAndOtherCharactersEdit)
{
    add(1, "A", u("a"), "DE", 1);
    const int b = add(1, "B", u("b"), "DE", 3);
    add(1, "C", u("c"), "MA", 3);
    open();
    window->sgTB->setFocus();
    QTest::keyClick(window->sgTB, Qt::Key_3);
    EXPECT_EQ(codes(), QStringList({u("B"), u("C")}));
    EXPECT_EQ(window->cbTBWertung->currentText(), u("3"));
    QTest::keyClick(window->sgTB, Qt::Key_0);
    EXPECT_EQ(codes(), QStringList({u("A"), u("B"), u("C")}));

    const struct {
        Qt::Key key;
        bool edits;
    } keys[] = {{Qt::Key_X, true}, {Qt::Key_Return, true}, {Qt::Key_Space, true}, {Qt::Key_Down, false},
                {Qt::Key_Tab, false}};
    for (const auto& k : keys) {
        window->sgTB->setFocus();
        window->sgTB->selectRow(1);
        // ABaustein.ID is set to -5 so that only a real edit of row 1 can make it equal to b.
        tb().ABaustein.ID = -5;
        UserDoor::clear();
        QTest::keyClick(window->sgTB, k.key);
        EXPECT_EQ(tb().ABaustein.ID == b, k.edits) << k.key;
        // None of these keys changes the list or the filter: all three rows stay.
        EXPECT_EQ(codes().size(), 3);
    }
}

// Row heights follow the wrapped text: a one-word row keeps MinRowHeight, three explicit lines
// need at least three line spacings, and the long text needs more than four.
TEST_F(TfrmTBTabelleTest, RowsAreFittedToTheirWrappedText)
{
    const QString longText = QString(u("Der Schüler arbeitet stets sorgfältig mit. ")).repeated(40);
    add(1, "A", u("kurz"));
    add(1, "B", longText);
    add(1, "C", u("eins\nzwei\ndrei"));
    open();
    QTableWidget* g = window->sgTB;
    const int lineSpacing = QFontMetrics(g->font()).lineSpacing();
    EXPECT_EQ(g->rowHeight(0), TBTabelleDelegate::MinRowHeight);
    EXPECT_GE(g->rowHeight(2), 3 * lineSpacing);
    const int wide = g->rowHeight(1);
    EXPECT_GT(wide, 4 * lineSpacing);

    shoot("tbtabelle-lange-texte");
    const int before = g->columnWidth(1);
    // processEvents lets the resize reach the layout; a narrower text column must then wrap the
    // long text into more lines.
    window->resize(window->minimumWidth(), window->height());
    QApplication::processEvents();
    ASSERT_LT(g->columnWidth(1), before);
    EXPECT_GT(g->rowHeight(1), wide) << "a narrower text column needs more lines";
}

// Each command with its gates: the administrator password, read-only and the selected row.
struct Command {
    const char* name;
    bool admin;  // asks the administrator password first
    bool writes; // does nothing while read-only
    bool row;    // needs a selected module
    std::function<void(TfrmTBTabelle&)> run;
    QVariantList answers; // queued after the password
    // Tells from the table or the collection state whether the command had its effect.
    std::function<bool()> acted;
};

// Runs every entry of the command table under each gate mode.
class TfrmTBTabelleGateTest : public TfrmTBTabelleTest {
protected:
    void SetUp() override
    {
        TfrmTBTabelleTest::SetUp();
        // Creates an empty sample file in the program folder, so the sample-collection entry is
        // offered (see SampleCollectionEntryOnlyWhenTheFileExists), and an empty import file whose
        // path is queued as the "Import Datei" answer.
        QDir().mkpath(progDir());
        QFile sample(progDir() + u("Mustertextbausteine.qxtbs"));
        ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
        importFile = dbDir() + u("import.qxtbs");
        QFile import(importFile);
        ASSERT_TRUE(import.open(QIODevice::WriteOnly));
    }

    // Empties the table and seeds four modules: A1 (marked, whose ID a1 keeps), A2 and B1 in
    // collection 1, and C1 in collection 2.
    void fill()
    {
        tb().DeleteAll(-1);
        a1 = add(1, "A1", u("eins"), "DE", 0, true);
        add(1, "A2", u("zwei"), "DE");
        add(1, "B1", u("drei"), "MA");
        add(2, "C1", u("andere"), "EN");
    }

    // The condition is pasted into the SQL text as given.
    int count(const char* where) { return rows(u("SELECT COUNT(*) FROM Textbausteine WHERE ") + u(where)).value(0).toInt(); }
    // Z9 is inserted only after the window has opened, so it appears in the grid only if the
    // command reloaded the list.
    bool reloaded() const { return codes().contains(u("Z9")); }

    // Every acted predicate looks for a trace that the values set before each run (ID -5, Text
    // "vorher") cannot leave. Where a command asks a question, its answers follow the password.
    // Delete with Ctrl (right button) asks nothing, and moving needs the button and the new area
    // "NEU". The counts include Z9: after deleting area DE, 3 of 5 rows remain; after deleting the
    // marked ones, 4.
    std::vector<Command> commands()
    {
        const auto question = [](const char* button) { return QVariantList{u(button)}; };
        return {
            {"Neu", true, true, false, [](TfrmTBTabelle& w) { w.acTBInsert->trigger(); }, {},
             [this] { return tb().ABaustein.Text.isEmpty() && tb().ABaustein.ID == a1; }},
            {"Kopieren", true, true, true, [](TfrmTBTabelle& w) { w.btTBCopy->click(); }, {},
             [this] { return tb().ABaustein.ID == a1; }},
            {"Bearbeiten", true, true, true, [](TfrmTBTabelle& w) { w.acTBEdit->trigger(); }, {},
             [this] { return tb().ABaustein.ID == a1; }},
            {"Bearbeiten (Menü)", true, true, true, [](TfrmTBTabelle& w) { w.mnuTBEdit->trigger(); }, {},
             [this] { return tb().ABaustein.ID == a1; }},
            {"Löschen", true, true, true, [](TfrmTBTabelle& w) { w.acTBDelete->trigger(); },
             question("Textbaustein löschen"), [this] { return count("KZ='A1'") == 0 && reloaded(); }},
            {"Löschknopf", true, true, true, [](TfrmTBTabelle& w) { QTest::mouseClick(w.btTBDelete, Qt::LeftButton); },
             question("Textbaustein löschen"), [this] { return count("KZ='A1'") == 0; }},
            {"Löschknopf mit Strg", true, true, true,
             [](TfrmTBTabelle& w) { QTest::mouseClick(w.btTBDelete, Qt::RightButton, Qt::ControlModifier); }, {},
             [this] { return count("KZ='A1'") == 0; }},
            {"Markieren", false, true, true, [](TfrmTBTabelle& w) { w.btTBMarkieren->click(); }, {},
             [this] { return count("KZ='A1' AND M=FALSE") == 1; }},
            {"Import Datei", true, true, false, [](TfrmTBTabelle& w) { w.mnuImportDatei->trigger(); },
             {importFile}, [this] { return reloaded(); }},
            {"Import Tabelle", true, true, false, [](TfrmTBTabelle& w) { w.mnuImportTabelle->trigger(); }, {},
             [this] { return reloaded(); }},
            {"Mustersammlung", false, true, false, [](TfrmTBTabelle& w) { w.mnuImportMuster->trigger(); }, {},
             [this] { return reloaded(); }},
            {"Umbenennen", true, true, false, [](TfrmTBTabelle& w) { w.mnuGruppeRename->trigger(); }, {},
             [this] { return reloaded(); }},
            {"Verschieben", true, true, false, [](TfrmTBTabelle& w) { w.mnuTBVerschieben->trigger(); },
             {u("Markierte Textbausteine verschieben"), u("NEU")}, [this] { return count("Fachbereich='NEU'") == 1; }},
            {"Sammlung löschen", true, true, false, [](TfrmTBTabelle& w) { w.mnuTBDeleteAll->trigger(); },
             question("Alle Textbausteine löschen"),
             [this] { return count("SammlungID=1") == 0 && count("SammlungID=2") == 1; }},
            {"Gruppe löschen", true, true, false,
             [](TfrmTBTabelle& w) {
                 w.cbBereich->setCurrentIndex(w.cbBereich->findText(u("DE")));
                 w.mnuTBDeleteGruppe->trigger();
             },
             question("Textbausteine löschen"), [this] { return count("Fachbereich='DE'") == 0 && count("1=1") == 3; }},
            {"Markierte löschen", true, true, false, [](TfrmTBTabelle& w) { w.mnuTBDeleteMark->trigger(); },
             question("Textbausteine löschen"), [this] { return count("M=TRUE") == 0 && count("1=1") == 4; }},
            {"Export", false, false, false, [](TfrmTBTabelle& w) { w.mnuExport->trigger(); }, {},
             [this] { return reloaded(); }},
            {"Drucken", false, false, false, [](TfrmTBTabelle& w) { w.btPrint->click(); }, {},
             [this] { return reloaded(); }},
            {"Andere Programme", false, false, false, [](TfrmTBTabelle& w) { w.mnuImportJWD->trigger(); }, {},
             [] { return UserDoor::shown().size() == 1 && UserDoor::lastShown().kind == u("task.information"); }},
        };
    }

    // Passed gives the right password to every command; Refused runs only administrator commands
    // with a wrong password; ReadOnly runs only writing commands; NoRow runs only row commands,
    // with no current row.
    enum class Mode { Passed, Refused, ReadOnly, NoRow };

    // Runs every command that the mode concerns on a fresh table; a module added behind the
    // window's back shows whether the list was reloaded.
    void runAll(Mode mode)
    {
        for (const Command& c : commands()) {
            if ((mode == Mode::Refused && !c.admin) || (mode == Mode::ReadOnly && !c.writes)
                || (mode == Mode::NoRow && !c.row))
                continue;
            SCOPED_TRACE(c.name);
            fill();
            tb().ASammlungID = 1;
            tb().ABereich.clear();
            tb().AWertung = 0;
            // Each command starts with the password "geheim" set and PWAdminTMP cleared, so no
            // earlier entry carries over into the next command.
            QXProgObj->PWAdmin = u("geheim");
            QXProgObj->PWAdminTMP.clear();
            QXProgObj->ReadOnly = mode == Mode::ReadOnly;
            open();
            // Z9 is added behind the window's back; see reloaded.
            add(1, "Z9", u("hinter dem Rücken"));
            if (mode == Mode::NoRow) {
                window->sgTB->clearSelection();
                window->sgTB->setCurrentCell(-1, -1);
            }
            UserDoor::clear();
            // The password answer must come first in the queue, because it is asked before any
            // question of the command.
            if (c.admin)
                UserDoor::queueAnswer(mode == Mode::Refused ? u("falsch") : u("geheim"));
            for (const QVariant& answer : c.answers)
                UserDoor::queueAnswer(answer);
            tb().ABaustein.ID = -5;
            tb().ABaustein.Text = u("vorher");
            c.run(*window);
            if (mode == Mode::Passed) {
                EXPECT_TRUE(c.acted());
                // The password is asked exactly for administrator commands, and every queued
                // answer has been used.
                EXPECT_EQ(shownKinds().contains(u("password")), c.admin);
                EXPECT_EQ(UserDoor::pendingAnswers(), 0);
            } else {
                EXPECT_FALSE(c.acted());
                // A refused password ends the command right after the password prompt; read-only
                // mode and a missing row end it before any prompt at all.
                if (mode == Mode::Refused)
                    EXPECT_EQ(shownKinds().value(0), u("password"));
                else
                    EXPECT_EQ(shownKinds(), QStringList()) << "nothing is asked";
            }
            EXPECT_FALSE(tb().QY.isActive());
            // Closes this window before the next command seeds a fresh table.
            window.reset();
        }
    }

    int a1 = -1;
    QString importFile;
};

TEST_F(TfrmTBTabelleGateTest, EveryCommandActsPastItsGates)
{
    runAll(Mode::Passed);
}

TEST_F(TfrmTBTabelleGateTest, AdministratorCommandsEndSilentlyWhenThePasswordIsRefused)
{
    runAll(Mode::Refused);
}

TEST_F(TfrmTBTabelleGateTest, NothingChangesModulesWhileReadOnly)
{
    runAll(Mode::ReadOnly);
}

TEST_F(TfrmTBTabelleGateTest, RowCommandsNeedASelectedModule)
{
    runAll(Mode::NoRow);
}

TEST_F(TfrmTBTabelleTest, ReadOnlyWindowKeepsItsChangingControlsDisabled)
{
    add(1, "A", u("a"), "DE");
    QXProgObj->ReadOnly = true;
    open();
    EXPECT_EQ(window->windowTitle(), u("Textbausteine  (schreibgeschützt)"));
    shoot("tbtabelle-schreibgeschuetzt");
    // Read-only mode disables every command that changes modules, including whole menus, while
    // print and export stay enabled. The second pass checks the same after a reload.
    for (int pass = 0; pass < 2; ++pass) {
        for (QAction* action : {window->acTBInsert, window->acTBEdit, window->acTBDelete, window->acTBCopy,
                                window->mnuTBEdit, window->mnuGruppeRename, window->mnuTBVerschieben})
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        for (QToolButton* button :
             {window->btTBNew, window->btTBEdit, window->btTBDelete, window->btTBCopy, window->btTBMarkieren})
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        for (QMenu* menu : {window->mnuTBDelete, window->mnuImport, window->mnuBearbeiten})
            EXPECT_FALSE(menu->isEnabled()) << menu->title().toStdString();
        EXPECT_TRUE(window->btPrint->isEnabled());
        EXPECT_TRUE(window->mnuExport->isEnabled());
        window->ShowTBListe(); // a reload leaves them so
    }
}

// Without Ctrl the delete button asks first, with the code HTML-escaped in the question ("B<b>"
// becomes "B&lt;b&gt;"), and "Abbrechen" leaves all rows. With Ctrl it deletes at once, and the
// same row index is selected again, or row 0 once that index no longer exists.
TEST_F(TfrmTBTabelleTest, DeleteButtonAsksWithoutCtrlAndDeletesAtOnceWithIt)
{
    add(1, "A", u("a"));
    add(1, "B<b>", u("b"));
    add(1, "C", u("c"));
    open();
    window->sgTB->selectRow(1);
    UserDoor::queueAnswer(u("Abbrechen"));
    QTest::mouseClick(window->btTBDelete, Qt::LeftButton);
    ASSERT_EQ(UserDoor::shown().size(), 1);
    const UserDoor::Prompt question = UserDoor::lastShown();
    EXPECT_EQ(question.text, u("Textbaustein löschen"));
    EXPECT_EQ(question.detail, u("Baustein <B>\"B&lt;b&gt;\"</B><BR>wird aus der Bausteinsammlung Nr. 1 gelöscht."));
    EXPECT_EQ(question.buttons, QStringList({u("Textbaustein löschen"), u("Abbrechen")}));
    EXPECT_EQ(codes(), QStringList({u("A"), u("B<b>"), u("C")}));

    UserDoor::clear();
    QTest::mouseClick(window->btTBDelete, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    EXPECT_EQ(codes(), QStringList({u("A"), u("C")}));
    EXPECT_EQ(window->sgTB->currentRow(), 1) << "the row index is reselected";

    QTest::mouseClick(window->btTBDelete, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(codes(), QStringList({u("A")}));
    EXPECT_EQ(window->sgTB->currentRow(), 0) << "row 1 is gone; the list starts at its first row";

    window->sgTB->selectRow(0);
    UserDoor::queueAnswer(u("Textbaustein löschen"));
    // The Delete key in the grid asks the same question; confirming deletes the last row.
    QTest::keyClick(window->sgTB, Qt::Key_Delete);
    EXPECT_TRUE(codes().isEmpty());
}

// Each click flips M in the table (stored True or False) and the star of the selected row only;
// two clicks bring it back.
TEST_F(TfrmTBTabelleTest, MarkFlipsTheStarOfTheSelectedRow)
{
    const int a = add(1, "A", u("a"));
    add(1, "B", u("b"));
    open();
    for (bool expected : {true, false}) {
        window->sgTB->selectRow(0);
        window->btTBMarkieren->click();
        EXPECT_EQ(rows(u("SELECT M FROM Textbausteine WHERE ID=%1").arg(a)).value(0), expected ? u("True") : u("False"));
        EXPECT_EQ(grid().value(0).endsWith(u("*")), expected);
        EXPECT_FALSE(grid().value(1).endsWith(u("*")));
    }
    // A mark the table refuses is shown as a message, and the star keeps what is stored.
    removeTable();
    UserDoor::clear();
    window->sgTB->selectRow(0);
    window->btTBMarkieren->click();
    EXPECT_EQ(UserDoor::shown().value(0).text, u("Fehler beim Zugriff auf die Textbausteine"));
    EXPECT_FALSE(grid().value(0).endsWith(u("*")));
}

// The area is chosen before the command where the case names one. No answer is queued, and the
// single module survives every question. A "&" in the area is escaped as "&amp;", and deleting the
// group while "<alle>" is chosen asks about the whole collection.
TEST_F(TfrmTBTabelleTest, QuestionsOfTheGroupCommandsAndCancellingChangesNothing)
{
    add(1, "A", u("a"), "D&E", 0, true);
    open();
    const struct {
        QAction* TfrmTBTabelle::*action;
        const char* area; // chosen first, when given
        const char* instruction;
        const char* detailStart;
        const char* button;
    } cases[] = {
        {&TfrmTBTabelle::mnuTBDeleteAll, nullptr, "Alle Textbausteine löschen",
         "<b>Bausteinsammlung Nr. 1</b><br><br><b>Durch Ausführen dieser Funktion wird die komplette "
         "Bausteinsammlung Nr. 1 gelöscht.</b><br><br>Sie können danach neue Bausteine eingeben oder über "
         "\"Datei>Textbausteine importieren\" Bausteine aus einer Textbausteindatei einlesen.<br><br>Wenn Sie",
         "Alle Textbausteine löschen"},
        {&TfrmTBTabelle::mnuTBDeleteGruppe, "D&E", "Textbausteingruppe löschen",
         "Alle Textbausteine der Gruppe <B>\"D&amp;E\"</B> werden gelöscht.", "Textbausteine löschen"},
        {&TfrmTBTabelle::mnuTBDeleteGruppe, "<alle>", "Alle Textbausteine löschen",
         "Durch Ausführen dieser Funktion wird die komplette Textbausteinsammlung gelöscht.<br><br>Sie können",
         "Alle Textbausteine löschen"},
        {&TfrmTBTabelle::mnuTBDeleteMark, nullptr, "Mrkierte Textbausteine löschen",
         "<b>Möchten Sie alle mit einem gelben Stern markierten Bausteine löschen?</b><br><br>Hinweis:<br>In der "
         "Textbausteintabelle können Sie beliebige Bausteine durch Klick auf den gelben Stern markieren.",
         "Textbausteine löschen"},
        {&TfrmTBTabelle::mnuTBVerschieben, nullptr, "Textbausteine in anderen Fachbereich verschieben",
         "<b>Möchten Sie alle mit einem gelben Stern markierten Bausteine einem anderen Fachbereich zuordnen?</b>",
         "Markierte Textbausteine verschieben"},
    };
    for (const auto& c : cases) {
        if (c.area)
            window->cbBereich->setCurrentIndex(window->cbBereich->findText(u(c.area)));
        UserDoor::clear();
        (window.get()->*c.action)->trigger();
        ASSERT_EQ(UserDoor::shown().size(), 1) << c.instruction;
        const UserDoor::Prompt prompt = UserDoor::lastShown();
        EXPECT_EQ(prompt.kind, u("task.question"));
        EXPECT_EQ(prompt.text, u(c.instruction));
        EXPECT_TRUE(prompt.detail.startsWith(u(c.detailStart))) << prompt.detail.toStdString();
        EXPECT_EQ(prompt.buttons, QStringList({u(c.button), u("Abbrechen")}));
        EXPECT_EQ(modules().size(), 1);
    }
    // After the questions, QXMessageText still ends with the hint about marking by the yellow
    // star.
    EXPECT_TRUE(QXMessageText.endsWith(u("durch Klick auf den gelben Stern markieren.")));
}

TEST_F(TfrmTBTabelleTest, AGroupMenuEntryNeedsAChosenArea)
{
    add(1, "A", u("a"), "DE");
    open();
    for (const char* area : {"<alle>", "DE"}) {
        window->cbBereich->setCurrentIndex(window->cbBereich->findText(u(area)));
        // The group entry is enabled only when the menu is about to show and a single area is
        // chosen.
        emit window->mnuTBDelete->aboutToShow();
        EXPECT_EQ(window->mnuTBDeleteGruppe->isEnabled(), u(area) == u("DE"));
    }
    EXPECT_EQ(window->mnuTBDeleteGruppe->text(), u("Fachbereich löschen..."));
    EXPECT_EQ(window->mnuGruppeRename->text(), u("Fachbereich umbenennen..."));
}

// Deleting the chosen area DE removes it only from collection 1: the area box falls back to
// "<alle>" without DE, the rest of collection 1 is listed, and collection 2's DE module stays.
TEST_F(TfrmTBTabelleTest, DeletingTheChosenAreaShowsTheRestOfTheCollection)
{
    add(1, "A", u("a"), "DE");
    add(1, "B", u("b"), "MA");
    add(2, "C", u("c"), "DE");
    open();
    choose(window->cbBereich, u("DE"));
    EXPECT_EQ(codes(), QStringList({u("A")}));
    UserDoor::queueAnswer(u("Textbausteine löschen"));
    window->mnuTBDeleteGruppeClick();
    EXPECT_EQ(window->cbBereich->currentText(), u("<alle>"));
    EXPECT_EQ(boxItems(window->cbBereich), QStringList({u("<alle>"), u("MA")}));
    EXPECT_EQ(codes(), QStringList({u("B")}));
    EXPECT_EQ(modules(), QStringList({u("1|B|b|MA"), u("2|C|c|DE")}));
}

// A negative collection appears as its own box entry and is deleted alone by both commands. The
// window then falls back to collection 1, and -2 leaves the box.
TEST_F(TfrmTBTabelleTest, ANegativeCollectionIsDeletedAsThatOneCollection)
{
    const struct {
        void (TfrmTBTabelle::*command)();
        const char* button;
    } cases[] = {
        {&TfrmTBTabelle::mnuTBDeleteAllClick, "Alle Textbausteine löschen"},
        {&TfrmTBTabelle::mnuTBDeleteGruppeClick, "Alle Textbausteine löschen"}, // no area chosen
    };
    for (const auto& c : cases) {
        tb().DeleteAll(-1);
        add(-2, "N", u("aus fremder Datei"), "DE");
        add(1, "A", u("a"), "DE");
        add(2, "B", u("b"));
        open();
        EXPECT_EQ(boxItems(window->cbSammlung), QStringList({u("-2"), u("1"), u("2")}));
        choose(window->cbSammlung, u("-2"));
        UserDoor::queueAnswer(u(c.button));
        (window.get()->*c.command)();
        EXPECT_EQ(modules(), QStringList({u("1|A|a|DE"), u("2|B|b|")}));
        EXPECT_EQ(boxItems(window->cbSammlung), QStringList({u("1"), u("2")}));
        EXPECT_EQ(window->cbSammlung->currentText(), u("1"));
        EXPECT_EQ(codes(), QStringList({u("A")}));
        EXPECT_EQ(boxItems(window->cbBereich), QStringList({u("<alle>"), u("DE")}));
    }
}

// Another window of the collection (export options, list print) leaves another collection
// current; the window's commands still act on the collection it shows.
TEST_F(TfrmTBTabelleTest, CommandsActOnTheShownCollectionWhateverTheStateLeft)
{
    // The answer for the export's file chooser, inside the test's database folder.
    const auto exportFile = [this] { return QVariant(dbDir() + u("Sammlung2.qxtbs")); };
    const struct {
        const char* name;
        std::function<void(TfrmTBTabelle&)> run;
        QVariantList answers;
        QStringList remaining;
    } cases[] = {
        {"Sammlung löschen", [](TfrmTBTabelle& w) { w.mnuTBDeleteAllClick(); }, {u("Alle Textbausteine löschen")},
         {u("2|C|c|DE")}},
        // The export chose collection 2: the window now shows it, and the deletion hits it.
        {"Export der Sammlung 2, dann Sammlung löschen",
         [](TfrmTBTabelle& w) {
             w.mnuExportClick();
             EXPECT_EQ(w.cbSammlung->currentText(), u("2"));
             w.mnuTBDeleteAllClick();
         },
         {QVariantMap{{u("cbSammlung"), u("2")}}, exportFile(), u("Alle Textbausteine löschen")},
         {u("1|A|a|DE"), u("1|B|b|MA")}},
        {"Drucken, dann Sammlung löschen",
         [](TfrmTBTabelle& w) {
             w.btPrintClick();
             w.mnuTBDeleteAllClick();
         },
         {u("Schließen"), u("Alle Textbausteine löschen")}, {u("2|C|c|DE")}},
        {"Gruppe löschen",
         [](TfrmTBTabelle& w) {
             w.cbBereich->setCurrentIndex(w.cbBereich->findText(u("DE")));
             w.mnuTBDeleteGruppeClick();
         },
         {u("Textbausteine löschen")}, {u("1|B|b|MA"), u("2|C|c|DE")}},
        {"Verschieben", [](TfrmTBTabelle& w) { w.mnuTBVerschiebenClick(); },
         {u("Markierte Textbausteine verschieben"), u("NEU")}, {u("1|A|a|NEU"), u("1|B|b|MA"), u("2|C|c|DE")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tb().DeleteAll(-1);
        add(1, "A", u("a"), "DE", 0, true);
        add(1, "B", u("b"), "MA");
        add(2, "C", u("c"), "DE", 0, true);
        open();
        // Another window would leave collection 2 and area DE current; the commands must still act
        // on collection 1 as shown, unless the export itself switches the window to 2.
        tb().ASammlungID = 2;
        tb().ABereich = u("DE");
        // Answers are queued in the order the prompts come: export options choosing collection 2,
        // then the file, then the deletion question. For printing, "Schließen" closes the print
        // window first.
        for (const QVariant& answer : c.answers)
            UserDoor::queueAnswer(answer);
        c.run(*window);
        EXPECT_EQ(modules(), c.remaining);
        EXPECT_EQ(UserDoor::pendingAnswers(), 0);
    }
}

// Modules added while the window is open appear after export (collection 3 in the box, B in the
// grid). Printing keeps the area filter MA and lists only B.
TEST_F(TfrmTBTabelleTest, ExportAndPrintShowTheCollectionStateAfterwards)
{
    add(1, "A", u("a"), "DE");
    open();
    add(3, "N", u("neu"), "EN");
    add(1, "B", u("b"), "MA");
    window->mnuExportClick();
    EXPECT_EQ(boxItems(window->cbSammlung), QStringList({u("1"), u("3")}));
    EXPECT_EQ(boxItems(window->cbBereich), QStringList({u("<alle>"), u("DE"), u("MA")}));
    EXPECT_EQ(codes(), QStringList({u("A"), u("B")}));

    choose(window->cbBereich, u("MA"));
    window->btPrintClick();
    EXPECT_EQ(tb().ABereich, u("MA"));
    EXPECT_EQ(codes(), QStringList({u("B")}));
}

// The file chooser starts in the documents folder. Cancelling (an empty answer) changes nothing, a
// missing file moves the remembered folder but loads nothing, and an existing file moves the
// folder and reloads the list, which then shows Z.
TEST_F(TfrmTBTabelleTest, ImportFileChoosesAFileAndRemembersItsFolder)
{
    add(1, "A", u("a"));
    open();
    EXPECT_EQ(window->initialDir(), GetMyDocumentsDir());
    const QString folder = temp.path() + u("ablage/");
    QDir().mkpath(folder);
    QFile(folder + u("da.tbs")).open(QIODevice::WriteOnly);
    const struct {
        QVariant answer;
        bool reloads;
        QString dirAfter;
    } cases[] = {
        {QString(), false, GetMyDocumentsDir()},
        {folder + u("fehlt.tbs"), false, folder},
        {folder + u("da.tbs"), true, folder},
    };
    for (const auto& c : cases) {
        tb().DeleteAll(-1);
        add(1, "A", u("a"));
        window->ShowTBListe();
        add(1, "Z", u("z"));
        UserDoor::clear();
        UserDoor::queueAnswer(c.answer);
        window->mnuImportDateiClick();
        const UserDoor::Prompt chooser = UserDoor::shown().value(0);
        EXPECT_EQ(chooser.kind, u("openFile"));
        EXPECT_EQ(chooser.title, u("Textbausteindatei importieren"));
        EXPECT_EQ(codes().contains(u("Z")), c.reloads) << c.answer.toString().toStdString();
        EXPECT_EQ(window->initialDir(), c.dirAfter);
    }
}

TEST_F(TfrmTBTabelleTest, SampleCollectionEntryOnlyWhenTheFileExists)
{
    // open replaces the previous window, so the second pass sees the sample file created just
    // before it.
    for (bool exists : {false, true}) {
        if (exists) {
            QDir().mkpath(progDir());
            QFile(progDir() + u("Mustertextbausteine.qxtbs")).open(QIODevice::WriteOnly);
        }
        open();
        EXPECT_EQ(window->musterbausteindatei(), progDir() + u("Mustertextbausteine.qxtbs"));
        EXPECT_EQ(window->mnuImportMuster->isVisible(), exists);
    }
}

// The information text ends with MakerHomePage in parentheses.
TEST_F(TfrmTBTabelleTest, OtherProgramsInformationEndsWithTheMakersAddress)
{
    open();
    window->mnuImportJWDClick();
    const UserDoor::Prompt message = UserDoor::lastShown();
    EXPECT_EQ(message.kind, u("task.information"));
    EXPECT_EQ(message.text, u("Textbausteine aus anderen JWD Programmen"));
    EXPECT_TRUE(message.detail.startsWith(u("Die JWD-Programme verwenden ein einheitliches Textbausteinformat.")));
    EXPECT_TRUE(message.detail.endsWith(u("- JWD Kollegio<br><br>(weitere JWD-Programme bei ")
                                        + QString::fromLatin1(MakerHomePage) + u(")")));
}

// ShowTBTable returns an empty string both with a caller widget and with none, and shows the
// window at UserDoor each time. For one module the status reads "1  Textbaustein", singular.
TEST_F(TfrmTBTabelleTest, ShowTBTableOpensTheWindowAtTheUserDoor)
{
    add(1, "A", u("a"));
    QWidget caller;
    caller.setGeometry(50, 60, 800, 500);
    EXPECT_EQ(tb().ShowTBTable(&caller), QString());
    EXPECT_EQ(tb().ShowTBTable(nullptr), QString());
    const QStringList kinds = shownKinds();
    EXPECT_EQ(kinds, QStringList({u("form:TfrmTBTabelle"), u("form:TfrmTBTabelle")}));
    EXPECT_EQ(UserDoor::lastShown().title, u("Textbausteinsammlung bearbeiten"));
    EXPECT_TRUE(UserDoor::lastShown().text.startsWith(u("1  Textbaustein     [")));
    EXPECT_FALSE(tb().QY.isActive());
}

// A failing table empties the grid and shows a message, and the query is closed afterwards.
TEST_F(TfrmTBTabelleTest, AFailingTableEndsAsAMessageAndAnEmptyList)
{
    add(1, "A", u("a"));
    open();
    removeTable();
    UserDoor::clear();
    window->ShowTBListe();
    EXPECT_TRUE(codes().isEmpty());
    EXPECT_FALSE(UserDoor::shown().isEmpty());
    EXPECT_EQ(UserDoor::shown().value(0).text, u("Fehler beim Zugriff auf die Textbausteine"));
    EXPECT_FALSE(tb().QY.isActive());
}

TEST_F(TfrmTBTabelleTest, HelpShowsTheModuleHelpTextUnderTheProgramName)
{
    open();
    // The help text opens as a form of type TfrmQXRTFMessageWPT, whose title ends with " -
    // Hilfe".
    window->mnuHilfeClick();
    const UserDoor::Prompt help = UserDoor::lastShown();
    EXPECT_EQ(help.kind, u("form:TfrmQXRTFMessageWPT"));
    EXPECT_TRUE(help.title.endsWith(u(" -  Hilfe"))) << help.title.toStdString();
}

} // namespace
