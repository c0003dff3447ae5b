/*
 * Tests the grid window that takes text modules typed or pasted into a table and stores them in
 * the current collection. The fixture builds a fresh window for each test. Its helpers find a
 * column by its header title, so cells are addressed by meaning even after a header section was
 * dragged. take() queues the confirmation and calls btnOKClick, and stored() reads a collection's
 * rows in ID order. Tests cover column detection, placeholder conversion, skipped and refused
 * rows, repeated codes, clipboard pasting and its limits, the fill-area menu, the carrying of an
 * area typed at the second place, and keyboard editing.
 */
#include "QStringPrinter.h"
#include "support/Shots.h"
#include "TextbausteineFixture.h"

#include "library/ClipboardTable.h"
#include "library/TfrmTBImportTabelle.h"
#include "platform/widgets/UserDoor.h"
#include "support/ShownMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// UTF-8 conversion for the German literals.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QString Uebernehmen = u("Übernehmen");

class ImportTabelleTest : public TextbausteineFixture {
protected:
    void SetUp() override
    {
        TextbausteineFixture::SetUp();
        // Tests that loop build the window again for each case, so drags and cells never pass from
        // one case to the next.
        window = std::make_unique<TfrmTBImportTabelle>(tb());
    }
    void TearDown() override
    {
        // The window was built on tb(), so it is destroyed before the fixture's own teardown.
        window.reset();
        TextbausteineFixture::TearDown();
    }

    QTableWidget& grid() { return *window->sg; }

    // The grid's own index of the column titled so, wherever it was dragged.
    int column(const QString& title)
    {
        for (int c = 0; c < grid().columnCount(); ++c) {
            if (grid().horizontalHeaderItem(c)->text() == title)
                return c;
        }
        // An unknown title fails the test but still returns column 0, so the caller can go on.
        ADD_FAILURE() << qPrintable(title);
        return 0;
    }

    // Drags the column titled so to the given place from the left.
    void drag(const QString& title, int place)
    {
        QHeaderView* header = grid().horizontalHeader();
        // moveSection works on visual indices, so the column is first mapped to where it is shown
        // now.
        header->moveSection(header->visualIndex(column(title)), place);
    }

    void put(int row, const QString& title, const QString& text)
    {
        // setItem takes the logical column, which stays the same when the header is dragged.
        grid().setItem(row, column(title), new QTableWidgetItem(text));
    }
    void putRow(int row, const QStringList& kuerzelBereichTextWertung)
    {
        // The area column's title is the collection's group label. Missing entries in the list
        // become empty cells through value(i).
        const QStringList titles{u("Kürzel"), tb().Gruppenbezeichnung, u("Text"), u("Wertung")};
        for (int i = 0; i < titles.size(); ++i)
            put(row, titles.at(i), kuerzelBereichTextWertung.value(i));
    }
    QString at(int row, const QString& title)
    {
        const QTableWidgetItem* item = grid().item(row, column(title));
        // A cell without an item reads as empty.
        return item ? item->text() : QString();
    }

    void take()
    {
        UserDoor::queueAnswer(Uebernehmen);
        window->btnOKClick();
    }

    // "KZ|Text|Fachbereich|Wertung" of every module of a collection in ID order.
    QStringList stored(int sammlung = 1)
    {
        return rows(u("SELECT KZ, Text, Fachbereich, Wertung FROM Textbausteine WHERE SammlungID=%1 ORDER BY ID")
                        .arg(sammlung));
    }

    std::unique_ptr<TfrmTBImportTabelle> window;
};

