/*
 * Tests the module chooser TfrmTBSelect, both as a dialog built directly on the collection and
 * through the collection calls GetTBCodeFromTable, GetTBFromTable and GetTBTextFromTable, which
 * open it at UserDoor. Each test seeds modules with add, then either inspects the grid columns and
 * widgets or queues UserDoor steps ("tick:", "dblclick:", "OK", "Esc", filter choices) that play
 * the user's part, and checks the codes, texts and recent list that come back. SetUp forgets the
 * remembered window bounds and all queued answers, so every test starts from the default placement
 * with an empty prompt record.
 */
#include "TextbausteineFixture.h"
#include "Utf8Text.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "library/TfrmTBSelect.h"
#include "platform/widgets/UserDoor.h"

namespace {

class TfrmTBSelectTest : public TextbausteineFixture {
protected:
    void SetUp() override
    {
        TextbausteineFixture::SetUp();
        // lastBounds is static and outlives each dialog, so without this reset a geometry set in
        // one test would place the windows of the next.
        TfrmTBSelect::lastBounds = QRect();
        // Drops answers still queued and prompts recorded by the test before.
        UserDoor::clear();
    }

    // Switches ASammlungID to the wanted collection only for the insert and restores 1, so the
    // dialogs opened afterwards always start on collection 1.
    void add(const char* code, const char* text, const char* bereich = "", int wertung = 0, int sammlung = 1)
    {
        tb().ASammlungID = sammlung;
        tb().AddTBString(u(code), u(text), u(bereich), wertung);
        tb().ASammlungID = 1;
    }

