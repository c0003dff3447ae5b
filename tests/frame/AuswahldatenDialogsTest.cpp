/*
 * Tests the dialogs for the Auswahldaten lists kept in the Einstellungen table: the pick dialog,
 * the edit dialog and the print. Before each test the StoreFixture store gets a SCHULFORM list
 * with three entries. UserDoor plays the user's part: answers queued beforehand drive each dialog,
 * and the prompts it shows are recorded for the checks. Results are read from the returned
 * strings, from SQL rows and from the text of printed PDFs.
 */
#include "StoreFixture.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <utility>

#include "frame/TfrmDLGAuswahldatenDBEdit.h"
#include "frame/TfrmDLGAuswahldatenDBSelect.h"
#include "frame/TfrmQXAuswahldatenDBPrint.h"
#include "platform/dataset/SQLiteFile.h"
#include "support/PdfTools.h"

namespace {

class AuswahldatenDialogsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Each line is code=text. The pick and edit tests rely on this A, B, C list.
        store().AuswahldatenImportFromStringList({"A=Alpha", "B=Beta", "C=Gamma"}, "SCHULFORM", 0);
        UserDoor::clear();
    }

    QString pdfText(const QString& file)
    {
        // With -layout, pdftotext keeps each page's columns on their lines, and "-" sends the text
        // to standard output, which runTool returns.
        return runTool("pdftotext", {"-layout", file, "-"});
    }
};