TEST_F(ImportTabelleTest, UebernehmenReadsTheColumnsWhereverTheyWereDragged)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> drags; // column title, new place
        int code, bereich, text, wertung;                 // the places found
    } cases[] = {
        {"as opened", {}, 0, 1, 2, 3},
        {"Text first", {{"Text", 0}}, 1, 2, 0, 3},
        {"Wertung first, Kürzel last", {{"Wertung", 0}, {"Kürzel", 3}}, 3, 1, 2, 0},
        {"reversed", {{"Wertung", 0}, {"Text", 1}, {"Fachbereich", 2}}, 3, 2, 1, 0},
    };
    for (const auto& c : cases) {
        tb().DeleteAll(-1);
        window = std::make_unique<TfrmTBImportTabelle>(tb());
        for (const auto& [title, place] : c.drags)
            drag(u(title), place);
        putRow(0, {u("K1"), u("Mathe"), u("Erster Text"), u("2")});
        // An empty rating is stored as 0.
        putRow(1, {u("K2"), u("Deutsch"), u("Zweiter Text"), u("")});
        UserDoor::clear();
        take();
        EXPECT_EQ(window->colCode, c.code) << c.name;
        EXPECT_EQ(window->colBereich, c.bereich) << c.name;
        EXPECT_EQ(window->colText, c.text) << c.name;
        EXPECT_EQ(window->colWertung, c.wertung) << c.name;
        EXPECT_EQ(stored(), (QStringList{u("K1|Erster Text|Mathe|2"), u("K2|Zweiter Text|Deutsch|0")})) << c.name;
        // Taking shows a single confirmation with Übernehmen and Abbrechen.
        ASSERT_EQ(UserDoor::shown().size(), 1) << c.name;
        EXPECT_EQ(UserDoor::shown().first().text, u("Textbausteine übernehmen")) << c.name;
        EXPECT_EQ(UserDoor::shown().first().buttons, (QStringList{Uebernehmen, u("Abbrechen")})) << c.name;
    }
}

TEST_F(ImportTabelleTest, UebernehmenConvertsPlaceholdersSkipsIncompleteRowsAndUpdatesByCodeInAnyCase)
{
    // Already present: "abc" and "Mü" in collection 1, and "XY" in collection 2.
    insert(1, u("abc"), u("alt"), u("Alt"));
    insert(2, u("XY"), u("andere Sammlung"));
    insert(1, u("Mü"), u("Umlaut"));
    const struct {
        // Traced: " ABC " is trimmed and updates "abc" under the new spelling and area, with
        // [Vorname] and [Folgeklasse] converted. Rows without a code or text, or with a blank
        // code, are skipped. "xy" is new because XY is in collection 2. "MÜ" stays apart from
        // "Mü". Rating "x" and the overlong number give 0, and " 12 " gives 12. [Name] and
        // [Nachname] both become <Schülername>.
        QStringList row; // Kürzel, Bereich, Text, Wertung
    } rowsTyped[] = {
        {{u(" ABC "), u(" Mathe "), u("[Vorname] kommt in [Folgeklasse]."), u("3")}},
        {{u(""), u("Mathe"), u("ohne Kürzel"), u("1")}},
        {{u("K2"), u("Mathe"), u(""), u("1")}},
        {{u("   "), u(""), u("nur Blanks als Kürzel"), u("")}},
        {{u("xy"), u(""), u("neu in Sammlung 1"), u("x")}},
        {{u("MÜ"), u(""), u("ü ist kein Buchstabe von a bis z"), u(" 12 ")}},
        {{u("Z"), u(""), u("[Name], [Nachname]:\nab [Wiederbeginn]"), u("99999999999")}},
    };
    for (int r = 0; r < int(std::size(rowsTyped)); ++r)
        putRow(r, rowsTyped[r].row);

    // Cancelling the confirmation stores nothing, so the three rows set up above remain.
    UserDoor::queueAnswer(u("Abbrechen"));
    window->btnOKClick();
    EXPECT_EQ(tb().TBAnzahl(), 3);

    take();
    EXPECT_EQ(stored(), (QStringList{
                            u("ABC|<Schülervorname> kommt in <SchülerNeueStufe>.|Mathe|3"),
                            u("Mü|Umlaut||NULL"),
                            u("xy|neu in Sammlung 1|NULL|0"), // an empty area is stored as none, as by the file imports
                            u("MÜ|ü ist kein Buchstabe von a bis z|NULL|12"),
                            u("Z|<Schülername>, <Schülername>:\nab <Konferenzdatum>|NULL|0"),
                        }));
    EXPECT_EQ(stored(2), QStringList{u("XY|andere Sammlung||NULL")});
    // The grid keeps what was typed; the window stays for more.
    EXPECT_EQ(at(0, u("Text")), u("[Vorname] kommt in [Folgeklasse]."));
}