    // Reads one grid column top to bottom in display order; every cell of the column is expected
    // to hold an item.
    static QStringList column(const TfrmTBSelect& dialog, int col)
    {
        QStringList texts;
        for (int row = 0; row < dialog.sgTB->rowCount(); ++row)
            texts.append(dialog.sgTB->item(row, col)->text());
        return texts;
    }
};

// The joined codes follow the grid order, which puts the empty area first and then sorts by area
// and code (Z, A, B, C, as the detail checked at the end shows), never the order of ticking; for
// example, ticking C, Z, A gives "Z+A+C".
TEST_F(TfrmTBSelectTest, TickedCodesComeInListOrderWhateverTheOrderOfTicking)
{
    add("B", "Text B", "Deutsch");
    add("A", "Text A", "Deutsch");
    add("C", "Text C", "Mathe");
    add("Z", "Text Z", "");
    const struct {
        const char* name;
        QStringList steps;
        const char* codes; // empty: false
    } cases[] = {
        {"B then A", {"tick:B", "tick:A", "OK"}, "A+B"},
        {"across areas", {"tick:C", "tick:Z", "tick:A", "OK"}, "Z+A+C"},
        {"nothing ticked", {"OK"}, ""},
        {"ticked, then Esc", {"tick:A", "Esc"}, ""},
        {"the list's end cancels", {"tick:A"}, ""},
        {"double click", {"tick:C", "dblclick:B"}, "B+C"},
        {"rating filter empties the list", {"tick:A", "Wertung:9", "OK"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The "Wertung:9" step leaves its rating in AWertung (see DigitKeysChooseTheRating), so
        // area and rating are reset before every case, or the next list would start empty.
        tb().ABereich.clear();
        tb().AWertung = 0;
        UserDoor::queueAnswer(c.steps);
        EXPECT_EQ(tb().GetTBCodeFromTable(), u(c.codes));
    }
    // The last prompt is the one from the final case: its detail lists each row as code, text and
    // area separated by tabs, in grid order, and the title names the current collection.
    const UserDoor::Prompt shown = UserDoor::lastShown();
    EXPECT_EQ(shown.kind, u("form:TfrmTBSelect"));
    EXPECT_EQ(shown.title, u("Textbausteine auswählen  [Bausteinsammlung Nr. 1]"));
    EXPECT_EQ(shown.detail, u("Z\tText Z\t\nA\tText A\tDeutsch\nB\tText B\tDeutsch\nC\tText C\tMathe"));
}

// With trim false the placeholder "<Er/Sie>" stays in the joined text; with trim true it comes
// back resolved as "Er". Ticked texts are joined with one space in grid order (A before B).
TEST_F(TfrmTBSelectTest, TheCollectionResolvesThePickedCodes)
{
    add("A", "<Er/Sie> lernt");
    add("B", "gern.");
    const struct {
        bool trim;
        const char* text;
    } cases[] = {{false, "<Er/Sie> lernt gern."}, {true, "Er lernt gern."}};
    for (const auto& c : cases) {
        // The recent list is cleared so the comparison below sees only what this single pick
        // added.
        tb().ListeLetzteBausteine.clear();
        UserDoor::queueAnswer(QStringList{"tick:B", "tick:A", "OK"});
        const TTBCodeText got = tb().GetTBFromTable(c.trim);
        EXPECT_EQ(got.Code, u("A+B"));
        EXPECT_NE(got.Text.indexOf(u("lernt gern.")), -1);
        EXPECT_EQ(got.Text.startsWith(u("<")), !c.trim);
        // the raw joined text first, before it the text cells of the ticked rows
        EXPECT_EQ(tb().ListeLetzteBausteine, (QStringList{u("<Er/Sie> lernt gern."), u("gern."), u("<Er/Sie> lernt")}));

        tb().ListeLetzteBausteine.clear();
        UserDoor::queueAnswer(QStringList{"tick:B", "tick:A", "OK"});
        // Returns the same text as GetTBFromTable, but only the ticked row texts go to the recent
        // list, not the joined text.
        EXPECT_EQ(tb().GetTBTextFromTable(c.trim), got.Text);
        EXPECT_EQ(tb().ListeLetzteBausteine, (QStringList{u("gern."), u("<Er/Sie> lernt")}));
    }
    // With nothing ticked, "OK" yields an empty code and an empty text.
    UserDoor::queueAnswer(QStringList{"OK"});
    EXPECT_EQ(tb().GetTBFromTable(true).Code, QString());
    UserDoor::queueAnswer(QStringList{"OK"});
    EXPECT_EQ(tb().GetTBTextFromTable(true), QString());
}

// A module counts as formatted when its text starts with "{\rtf1", contains the "<!WPTools_Format"
// marker, or has a Format value; its text cell then reads "[Textblock] " plus its code. That
// label, not the stored text, is what goes to the recent list.
TEST_F(TfrmTBSelectTest, FormattedModulesShowTheirCodeAndGoToTheRecentListSo)
{
    add("P", "schlicht");
    add("R", "{\\rtf1 fett}");
    add("W", "<!WPTools_Format V=5/> Text");
    // add has no format parameter, so module F is stored through ABaustein to give it the Format
    // value "WPT".
    tb().ABaustein.Clear();
    tb().ABaustein.Code = u("F");
    tb().ABaustein.Text = u("gekennzeichnet");
    tb().ABaustein.Format = u("WPT");
    tb().ABausteinSaveID(-1);

    TfrmTBSelect dialog(tb());
    EXPECT_EQ(column(dialog, 2),
              (QStringList{u("[Textblock] F"), u("schlicht"), u("[Textblock] R"), u("[Textblock] W")}));
    dialog.setTicked(dialog.rowOfCode(u("R")), true);
    dialog.setTicked(dialog.rowOfCode(u("P")), true);
    tb().ListeLetzteBausteine.clear();
    // R is ticked first, yet the code is "P+R" in grid order, while the recent list holds the rows
    // newest first: R's label before P's text.
    EXPECT_EQ(dialog.GetTBCode(), u("P+R"));
    EXPECT_EQ(tb().ListeLetzteBausteine, (QStringList{u("[Textblock] R"), u("schlicht")}));
}

// Column 3 shows the area, with "." and the rating appended when the rating is not 0 (A:
// "Deutsch.3"). The empty area sorts first, so B is row 0.
TEST_F(TfrmTBSelectTest, AreaAndRatingShowTogetherAndMarkedModulesCarryTheStarMark)
{
    add("A", "eins", "Deutsch", 3);
    add("B", "zwei", "", 0);
    const int marked = insert(1, u("C"), u("drei"), u("Mathe"), true);
    ASSERT_GT(marked, 0);
    TfrmTBSelect dialog(tb());
    EXPECT_EQ(column(dialog, 3), (QStringList{u(""), u("Deutsch.3"), u("Mathe")}));
    // Only the marked module C (row 2) carries 99 under Qt::UserRole + 1 in its area cell.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(dialog.sgTB->item(row, 3)->data(Qt::UserRole + 1).toInt() == 99, row == 2) << row;
    // Column 0 keeps the module's database ID under Qt::UserRole; here it is the ID returned by
    // insert.
    EXPECT_EQ(dialog.sgTB->item(2, 0)->data(Qt::UserRole).toInt(), marked);
    const QStringList headers{u("M"), u("Kürzel"), u("Text"), u("Fachbereich")};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(dialog.sgTB->horizontalHeaderItem(col)->text(), headers.at(col));
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(dialog.sgTB->item(row, 0)->flags() & Qt::ItemIsEditable);
}

// Releasing a digit key on any of the dialog's widgets, from the keypad or not, sets the rating
// filter to that digit. The cases run one after another on the same dialog, so each starts from
// the state the previous one left.
TEST_F(TfrmTBSelectTest, DigitKeysChooseTheRating)
{
    add("A", "eins", "", 4);
    add("B", "zwei", "", 4);
    add("C", "drei", "", 7);
    add("D", "vier", "", 0);
    TfrmTBSelect dialog(tb());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* target;
        const char* codes;
        bool gridShown;
    } cases[] = {
        {Qt::Key_4, Qt::KeypadModifier, dialog.sgTB, "A B", true},
        {Qt::Key_0, Qt::KeypadModifier, dialog.cbBereich, "A B C D", true},
        {Qt::Key_7, Qt::NoModifier, dialog.btOK, "C", true},
        {Qt::Key_9, Qt::KeypadModifier, dialog.cbSammlung, "", false},
        {Qt::Key_0, Qt::NoModifier, dialog.sgTB, "A B C D", true},
    };
    // The filter keeps only the modules whose rating equals the digit (4 gives A and B but not C
    // with 7); 0 lifts it. With 9 nothing matches, so the grid hides and OK is disabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes);
        QTest::keyRelease(c.target, c.key, c.modifiers);
        EXPECT_EQ(column(dialog, 1).join(u(" ")), u(c.codes));
        EXPECT_EQ(dialog.sgTB->isVisibleTo(&dialog), c.gridShown);
        EXPECT_EQ(dialog.btOK->isEnabled(), c.gridShown);
        // Qt::Key_0 to Qt::Key_9 are consecutive key codes, so subtracting Qt::Key_0 gives the
        // digit, which is both the stored rating and the combo index.
        EXPECT_EQ(tb().AWertung, c.key - Qt::Key_0);
        EXPECT_EQ(dialog.cbTBWertung->currentIndex(), c.key - Qt::Key_0);
    }
}

// The area box offers the areas of the current collection plus the chosen filter area, even if
// that area has no module there (Mathe in collection 1). Matching ignores case ("deutsch" finds
// Deutsch), and the label turns red whenever an area filter is set.
TEST_F(TfrmTBSelectTest, AnAreaFilterWithoutModulesHidesTheGridAndKeepsTheArea)
{
    add("A", "eins", "Deutsch", 0, 1);
    add("B", "zwei", "Mathe", 0, 2);
    const struct {
        const char* name;
        int sammlung;
        const char* bereich;
        QStringList items;
        int rows;
        bool red;
    } cases[] = {
        {"all areas", 1, "", {"<alle>", "Deutsch"}, 1, false},
        {"an area of the collection", 1, "deutsch", {"<alle>", "Deutsch"}, 1, true},
        {"an area it lacks", 1, "Mathe", {"<alle>", "Deutsch", "Mathe"}, 0, true},
        {"the other collection", 2, "Mathe", {"<alle>", "Mathe"}, 1, true},
        // the areas are read before the collection number is mended: those of all collections
        {"a negative collection", -4, "", {"<alle>", "Deutsch", "Mathe"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tb().ASammlungID = c.sammlung;
        tb().ABereich = u(c.bereich);
        tb().AWertung = 0;
        TfrmTBSelect dialog(tb());
        QStringList items;
        for (int i = 0; i < dialog.cbBereich->count(); ++i)
            items.append(dialog.cbBereich->itemText(i));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(dialog.sgTB->rowCount(), c.rows);
        EXPECT_EQ(dialog.sgTB->isVisibleTo(&dialog), c.rows > 0);
        EXPECT_EQ(dialog.btOK->isEnabled(), c.rows > 0);
        EXPECT_EQ(dialog.lbBereich->palette().color(QPalette::WindowText), c.red ? QColor(Qt::red) : QColor(Qt::black));
        // A negative collection number is raised to at least 1 while the dialog is built.
        EXPECT_GE(tb().ASammlungID, 1);
    }
}

// Choosing collection 2 in the dialog keeps the area filter "Deutsch", so only C is listed, and
// both the new collection and the area stay in the collection object after the dialog closes.
TEST_F(TfrmTBSelectTest, ChoosingACollectionKeepsTheAreaAsFilter)
{
    add("A", "eins", "Deutsch", 0, 1);
    add("B", "zwei", "Mathe", 0, 2);
    add("C", "drei", "Deutsch", 0, 2);
    tb().SetSammlungen();
    tb().ABereich = u("Deutsch");
    UserDoor::queueAnswer(QStringList{"Sammlung:2", "tick:C", "OK"});
    EXPECT_EQ(tb().GetTBCodeFromTable(), u("C"));
    EXPECT_EQ(tb().ASammlungID, 2);
    EXPECT_EQ(tb().ABereich, u("Deutsch"));
    EXPECT_EQ(tb().Bereiche, (QStringList{u("Deutsch"), u("Mathe")}));
    // The title is recorded when the form is shown, so it still names collection 1.
    EXPECT_EQ(UserDoor::lastShown().title, u("Textbausteine auswählen  [Bausteinsammlung Nr. 1]"));

    // Choosing "<alle>" clears the stored area to an empty string.
    UserDoor::queueAnswer(QStringList{"Bereich:<alle>", "tick:B", "OK"});
    EXPECT_EQ(tb().GetTBCodeFromTable(), u("B"));
    EXPECT_EQ(tb().ABereich, QString());
}

// The first window sits at the top of the available screen area with 5 pixels free at the right,
// and its height is the screen height minus 100 but never below 250. After that, each closed
// window, whether cancelled by Esc or accepted by double click, leaves its geometry for the next
// one.
TEST_F(TfrmTBSelectTest, TheWindowOpensWhereTheLastOneClosed)
{
    add("A", "eins");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect kept;
    {
        TfrmTBSelect first(tb());
        EXPECT_EQ(first.geometry().top(), screen.top());
        EXPECT_EQ(first.geometry().right(), screen.right() - 5); // 5 pixels free at the right
        EXPECT_EQ(first.geometry().height(), std::max(250, screen.height() - 100));
        first.setGeometry(40, 60, 500, 300);
        kept = first.geometry();
        UserDoor::queueAnswer(QStringList{"Esc"});
        EXPECT_FALSE(first.execute());
    }
    TfrmTBSelect second(tb());
    EXPECT_EQ(second.geometry(), kept);
    second.setGeometry(70, 80, 520, 320);
    UserDoor::queueAnswer(QStringList{"dblclick:A"});
    EXPECT_TRUE(second.execute());
    TfrmTBSelect third(tb());
    EXPECT_EQ(third.geometry(), QRect(70, 80, 520, 320));
}

// Return takes the current row, although no row is ticked, and accepts the dialog.
TEST_F(TfrmTBSelectTest, EnterInTheGridTakesTheCurrentRow)
{
    add("A", "eins");
    add("B", "zwei");
    TfrmTBSelect dialog(tb());
    dialog.sgTB->setCurrentCell(1, 2);
    QTest::keyClick(dialog.sgTB, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetTBCode(), u("B"));
}

// The help button's text goes through UserDoor, so it is read back as the last prompt.
TEST_F(TfrmTBSelectTest, TheHelpButtonExplainsTheChoice)
{
    TfrmTBSelect dialog(tb());
    dialog.btHelp->click();
    const UserDoor::Prompt shown = UserDoor::lastShown();
    EXPECT_EQ(shown.text, u("Textbausteine aus Liste auswählen"));
    EXPECT_TRUE(shown.detail.startsWith(u("<b>Einzelbaustein einfügen:</b><br><br>Auswahl durch Doppelklick")));
    EXPECT_TRUE(shown.detail.endsWith(u("(Das Textbausteinfenster lässt sich mit der Maus vergrößern und verschieben)")));
}

} // namespace