TEST_F(AuswahldatenDialogsTest, PickAnswersTheTickedCodesInListOrder)
{
    // preset is the comma list of codes ticked on opening, and several allows more than one tick.
    // steps are the queued user actions, expected is the returned string, and shownTicks has one J
    // or N per list row.
    struct Case {
        const char* name;
        QString kategorie;
        QString preset;
        bool several;
        QStringList steps;
        QString expected;
        QString shownTicks; // the check cells as the dialog opened
    };
    // Worked example: with preset "C,A", rows A, B, C open as J, N, J, and OK returns "A,C" in
    // list order rather than in the preset's order. In single mode, "A,B" opens as JJN yet returns
    // only "A". An empty category returns the marker "{EMPTY}" and shows no rows.
    const Case cases[] = {
        {"preset ticked, OK in list order", "SCHULFORM", "C,A", true, {"OK"}, "A,C", "JNJ"},
        {"Esc keeps the preset", "SCHULFORM", "C,A", true, {"Esc"}, "C,A", "JNJ"},
        {"the list's end cancels", "SCHULFORM", "C,A", true, {"click:B"}, "C,A", "JNJ"},
        {"single mode keeps the first", "SCHULFORM", "A,B", false, {"OK"}, "A", "JJN"},
        {"multi click toggles", "SCHULFORM", "C,A", true, {"click:B", "click:C", "OK"}, "A,B", "JNJ"},
        {"single click ticks one", "SCHULFORM", "A", false, {"click:C", "OK"}, "C", "JNN"},
        {"double click ends with OK", "SCHULFORM", "A", false, {"dblclick:B"}, "B", "JNN"},
        {"all in multi mode", "SCHULFORM", "", true, {"alle", "OK"}, "A,B,C", "NNN"},
        {"all is off in single mode", "SCHULFORM", "", false, {"alle", "OK"}, "", "NNN"},
        {"none ticked", "SCHULFORM", "A,B", true, {"kein", "OK"}, "", "JJN"},
        {"empty list", "LEER", "X", true, {"OK"}, "{EMPTY}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDoor::clear();
        UserDoor::queueAnswer(c.steps);
        // Each case shows one prompt. Its detail text has a line per row whose first character is
        // that row's tick.
        EXPECT_EQ(store().DLGAuswahldatenToString(c.kategorie, c.preset, c.several), c.expected);
        ASSERT_EQ(UserDoor::shown().size(), 1);
        const UserDoor::Prompt shown = UserDoor::lastShown();
        EXPECT_EQ(shown.title, "Auswahl " + c.kategorie + "  (Bitte ankreuzen)");
        QString ticks;
        // SkipEmptyParts drops empty lines such as a trailing one, so ticks gets one character per
        // non-empty line.
        for (const QString& line : shown.detail.split('\n', Qt::SkipEmptyParts))
            ticks += line.left(1);
        EXPECT_EQ(ticks, c.shownTicks);
    }
}

TEST_F(AuswahldatenDialogsTest, AnEmptyPickListHidesAllAndNone)
{
    TfrmDLGAuswahldatenDBSelect dialog;
    UserDoor::queueAnswer(QStringList{"OK"});
    // The dialog itself also returns "{EMPTY}" for a category without rows, and hides both the all
    // and none buttons in that case.
    EXPECT_EQ(dialog.execute("LEER", "", true), "{EMPTY}");
    EXPECT_EQ(dialog.sg->rowCount(), 0);
    EXPECT_FALSE(dialog.btAuswahlAlle->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.btAuswahlKeiner->isVisibleTo(&dialog));
}

TEST_F(AuswahldatenDialogsTest, EditSavesTheGridWithItsRowsAsPositions)
{
    // steps edit the grid by row and cell, and afterSteps answers a question asked after them.
    // result is what DLGAuswahldatenEdit returns.
    struct Case {
        const char* name;
        QStringList steps;
        QVariant afterSteps; // a further answer, e.g. to the question of "clear"
        bool result;
        QStringList stored; // Name|VS|POS|Typ
    };
    // Worked example: after the import, the rows hold POS 0, 1, 2 with Typ NULL, and a save
    // rewrites them from 1 with Typ 0. In the first case, row 3's code is emptied: that row is not
    // stored, C keeps grid row 4 as POS 4, and the added row N takes 2. Esc without changes and a
    // refused clear leave the imported rows untouched. The close box saves too, but returns false.
    const Case cases[] = {
        {"rows added, emptied and kept", {"row:1", "add", "cell:2:1=N", "cell:2:2=Neu", "cell:3:1=", "Schließen"}, {},
         true, {"A|Alpha|1|0", "N|Neu|2|0", "C|Gamma|4|0"}},
        {"close box saves all the same", {"cell:1:2=Anders", "closebox"}, {}, false,
         {"A|Anders|1|0", "B|Beta|2|0", "C|Gamma|3|0"}},
        {"Esc without changes saves nothing", {"Esc"}, {}, true, {"A|Alpha|0|NULL", "B|Beta|1|NULL", "C|Gamma|2|NULL"}},
        {"sorted by text", {"sortBezeichnung", "cell:1:1=Z", "Schließen"}, {}, true, {"Z|Alpha|1|0", "B|Beta|2|0", "C|Gamma|3|0"}},
        {"deleted row", {"row:2", "delete", "Schließen"}, {}, true, {"A|Alpha|1|0", "C|Gamma|2|0"}},
        {"whole list cleared", {"clear", "Schließen"}, true, true, {}},
        {"clearing refused", {"clear", "Schließen"}, false, true, {"A|Alpha|0|NULL", "B|Beta|1|NULL", "C|Gamma|2|NULL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().AuswahldatenImportFromStringList({"A=Alpha", "B=Beta", "C=Gamma"}, "SCHULFORM", 0);
        UserDoor::clear();
        UserDoor::queueAnswer(c.steps);
        // An invalid QVariant means the case has no further answer. The "clear" cases queue true
        // or false as the reply to its question.
        if (c.afterSteps.isValid())
            UserDoor::queueAnswer(c.afterSteps);
        EXPECT_EQ(store().DLGAuswahldatenEdit("SCHULFORM", "Schulformen"), c.result);
        // Rows come back ordered by POS, so the expected list is also the saved order.
        EXPECT_EQ(rows("SELECT Name, VS, \"POS\", Typ FROM Einstellungen WHERE Kategorie = 'SCHULFORM' ORDER BY "
                       "\"POS\""),
                  c.stored);
        // The first prompt recorded is the edit form itself, under its class name.
        EXPECT_EQ(UserDoor::shown().first().kind, "form:TfrmDLGAuswahldatenDBEdit");
    }
}

// Rows move by dragging their first cell; Enter goes on to the next cell, also out of an
// editor; Ins inserts a row below the current one and Ctrl+Del deletes the current row. The
// list is saved in the order shown.
TEST_F(AuswahldatenDialogsTest, EditRowsMoveByDraggingAndKeysGoOnInsertAndDelete)
{
    // The close box answer ends execute. Showing the dialog afterwards gives the grid real
    // geometry for the mouse events below.
    TfrmDLGAuswahldatenDBEdit dialog;
    UserDoor::queueAnswer(QStringList{"closebox"});
    dialog.execute("SCHULFORM", "Schulformen"); // loads the list A, B, C and leaves it unchanged
    dialog.show();
    QTableWidget* grid = dialog.sgDaten;
    // codes reads column 1, the code column. Column 0 is the drag handle and column 2 holds the
    // text.
    const auto codes = [grid] {
        QStringList result;
        for (int row = 0; row < grid->rowCount(); ++row)
            result.append(grid->item(row, 1)->text());
        return result;
    };
    const auto current = [grid] { return std::make_pair(grid->currentRow(), grid->currentColumn()); };
    const auto handle = [grid](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };

    // Dragging row 2's handle onto row 0 moves C, text included, to the top and marks the dialog
    // modified.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, handle(2));
    QTest::mouseMove(grid->viewport(), handle(0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, handle(0));
    EXPECT_EQ(codes(), QStringList({"C", "A", "B"}));
    EXPECT_EQ(grid->item(0, 2)->text(), "Gamma");
    EXPECT_TRUE(dialog.modified());
    // Dragging a text cell selects; it moves nothing.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 2)).center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, handle(0));
    EXPECT_EQ(codes(), QStringList({"C", "A", "B"}));

    grid->setCurrentCell(0, 1);
    // Return moves from the code cell to the text cell of the same row. Keypad Enter from a text
    // cell goes on to the next row's code cell.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(current(), std::make_pair(0, 2));
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(current(), std::make_pair(1, 1));
    // While an editor is open, Return both commits "N" and moves on to the text cell.
    grid->editItem(grid->item(1, 1));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "N");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(grid->item(1, 1)->text(), "N");
    EXPECT_EQ(current(), std::make_pair(1, 2));

    // Insert adds an empty row below row 1 and puts the cursor in its code cell.
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(codes(), QStringList({"C", "N", "", "B"}));
    EXPECT_EQ(current(), std::make_pair(2, 1));
    grid->setCurrentCell(0, 1);
    QTest::keyClick(grid, Qt::Key_Delete); // a plain Del deletes no row
    EXPECT_EQ(codes(), QStringList({"C", "N", "", "B"}));
    // Ctrl+Del removes the current row 0, which is C.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(codes(), QStringList({"N", "", "B"}));

    // Saved POS follows the grid rows from 1: N, which keeps A's text, gets 1 and B gets 3. The
    // empty row 2 is not stored.
    EXPECT_TRUE(dialog.SaveList());
    EXPECT_EQ(rows("SELECT Name, VS, \"POS\" FROM Einstellungen WHERE Kategorie = 'SCHULFORM' ORDER BY \"POS\""),
              QStringList({"N|Alpha|1", "B|Beta|3"}));
}

TEST_F(AuswahldatenDialogsTest, AFailingLineOfTheEditDialogIsReportedAndTheOthersStay)
{
    // A text of 251 characters makes the save of row 2, code B, fail.
    const QString tooLong(251, u'y');
    UserDoor::queueAnswer(QStringList{"cell:2:2=" + tooLong, "Schließen"});
    // The dialog still reports success. Only B is missing afterwards, and a second prompt names
    // the failing line as code = text.
    EXPECT_TRUE(store().DLGAuswahldatenEdit("SCHULFORM", ""));
    EXPECT_EQ(list("SCHULFORM"), QStringList({"A=Alpha", "C=Gamma"}));
    ASSERT_EQ(UserDoor::shown().size(), 2);
    EXPECT_TRUE(UserDoor::lastShown().text.contains("B = " + tooLong));
}

TEST_F(AuswahldatenDialogsTest, AFailingSaveKeepsTheListAndSaysSo)
{
    // Another program holds the write lock on the table file.
    SQLiteFile other;
    // BEGIN IMMEDIATE on a second connection takes SQLite's write lock. The short busy timeout
    // makes our save give up quickly instead of waiting.
    other.open(dbDir() + "Einstellungen.dat", SQLiteFile::Mode::OpenExisting);
    other.exec("BEGIN IMMEDIATE");
    database.setBusyTimeout(50);
    UserDoor::queueAnswer(QStringList{"cell:1:2=Neu", "Schließen"});
    // The edit returns true but shows an error. Once the lock is released the list is as imported,
    // so the failed save left none of its changes.
    EXPECT_TRUE(store().DLGAuswahldatenEdit("SCHULFORM", ""));
    EXPECT_EQ(UserDoor::lastShown().kind, "error");
    EXPECT_TRUE(UserDoor::lastShown().text.startsWith("Die Liste „SCHULFORM“ konnte nicht gespeichert werden"))
        << UserDoor::lastShown().text.toStdString();
    other.rollback();
    EXPECT_EQ(list("SCHULFORM"), QStringList({"A=Alpha", "B=Beta", "C=Gamma"}));
}

TEST_F(AuswahldatenDialogsTest, PrintValuesFollowTheTypeCode)
{
    // One entry per Write function. The type each one stores decides how frxReport1GetValue prints
    // the value.
    store().WriteDBString("HILFE", "S", "Text");
    store().WriteDBInteger("HILFE", "I", 42);
    store().WriteDBBool("HILFE", "B1", true);
    store().WriteDBBool("HILFE", "B0", false);
    store().WriteDBFloat("HILFE", "F", 1.5);
    store().WriteDBDateTime("HILFE", "D0", 0);
    store().WriteDBTXT("HILFE", "T", "lang");
    store().WriteDBBLB("HILFE", "L", "blob");
    Query query(&database);
    query.setSql("SELECT *, VS AS Bezeichnung FROM Einstellungen WHERE Kategorie = 'HILFE' ORDER BY ID");
    query.open();
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values.append(TfrmQXAuswahldatenDBPrint::frxReport1GetValue("Einstellungen.Name", &query) + "=" +
                      TfrmQXAuswahldatenDBPrint::frxReport1GetValue("Einstellungen.Bezeichnung", &query));
    // Booleans and TXT print X when set. A false boolean, a datetime of 0 and a blob print
    // nothing, and the float uses a decimal comma.
    EXPECT_EQ(values, QStringList({"S=Text", "I=42", "B1=X", "B0=", "F=1,5", "D0=", "T=X", "L="}));
    // After the loop the query is at eof. The VS field, the TITEL field built from the program
    // name and an unknown name are checked there.
    EXPECT_EQ(TfrmQXAuswahldatenDBPrint::frxReport1GetValue("Einstellungen.VS", &query), "");
    EXPECT_EQ(TfrmQXAuswahldatenDBPrint::frxReport1GetValue("TITEL", &query), "Einstellungen " + QXProgObj->PName);
    EXPECT_EQ(TfrmQXAuswahldatenDBPrint::frxReport1GetValue("Unbekannt", &query), "");
}

TEST_F(AuswahldatenDialogsTest, ThePrintShowsTheChosenCategoriesButNeverDatei)
{
    // Three spellings of DATEI check that the category is kept out of the print whatever its case.
    store().WriteDBBool("HILFE", "Fernwartung", true);
    for (const char* datei : {"DATEI", "datei", "Datei"})
        store().WriteDBString(datei, "geheim", QString("versteckt-%1").arg(datei));
    struct Case {
        QString kategorie;
        QStringList shown;
        QStringList hidden;
    };
    // An empty kategorie prints SCHULFORM and HILFE together, while HILFE prints only its own
    // entries. Neither shows the DATEI values.
    const Case cases[] = {
        {"", {"SCHULFORM", "HILFE", "Fernwartung", "Gamma"}, {"versteckt", "DATEI"}},
        {"HILFE", {"HILFE", "Fernwartung"}, {"SCHULFORM", "versteckt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kategorie.toStdString());
        const QString pdf = temp.file("druck-" + c.kategorie + ".pdf");
        UserDoor::clear();
        // The first answer picks PDF output and the second gives the file name.
        UserDoor::queueAnswer(QString("PDF"));
        UserDoor::queueAnswer(pdf);
        EXPECT_TRUE(store().AuswahldatenPrint(c.kategorie));
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains("Einstellungen " + QXProgObj->PName)) << text.toStdString();
        EXPECT_TRUE(text.contains("Nr. / Kürzel"));
        EXPECT_TRUE(text.contains("Seite 1 von 1"));
        EXPECT_EQ(pdfInfo(pdf, "Author"), "JWD");
        EXPECT_EQ(pdfInfo(pdf, "Title"), "Einstellungen");
        EXPECT_EQ(pdfInfo(pdf, "Creator"), QXProgObj->PName);
        for (const QString& shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
        for (const QString& hidden : c.hidden)
            EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString();
    }
    // In the HILFE print, the set boolean shows as X beside its name.
    EXPECT_TRUE(pdfText(temp.file("druck-HILFE.pdf")).contains(QRegularExpression("Fernwartung\\s+X")));
    // Nothing to print: no preview.
    UserDoor::clear();
    // A category without entries returns true without showing any prompt.
    EXPECT_TRUE(store().AuswahldatenPrint("LEER"));
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST_F(AuswahldatenDialogsTest, ALongListRunsOverPagesWithTheirCount)
{
    QStringList lines;
    // 120 entries make the list run past the first page.
    for (int i = 1; i <= 120; ++i)
        lines.append(QString("K%1=Eintrag %1").arg(i));
    store().AuswahldatenImportFromStringList(lines, "LANG", 0);
    const QString pdf = temp.file("lang.pdf");
    UserDoor::queueAnswer(QString("PDF"));
    UserDoor::queueAnswer(pdf);
    EXPECT_TRUE(store().AuswahldatenPrint("LANG"));
    const QString text = pdfText(pdf);
    // The total page count is read from the first footer and must appear again in the last page's
    // footer.
    const QRegularExpressionMatch pages = QRegularExpression("Seite 1 von (\\d+)").match(text);
    ASSERT_TRUE(pages.hasMatch()) << text.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 2);
    EXPECT_TRUE(text.contains("Seite " + pages.captured(1) + " von " + pages.captured(1)));
    EXPECT_TRUE(text.contains("Eintrag 120"));
}

} // namespace