TEST_F(ImportTabelleTest, AFailingTableEndsTheTakingWithOneMessageAndTheFirstRowSelected)
{
    // Row 0 lacks a code and is skipped; removeTable makes the first real save fail.
    putRow(0, {u(""), u(""), u("übersprungen"), u("")});
    putRow(1, {u("K1"), u(""), u("eins"), u("")});
    putRow(2, {u("K2"), u(""), u("zwei"), u("")});
    removeTable();
    take();
    // The confirmation and one error; the detail says nothing was taken. The current row is 1, the
    // first row that would have been stored, and the grid keeps its cells.
    EXPECT_EQ(shownMessageTexts(), (QStringList{u("Textbausteine übernehmen"),
                                                u("Fehler beim Importieren der Textbausteine")}));
    EXPECT_TRUE(UserDoor::lastShown().detail.startsWith(u("Es wurde nichts übernommen: ")));
    EXPECT_EQ(grid().currentRow(), 1);
    EXPECT_EQ(at(2, u("Text")), u("zwei"));
}

// The limits of the file imports: a code of at most 40 characters, an area of at most 100.
TEST_F(ImportTabelleTest, OverLongFieldsAreRefusedAsByTheFileImportsAndNothingOfThemIsStored)
{
    const QString longCode(1000, u'k');
    const struct {
        const char* name;
        QStringList row;    // Kürzel, Bereich, Text, Wertung
        QString shownCode;  // as the message names the module
        const char* reason;
    } cases[] = {
        {"code of 41 characters", {QString(41, u'k'), u("Mathe"), u("Text"), u("1")}, QString(40, u'k') + u("…"),
         "Der Text für das Feld „KZ“ ist zu lang: 41 Zeichen, erlaubt sind höchstens 40."},
        {"code of 1,000 characters", {longCode, u("Mathe"), u("Text"), u("1")}, QString(40, u'k') + u("…"),
         "Der Text für das Feld „KZ“ ist zu lang: 1000 Zeichen, erlaubt sind höchstens 40."},
        {"area of 101 characters", {u("K1"), QString(101, u'b'), u("Text"), u("")}, u("K1"),
         "Der Text für das Feld „Fachbereich“ ist zu lang: 101 Zeichen, erlaubt sind höchstens 100."},
        {"area of 8 MB", {u("K2"), QString(8 * 1024 * 1024, u'b'), u("Text"), u("")}, u("K2"),
         "Der Text für das Feld „Fachbereich“ ist zu lang: 8388608 Zeichen, erlaubt sind höchstens 100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<TfrmTBImportTabelle>(tb());
        // Placed at row 2, so the current row afterwards shows which row was refused.
        putRow(2, c.row);
        UserDoor::clear();
        take();
        EXPECT_EQ(tb().TBAnzahl(), 0);
        EXPECT_EQ(shownMessageTexts(),
                  (QStringList{u("Textbausteine übernehmen"), u("Es wurden keine Bausteine übernommen")}));
        EXPECT_EQ(UserDoor::lastShown().detail,
                  u("Diese Bausteine konnten nicht gespeichert werden:\n„%1“: %2").arg(c.shownCode, u(c.reason)));
        EXPECT_EQ(grid().currentRow(), 2);
    }
    // Beside rows within the limits: those are stored, the message names the others.
    window = std::make_unique<TfrmTBImportTabelle>(tb());
    // Exactly 40 and 100 characters pass. The four over-long rows in rows 1 to 4 are all named in
    // one message, and the current row moves to 1, the first refused row.
    putRow(0, {QString(40, u'k'), QString(100, u'b'), u("genau an den Grenzen"), u("")});
    for (int r = 0; r < int(std::size(cases)); ++r)
        putRow(r + 1, cases[r].row);
    putRow(5, {u("K5"), u(""), u("fünf"), u("")});
    UserDoor::clear();
    take();
    EXPECT_EQ(stored(), (QStringList{QString(40, u'k') + u("|genau an den Grenzen|") + QString(100, u'b') + u("|0"),
                                     u("K5|fünf|NULL|0")}));
    EXPECT_EQ(UserDoor::lastShown().text, u("Nicht alle Bausteine wurden übernommen"));
    EXPECT_EQ(UserDoor::lastShown().detail.count(u("ist zu lang")), 4);
    EXPECT_EQ(grid().currentRow(), 1);
}

// Where codes repeat, in the table or in the collection, the first module with the code is the
// one that is updated, as by a file's import.
TEST_F(ImportTabelleTest, RepeatedCodesOfAPastedTableEndInTheFirstModuleWithTheCode)
{
    // Two modules whose codes differ only in case in collection 1, and K1 in collection 2.
    insert(1, u("ab"), u("erstes ab"));
    insert(1, u("AB"), u("zweites AB"));
    insert(2, u("K1"), u("andere Sammlung"));
    // Tab-separated rows ending in CRLF. Traced: "Ab" and then "AB" both update the first module
    // "ab", which ends as "AB|drei|Sport|4". "K1" is new in collection 1 and "k1" updates it
    // again, while the second "AB" module and collection 2 stay untouched.
    QGuiApplication::clipboard()->setText(u("Ab\tMathe\teins\t1\r\nK1\tMathe\terster\t2\r\n"
                                            "k1\tDeutsch\tzweiter\t3\r\nAB\tSport\tdrei\t4\r\n"));
    // Pasting starts at the current cell.
    grid().setCurrentCell(0, 0);
    UserDoor::queueAnswer(u("Inhalt aus Zwischenablage übernehmen"));
    window->btnPasteClick();
    take();
    EXPECT_EQ(stored(), (QStringList{u("AB|drei|Sport|4"), u("AB|zweites AB||NULL"), u("k1|zweiter|Deutsch|3")}));
    EXPECT_EQ(stored(2), QStringList{u("K1|andere Sammlung||NULL")});
    // Two prompts: the paste confirmation and the take confirmation, and no error.
    EXPECT_EQ(shownMessageTexts(),
              (QStringList{u("Textbausteine aus Zwischenablage einfügen"), u("Textbausteine übernehmen")}));
}

TEST_F(ImportTabelleTest, APasted150RowTableGrowsTheGridAndKeepsMultiLineCells)
{
    QString clipboard;
    for (int i = 1; i <= 150; ++i) {
        // Row 75 is a quoted cell with CRLF, doubled quotes, a tab and LF inside. After pasting,
        // the quotes are removed, CRLF becomes LF, "" becomes ", the tab stays, and [Vorname] is
        // converted.
        const QString text = i == 75 ? u("\"Liebe [Vorname],\r\nsag \"\"Danke\"\"\tund\nmehr\"")
                                     : u("Text %1 für [Name]").arg(i);
        // The area is i%3 and the rating i%10, so row 75 gets "Bereich 0" and row 150 gets rating
        // 0.
        clipboard += u("K%1\tBereich %2\t%3\t%4\r\n").arg(i).arg(i % 3).arg(text).arg(i % 10);
    }
    QGuiApplication::clipboard()->setText(clipboard);
    // Row 0 is typed before the paste, which starts at row 1; the paste still turns row 0's
    // brackets into angle brackets.
    putRow(0, {u("VORHER"), u(""), u("[bleibt] umgesetzt"), u("")});
    grid().setCurrentCell(1, 0);

    UserDoor::queueAnswer(u("Inhalt aus Zwischenablage übernehmen"));
    window->btnPasteClick();
    EXPECT_EQ(UserDoor::lastShown().text, u("Textbausteine aus Zwischenablage einfügen"));
    // Row 0 plus 150 pasted rows: the grid grows to hold them.
    ASSERT_GE(grid().rowCount(), 151);
    EXPECT_EQ(at(0, u("Text")), u("<bleibt> umgesetzt"));
    EXPECT_EQ(at(1, u("Kürzel")), u("K1"));
    EXPECT_EQ(at(150, u("Kürzel")), u("K150"));
    EXPECT_EQ(at(150, u("Wertung")), u("0"));
    EXPECT_EQ(at(75, u("Text")), u("Liebe <Schülervorname>,\nsag \"Danke\"\tund\nmehr"));
    EXPECT_EQ(at(75, u("Fachbereich")), u("Bereich 0"));
    EXPECT_EQ(at(76, u("Text")), u("Text 76 für <Schülername>"));
    grid().scrollToItem(grid().item(70, 0), QAbstractItemView::PositionAtTop);
    grid().setCurrentCell(75, column(u("Text")));
    shoot(window.get(), u("tb-import-tabelle"));

    take();
    // 151 modules, VORHER plus the 150 pasted; GetTBText finds "k150" although it was stored as
    // "K150".
    EXPECT_EQ(tb().TBAnzahl(), 151);
    EXPECT_EQ(tb().GetTBText(u("K75")), u("Liebe <Schülervorname>,\nsag \"Danke\"\tund\nmehr"));
    EXPECT_EQ(tb().GetTBText(u("k150")), u("Text 150 für <Schülername>"));
}

TEST_F(ImportTabelleTest, PastingFollowsTheColumnsAsTheUserArrangedThem)
{
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> drags;
        int row, place;        // the current cell, as seen from the left
        const char* clipboard; // one row
        QStringList expected;  // Kürzel, Bereich, Text, Wertung of that row
    } cases[] = {
        {"as opened", {}, 0, 0, "K\tB\tT\t4\n", {u("K"), u("B"), u("T"), u("4")}},
        {"Text dragged first", {{"Text", 0}}, 0, 0, "T\tK\tB\t4\n", {u("K"), u("B"), u("T"), u("4")}},
        {"from the third place, the rest cut", {}, 3, 2, "T\t4\tzu viel\n", {u(""), u(""), u("T"), u("4")}},
        {"no current cell", {}, -1, -1, "K\tB\n", {u("K"), u("B"), u(""), u("")}},
    };
    for (const auto& c : cases) {
        window = std::make_unique<TfrmTBImportTabelle>(tb());
        for (const auto& [title, place] : c.drags)
            drag(u(title), place);
        if (c.row >= 0)
            grid().setCurrentCell(c.row, grid().horizontalHeader()->logicalIndex(c.place));
        QGuiApplication::clipboard()->setText(u(c.clipboard));
        UserDoor::queueAnswer(u("Inhalt aus Zwischenablage übernehmen"));
        window->btnPasteClick();
        const int row = std::max(c.row, 0);
        const QStringList got{at(row, u("Kürzel")), at(row, u("Fachbereich")), at(row, u("Text")), at(row, u("Wertung"))};
        EXPECT_EQ(got, c.expected) << c.name;
        // A one-row paste leaves the row count at StartRows.
        EXPECT_EQ(grid().rowCount(), TfrmTBImportTabelle::StartRows) << c.name;
    }
}

TEST_F(ImportTabelleTest, APasteThatIsCancelledOrTooLargeLeavesTheGridAsItWas)
{
    putRow(0, {u("K"), u(""), u("[bleibt]"), u("")});
    QGuiApplication::clipboard()->setText(u("X\tY\tZ\n"));
    UserDoor::queueAnswer(u("Abbrechen"));
    window->btnPasteClick();
    // A cancelled paste keeps the grid as it was, brackets unconverted included.
    EXPECT_EQ(at(0, u("Kürzel")), u("K"));
    EXPECT_EQ(at(0, u("Text")), u("[bleibt]"));

    UserDoor::clear();
    // One character over maxChars is refused with only the refusal message, and the grid keeps its
    // rows and cells.
    EXPECT_FALSE(window->PasteTable(QString(ClipboardTable::Limits{}.maxChars + 1, u'x')));
    EXPECT_EQ(shownMessageTexts(), QStringList{u("Einfügen aus der Zwischenablage nicht möglich")});
    EXPECT_EQ(UserDoor::lastShown().detail.left(43), u("Der Inhalt der Zwischenablage ist zu groß: "));
    EXPECT_EQ(at(0, u("Kürzel")), u("K"));
    EXPECT_EQ(grid().rowCount(), TfrmTBImportTabelle::StartRows);
}

TEST_F(ImportTabelleTest, TheFirstModulesAreaGoesToEveryRowWithATextWhicheverRowIsSelected)
{
    // The area comes from row 0 (Mathe), whatever row is selected, even row 99. Rows with a text
    // and no area get it, including row 3, which has no code. Row 2 has no text and keeps Deutsch,
    // and the empty row 4 stays empty.
    for (int selected : {0, 2, 3, 99}) {
        window = std::make_unique<TfrmTBImportTabelle>(tb());
        // Moving the area column checks that the fill finds it by its title, not by its place.
        drag(u("Fachbereich"), 3);
        putRow(0, {u("K0"), u("Mathe"), u("t0"), u("")});
        putRow(1, {u("K1"), u(""), u("t1"), u("")});
        putRow(2, {u("K2"), u("Deutsch"), u(""), u("")});
        putRow(3, {u(""), u("Kunst"), u("t3"), u("")});
        grid().setCurrentCell(selected, 0);
        UserDoor::clear();
        UserDoor::queueAnswer(u("Bereich für alle eintragen"));
        window->mnuBereichFuerAlleClick();
        EXPECT_EQ(UserDoor::lastShown().text, u("Bereich [Mathe] für alle eintragen")) << selected;
        EXPECT_EQ(UserDoor::lastShown().buttons.first(), u("Bereich für alle eintragen")) << selected;
        const QStringList areas{at(0, u("Fachbereich")), at(1, u("Fachbereich")), at(2, u("Fachbereich")),
                                at(3, u("Fachbereich")), at(4, u("Fachbereich"))};
        EXPECT_EQ(areas, (QStringList{u("Mathe"), u("Mathe"), u("Deutsch"), u("Mathe"), u("")})) << selected;
    }
    // On cancel, a row's own area stays.
    putRow(1, {u("K1"), u("Eigen"), u("t1"), u("")});
    UserDoor::queueAnswer(u("Abbrechen"));
    window->mnuBereichFuerAlleClick();
    EXPECT_EQ(at(1, u("Fachbereich")), u("Eigen"));
}

TEST_F(ImportTabelleTest, AnAreaTypedIntoTheSecondPlaceIsCarriedIntoRowsWhoseFirstCellIsTyped)
{
    const struct {
        const char* step; // "row:place=text"
        const char* newCode;
        const char* secondPlaceOfRow; // the cell at the second place of that row afterwards
    } steps[] = {
        {"0:0=K0", "", ""},
        {"0:1=Mathe", "Mathe", "Mathe"},
        {"1:0=K1", "Mathe", "Mathe"},
        {"2:2=nur Text", "Mathe", ""},
        {"3:0=", "Mathe", ""},            // an empty code carries nothing
        {"4:1=Deutsch", "Deutsch", "Deutsch"},
        {"5:0=K5", "Deutsch", "Deutsch"},
        {"6:1=", "", ""},
        {"7:0=K7", "", ""},
    };
    // Traced: typing at place 1 sets newCode() to that text, and typing an empty text clears it.
    // Typing a non-empty code at place 0 copies newCode() into that row's place 1. An empty code
    // or text at other places copies nothing.
    for (const auto& s : steps) {
        const QString step = u(s.step);
        const int row = step.section(u':', 0, 0).toInt();
        const int place = step.section(u':', 1).section(u'=', 0, 0).toInt();
        window->typeCell(row, place, step.section(u'=', 1));
        EXPECT_EQ(window->newCode(), u(s.newCode)) << s.step;
        EXPECT_EQ(window->cellText(row, 1), u(s.secondPlaceOfRow)) << s.step;
    }
    // Cells set by the window itself are no typing.
    QGuiApplication::clipboard()->setText(u("K8\tSport\tText\n"));
    grid().setCurrentCell(8, 0);
    UserDoor::queueAnswer(u("Inhalt aus Zwischenablage übernehmen"));
    window->btnPasteClick();
    // A pasted area leaves newCode() untouched, so it stays empty from step "6:1=".
    EXPECT_EQ(window->newCode(), u(""));

    // The rule keeps to the first two places, whatever columns were dragged there.
    drag(u("Text"), 0);
    window->typeCell(9, 1, u("K9"));
    window->typeCell(10, 0, u("ein Text"));
    EXPECT_EQ(at(10, u("Kürzel")), u("K9"));
}

TEST_F(ImportTabelleTest, EnterMovesOnArrowDownAtTheEndAddsARowAndTheRowKeysWork)
{
    // Shown and activated so that key events reach the cell editor.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    grid().setFocus();
    grid().setCurrentCell(0, 1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &grid()); // editing is always on
    QTest::keyClicks(editor, u("Mathe"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(at(0, u("Fachbereich")), u("Mathe"));
    EXPECT_EQ(grid().currentRow(), 0);
    // Return commits the cell and moves one place right within the row.
    EXPECT_EQ(grid().currentColumn(), 2);
    EXPECT_EQ(window->newCode(), u("Mathe"));

    grid().setCurrentCell(0, 3);
    QTest::keyClicks(QApplication::focusWidget(), u("5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(at(0, u("Wertung")), u("5"));
    EXPECT_EQ(grid().currentRow(), 1); // past the row's end to the next row
    EXPECT_EQ(grid().currentColumn(), 0);
    QTest::keyClicks(QApplication::focusWidget(), u("K1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // "K1" typed at place 0 of row 1 carries the "Mathe" typed earlier at place 1.
    EXPECT_EQ(at(1, u("Fachbereich")), u("Mathe"));

    // The column order as seen: Text dragged first, Enter goes from Text to Kürzel.
    drag(u("Text"), 0);
    grid().setCurrentCell(2, column(u("Text")));
    // Enter follows the visual order: from Text at place 0 to Kürzel at place 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid().currentColumn(), column(u("Kürzel")));

    const int rows = grid().rowCount();
    grid().setCurrentCell(rows - 1, 0);
    // Down on the last row appends a row and moves into it; on earlier rows it only moves.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid().rowCount(), rows + 1);
    EXPECT_EQ(grid().currentRow(), rows);
    grid().setCurrentCell(rows - 5, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid().rowCount(), rows + 1);

    put(3, u("Kürzel"), u("drei"));
    put(4, u("Kürzel"), u("vier"));
    grid().setCurrentCell(4, 0);
    // Insert adds an empty row at the current row and pushes the rest down; Ctrl+Delete removes
    // the current row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    EXPECT_EQ(grid().rowCount(), rows + 2);
    EXPECT_EQ(at(4, u("Kürzel")), u(""));
    EXPECT_EQ(at(5, u("Kürzel")), u("vier"));
    grid().setCurrentCell(3, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(grid().rowCount(), rows + 1);
    EXPECT_EQ(at(3, u("Kürzel")), u(""));
    EXPECT_EQ(at(4, u("Kürzel")), u("vier"));

    // Enter in the grid never reaches the default button "Übernehmen".
    EXPECT_TRUE(UserDoor::shown().isEmpty());
    window->hide();
}

TEST_F(ImportTabelleTest, AMultiLineCellOpenedForEditingKeepsItsLineBreaks)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    put(0, u("Text"), u("Zeile 1\nZeile 2"));
    grid().setFocus();
    grid().setCurrentCell(0, column(u("Text")));
    // Return opens the cell's editor, and moving to another cell commits it; the line break must
    // survive this round trip.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    grid().setCurrentCell(1, 0);
    EXPECT_EQ(at(0, u("Text")), u("Zeile 1\nZeile 2"));
    window->hide();
}

TEST_F(ImportTabelleTest, DLGImportTabelleRunsTheWindowOnTheCollection)
{
    tb().Gruppenbezeichnung = u("Fach");
    tb().ASammlungID = 4;
    // The form's answer is a list of cell edits as "cell:row:place=text", ending with the button;
    // the second answer confirms the taking. Row 1's "Sport" comes from the second-place rule.
    // DLGImportTabelle still returns false although both rows are stored in collection 4.
    UserDoor::queueAnswer(QVariantList{u("cell:0:0=K1"), u("cell:0:1=Sport"), u("cell:0:2=[Name] läuft"),
                                       u("cell:1:0=K2"), u("cell:1:2=schwimmt"), Uebernehmen});
    UserDoor::queueAnswer(Uebernehmen);
    EXPECT_FALSE(tb().DLGImportTabelle(nullptr));
    ASSERT_EQ(UserDoor::shown().size(), 2);
    EXPECT_EQ(UserDoor::shown().first().kind, u("form:TfrmTBImportTabelle"));
    EXPECT_TRUE(UserDoor::shown().first().text.startsWith(u("Hier können Sie Textbausteine")));
    EXPECT_EQ(UserDoor::shown().last().text, u("Textbausteine übernehmen"));
    EXPECT_EQ(stored(4), (QStringList{u("K1|<Schülername> läuft|Sport|0"), u("K2|schwimmt|Sport|0")}));

    UserDoor::clear();
    // This is the fixture's own window, not the one DLGImportTabelle showed; help shows a single
    // message.
    window->btnHelpClick();
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().text, u("Textbaustein-Schnelleingabe"));
    EXPECT_TRUE(UserDoor::lastShown().detail.startsWith(u("In diesem Fenster können Sie neue Textbausteine")));
}

} // namespace
