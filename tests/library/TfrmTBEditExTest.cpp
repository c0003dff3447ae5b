/*
 * Tests the dialog that edits a single text module, on the text-module fixture, with the shared
 * font size reset and the prompt log cleared before each test. Tests either call
 * TfrmTBEditEx::Execute directly, with a module ID or the NewModule or CopiedModule value, or go
 * through the collection's DLG calls that open it. Queued answers fill the dialog's fields by
 * widget name, press its buttons or answer the questions it asks. Results are checked in the
 * widgets and in the Textbausteine table. The dialog presets itself from the collection's current
 * state, so that state is loaded with ABausteinLoadID and its fields are set before the dialog is
 * built.
 */
#include "TextbausteineFixture.h"
#include "Utf8Text.h"
#include "TypedKeys.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "frame/QXProg.h"
#include "library/TfrmTBEditEx.h"
#include "platform/widgets/UserDoor.h"

namespace {

class TfrmTBEditExTest : public TextbausteineFixture {
protected:
    void SetUp() override
    {
        TextbausteineFixture::SetUp();
        // lastFontSize is static and passes a size from one opening to the next, so each test
        // starts from 0.
        TfrmTBEditEx::lastFontSize = 0;
        UserDoor::clear();
    }

    // Counts the showings of the edit form itself; a refused save shows it again, so a count of 2
    // means it reopened once.
    int formPrompts() const
    {
        int count = 0;
        for (const UserDoor::Prompt& prompt : UserDoor::shown())
            count += prompt.kind == QLatin1String("form:TfrmTBEditEx") ? 1 : 0;
        return count;
    }

    // The box's entries in display order, for comparing with an expected list.
    static QStringList items(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
};

TEST_F(TfrmTBEditExTest, TheCodeTakesLettersDigitsUmlautsAndUnderscoreOnly)
{
    // Each string is typed as key events: letters, digits, underscore and accented Latin letters
    // are kept, while punctuation, space, the euro sign, Greek and emoji are dropped.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Ab9", "Ab9"}, {"ä", "ä"}, {"ß", "ß"}, {"_", "_"}, {"ÄÖÜöü", "ÄÖÜöü"}, {"-", ""}, {".", ""},
        {" ", ""},      {"+", ""},   {"é", "é"}, {"€", ""},   {"Ω", ""},          {"😀", ""},
    };
    TfrmTBEditEx dialog(tb());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.edCode->clear();
        typeText(dialog.edCode, u(c.typed));
        EXPECT_EQ(dialog.edCode->text(), u(c.kept));
    }
    dialog.edCode->setText(u("AB"));
    // Backspace still works through the key filter.
    QTest::keyClick(dialog.edCode, Qt::Key_Backspace);
    EXPECT_EQ(dialog.edCode->text(), u("A"));
    QApplication::clipboard()->setText(u("x-y z"));
    QTest::keyClick(dialog.edCode, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog.edCode->text(), u("Ax-y z")); // pasted text is not filtered
}

TEST_F(TfrmTBEditExTest, OnlyMiddleFontSizesAreCarriedToTheNextOpening)
{
    const struct {
        int set;
        int next;
    } cases[] = {{8, 10}, {10, 10}, {11, 11}, {14, 14}, {29, 29}, {30, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        TfrmTBEditEx::lastFontSize = 0;
        {
            TfrmTBEditEx dialog(tb());
            UserDoor::queueAnswer(QVariantMap{{"eFontSize", c.set}});
            EXPECT_FALSE(dialog.Execute(TfrmTBEditEx::NewModule, false));
            EXPECT_EQ(dialog.edText->font().pointSize(), c.set);
        }
        TfrmTBEditEx next(tb());
        next.Execute(TfrmTBEditEx::NewModule, false);
        EXPECT_EQ(next.eFontSize->value(), c.next);
        EXPECT_EQ(next.edText->font().pointSize(), c.next);
    }
}

TEST_F(TfrmTBEditExTest, SavingSetsTheFormatFromTheText)
{
    const struct {
        const char* text;
        const char* oldFormat;
        const char* format;
    } cases[] = {
        {"{\\rtf1\\ansi fett}", "", "RTF"},
        {"Vorspann {\\rtf1 x}", "", "RTF"},
        {"schlicht", "RTF", ""},
        {"<!WPTools_Format/> alt", "WPT", ""},
        {"{\\rtf x}", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tb().ABaustein.Clear();
        tb().ABaustein.Code = u("F");
        tb().ABaustein.Text = u("vorher");
        tb().ABaustein.Format = u(c.oldFormat);
        // Saved with -1 as a new module, then found by its code in collection 1 and loaded, so
        // that DLGTBEdit edits that row.
        tb().ABausteinSaveID(-1);
        const int id = tb().GetBausteinIDFromCode(u("F"), 1);
        tb().ABausteinLoadID(id);
        UserDoor::queueAnswer(QVariantMap{{"edText", u(c.text)}});
        EXPECT_TRUE(tb().DLGTBEdit(id, false, nullptr));
        // Rows read as "Format|Text", so an empty format shows as a leading "|".
        EXPECT_EQ(rows(u("SELECT Format, Text FROM Textbausteine WHERE ID=%1").arg(id)),
                  QStringList{u(c.format) + u("|") + u(c.text)});
    }
}

TEST_F(TfrmTBEditExTest, ReportCardProgramsOfferTheirAreasOnce)
{
    const QString ownName = QXProgObj->PName;
    // PName is global program state; the guard restores it when the test ends.
    const auto restore = qScopeGuard([&] { QXProgObj->PName = ownName; });
    insert(1, u("A"), u("eins"), u("Deutsch"));
    insert(1, u("B"), u("zwei"), u("av"));
    insert(1, u("C"), u("drei"), u("DE:LS"));
    const QStringList own{u("av"), u("DE:LS"), u("Deutsch")}; // the collection's, as the engine sorts them
    const QStringList added{u("SV"),    u("BM"),    u("VS"),    u("AG"),    u("IN"),  u("DE:SR"),
                            u("DE:SP"), u("MA:ME"), u("MA:RF"), u("MA:ZA"), u("BPS"), u("SLE")};
    // The area list depends on the program name: the family's names add the extra areas after the
    // collection's own, while a trailing space or lower case puts a name outside the family.
    const struct {
        const char* name;
        bool family;
    } cases[] = {
        {"JWD Zensurio 5", true},         {"JWD Zensurio 6", true}, {"JWD Zensurio 7", true},
        {"JWD Zensurio light", true},     {"JWD Bahnweiser GS NI", true}, {"JWD Zeitbuch", false},
        {"JWD Zensurio 6 ", false},       {"jwd zensurio 6", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QXProgObj->PName = u(c.name);
        // SetFachbereiche runs after each rename, so that the area list reflects the new name.
        tb().SetFachbereiche();
        TfrmTBEditEx dialog(tb());
        dialog.Execute(TfrmTBEditEx::NewModule, false);
        EXPECT_EQ(items(dialog.cbBereich), c.family ? own + added : own); // AV and DE:LS are there already
    }
}

TEST_F(TfrmTBEditExTest, ANewModuleUnderAKnownCodeReplacesItOnlyWhenAsked)
{
    // For each case: the ID opened, the answers in order, Execute's result, the rows afterwards as
    // "collection|code|text|" with a last empty field, the count of questions outside the form,
    // and the count of form showings.
    const struct {
        const char* name;
        int tbid;
        QVariantList answers;
        bool result;
        QStringList modules;
        int questions;
        int forms;
    } cases[] = {
        {"replace", TfrmTBEditEx::NewModule,
         {QVariantMap{{"edCode", "abc"}, {"edText", "neu"}}, u("Baustein ersetzen")},
         true,
         {u("1|abc|neu|"), u("2|ABC|fremd|")},
         1,
         1},
        {"cancel keeps the dialog open", TfrmTBEditEx::NewModule,
         {QVariantMap{{"edCode", "ABC"}, {"edText", "neu"}}, u("Abbrechen")},
         false,
         {u("1|ABC|alt|"), u("2|ABC|fremd|")},
         1,
         2},
        {"cancel, then another code", TfrmTBEditEx::CopiedModule,
         {QVariantMap{{"edCode", "ABC"}, {"edText", "neu"}}, u("Abbrechen"), QVariantMap{{"edCode", "XY"}}},
         true,
         {u("1|ABC|alt|"), u("2|ABC|fremd|"), u("1|XY|neu|")},
         1,
         2},
        {"a copy into the other collection", TfrmTBEditEx::CopiedModule,
         {QVariantMap{{"edCode", "ABC"}, {"edText", "kopiert"}, {"edSammlungID", "2"}}, u("Baustein ersetzen")},
         true,
         {u("1|ABC|alt|"), u("2|ABC|kopiert|")},
         1,
         1},
        {"a code the collection lacks", TfrmTBEditEx::NewModule,
         {QVariantMap{{"edCode", "NEU"}, {"edText", "neu"}, {"edSammlungID", "x"}}},
         true,
         {u("1|ABC|alt|"), u("2|ABC|fremd|"), u("1|NEU|neu|")},
         0,
         1},
        {"changing the module itself", 1,
         {QVariantMap{{"edText", "geändert"}}},
         true,
         {u("1|ABC|geändert|"), u("2|ABC|fremd|")},
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tb().DeleteAll(-1);
        // Reconnecting after deleting everything restarts the IDs, so module 1 in the last case is
        // the "alt" row.
        database.disconnect(); // IDs from 1 again
        database.connect();
        insert(1, u("ABC"), u("alt"));
        insert(2, u("ABC"), u("fremd"));
        UserDoor::clear();
        for (const QVariant& answer : c.answers)
            UserDoor::queueAnswer(answer);
        tb().ABaustein.Clear();
        // Only a real ID is loaded; NewModule and CopiedModule are negative.
        if (c.tbid >= 0)
            tb().ABausteinLoadID(c.tbid);
        TfrmTBEditEx dialog(tb());
        EXPECT_EQ(dialog.Execute(c.tbid, false), c.result);
        EXPECT_EQ(modules(), c.modules);
        EXPECT_EQ(formPrompts(), c.forms);
        // Questions outside the form, each as "text|buttons joined by commas".
        const QStringList texts = [] {
            QStringList t;
            for (const UserDoor::Prompt& prompt : UserDoor::shown())
                if (!prompt.kind.startsWith(u("form:")))
                    t.append(prompt.text + u("|") + prompt.buttons.join(u(",")));
            return t;
        }();
        EXPECT_EQ(texts.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(texts.first(), u("Kürzel bereits vorhanden|Baustein ersetzen,Abbrechen"));
            // Entry 1 is the question asked after the first form; its detail names the code in
            // bold, in either spelling.
            EXPECT_TRUE(UserDoor::shown().at(1).detail.contains(u("<b>ABC</b>")) ||
                        UserDoor::shown().at(1).detail.contains(u("<b>abc</b>")));
        }
        // Every queued answer must have been used.
        EXPECT_EQ(UserDoor::pendingAnswers(), 0);
    }
}

TEST_F(TfrmTBEditExTest, ASaveWithoutTextIsRefusedAndTheDialogStaysOpen)
{
    // A code but no text, so the first save is refused and the form shows again.
    tb().ABaustein.Clear();
    tb().ABaustein.Code = u("K");
    UserDoor::queueAnswer(true); // "Speichern" as it opened: enabled, but no text
    UserDoor::queueAnswer(QVariantMap{{"edText", "jetzt mit Text"}});
    // The second showing adds text, so the save succeeds after two showings.
    EXPECT_TRUE(tb().DLGTBEdit(TfrmTBEditEx::NewModule, false, nullptr));
    EXPECT_EQ(formPrompts(), 2);
    EXPECT_EQ(modules(), QStringList{u("1|K|jetzt mit Text|")});

    UserDoor::clear();
    // With neither code nor text, the single answer is refused. The form shows again and closes
    // unsaved, so the earlier module stays the only one.
    tb().ABaustein.Clear();
    UserDoor::queueAnswer(true);
    EXPECT_FALSE(tb().DLGTBEdit(TfrmTBEditEx::NewModule, false, nullptr));
    EXPECT_EQ(formPrompts(), 2); // asked again after the refusal; the empty queue cancels
    EXPECT_EQ(tb().TBAnzahl(), 1);
}

TEST_F(TfrmTBEditExTest, SpeichernNeedsCodeAndTextAfterEachChange)
{
    TfrmTBEditEx dialog(tb());
    tb().ABaustein.Clear();
    dialog.Execute(TfrmTBEditEx::NewModule, false);
    EXPECT_TRUE(dialog.btnOK->isEnabled()); // as it opens
    const struct {
        const char* code;
        const char* text;
        bool enabled;
    } cases[] = {{"A", "", false}, {"A", "t", true}, {"", "t", false}, {"ß", "<Datum>", true}};
    for (const auto& c : cases) {
        dialog.edCode->setText(u(c.code));
        dialog.edText->setPlainText(u(c.text));
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.enabled) << c.code << c.text;
    }
}

TEST_F(TfrmTBEditExTest, OpeningPresetsFromTheModuleOrTheCurrentState)
{
    // The module lies in collection 3 with area Mathe. The current area Deutsch and rating 5
    // differ from it, so each case shows which source the dialog used.
    const int id = insert(3, u("K"), u("Text"), u("Mathe"));
    tb().ASammlungID = 3;
    tb().SetFachbereiche();
    tb().ABausteinLoadID(id);
    tb().ABereich = u("Deutsch");
    tb().AWertung = 5;
    tb().Gruppenbezeichnung = u("Fach");
    const struct {
        int tbid;
        bool onlyText;
        const char* title;
        const char* code;
        const char* area;
        int rating;
    } cases[] = {
        {id, false, "Textbaustein %1 ändern   [Bausteinsammlung Nr. 3]", "K", "Mathe", 0},
        {id, true, "Textbaustein %1 ändern   [Bausteinsammlung Nr. 3]", "K", "Mathe", 0},
        {TfrmTBEditEx::NewModule, false, "Neuen Textbaustein anlegen   [Bausteinsammlung Nr. 3]", "K", "Mathe", 5},
        {TfrmTBEditEx::CopiedModule, false, "Neuen Textbaustein anlegen   [Bausteinsammlung Nr. 3]", "", "Mathe", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tbid);
        tb().ABausteinLoadID(id);
        tb().ABereich = u("Deutsch");
        tb().AWertung = 5;
        TfrmTBEditEx dialog(tb());
        // With nothing queued, Execute returns false, and the widgets keep their presets for the
        // checks.
        EXPECT_FALSE(dialog.Execute(c.tbid, c.onlyText));
        // Only a non-negative ID fills the module number into the title.
        EXPECT_EQ(dialog.windowTitle(), c.tbid < 0 ? u(c.title) : u(c.title).arg(id));
        EXPECT_EQ(dialog.lbGruppe->text(), u("Fach"));
        EXPECT_EQ(dialog.edSammlungID->text(), u("3"));
        EXPECT_EQ(dialog.edCode->text(), u(c.code));
        EXPECT_EQ(dialog.edText->toPlainText(), u("Text"));
        EXPECT_EQ(dialog.cbBereich->currentText(), u(c.area));
        EXPECT_EQ(dialog.cbTBWertung->currentIndex(), c.rating);
        // Text-only mode makes the code read-only and hides the area and rating boxes.
        EXPECT_EQ(dialog.edCode->isReadOnly(), c.onlyText);
        EXPECT_EQ(dialog.cbBereich->isVisibleTo(&dialog), !c.onlyText);
        EXPECT_EQ(dialog.cbTBWertung->isVisibleTo(&dialog), !c.onlyText);
    }
    // an area the box lacks stays as typed
    tb().ABaustein.Clear();
    // An area that is not in the box.
    tb().ABereich = u("Neu");
    TfrmTBEditEx dialog(tb());
    dialog.Execute(TfrmTBEditEx::NewModule, false);
    EXPECT_EQ(dialog.cbBereich->currentText(), u("Neu"));
}

TEST_F(TfrmTBEditExTest, NewFromTextAndProgramModules)
{
    insert(2, u("D"), u("da"), u("Deutsch"));
    tb().ASammlungID = 2;
    tb().SetFachbereiche();
    // Opened as a copy: the code is emptied, area and rating come from the current state,
    // and the given area only where the area box has it.
    const struct {
        const char* code;
        const char* bereich;
        const char* row;
    } cases[] = {{"N1", "Deutsch", "2|N1|Vorgabe|Deutsch|0|0"}, {"N2", "Kunst", "2|N2|Vorgabe||0|0"}};
    for (const auto& c : cases) {
        UserDoor::queueAnswer(QVariantMap{{"edCode", u(c.code)}});
        EXPECT_TRUE(tb().DLGTBNewFromText(u("ignoriert"), u("Vorgabe"), u(c.bereich), 4, false, nullptr));
        EXPECT_EQ(UserDoor::lastShown().text, QString());
        // Rows read as "collection|code|text|area|rating|group ID".
        EXPECT_EQ(rows(u("SELECT SammlungID, KZ, Text, Fachbereich, Wertung, GruppeID FROM Textbausteine WHERE KZ='%1'")
                           .arg(u(c.code))),
                  QStringList{u(c.row)});
    }

    UserDoor::queueAnswer(QVariantMap{{"edText", "Programmtext"}});
    // A program module gets the area PROGRAMM.
    EXPECT_TRUE(tb().DLGTBEditProgrammBaustein(u("PRG"), nullptr));
    EXPECT_EQ(tb().ABereich, u("PROGRAMM"));
    UserDoor::queueAnswer(QVariantMap{{"edText", "geändert"}});
    EXPECT_TRUE(tb().DLGTBEditProgrammBaustein(u("prg"), nullptr));
    // Only the code spelled "prg" is queried, and it must give one row with text "geändert" and
    // group ID 1.
    EXPECT_EQ(rows(u("SELECT SammlungID, KZ, Text, Fachbereich, Wertung, GruppeID FROM Textbausteine WHERE KZ='prg'")),
              QStringList{u("2|prg|geändert|PROGRAMM|0|1")});
}

TEST_F(TfrmTBEditExTest, TheVariablesMenuInsertsAtTheSelection)
{
    TfrmTBEditEx dialog(tb());
    // One top entry holds three group submenus; each group is summarised as "first…last/count".
    const QList<QAction*> top = dialog.pmnuVariablen->actions();
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top.first()->text(), u("Textvariable einfügen"));
    QStringList groups;
    QStringList ends;
    QAction* schuelername = nullptr;
    for (QAction* group : top.first()->menu()->actions()) {
        groups.append(group->text());
        const QList<QAction*> entries = group->menu()->actions();
        ends.append(entries.first()->text() + u("…") + entries.last()->text() + u("/") +
                    QString::number(entries.size()));
        // The first entry of the first group, used below to insert text.
        if (!schuelername)
            schuelername = entries.first();
    }
    EXPECT_EQ(groups, (QStringList{u("Schüler"), u("Schule"), u("Datum")}));
    EXPECT_EQ(ends, (QStringList{u("<Schülername>…<Text-Junge/Text-Mädchen>/23"),
                                 u("<Schuljahr>…<SchuleInternet>/16"), u("<Datum>…<Tag>/4")}));

    dialog.edCode->setText(u("K"));
    dialog.edText->setPlainText(u("Hallo Welt"));
    // Cleared so that the check below proves the insertion itself marks the text as modified.
    dialog.edText->document()->setModified(false);
    QTextCursor cursor = dialog.edText->textCursor();
    // Selects "Welt" (positions 6 to 10), which the insertion replaces; the second trigger, with
    // no selection left, inserts at the cursor.
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    dialog.edText->setTextCursor(cursor);
    schuelername->trigger();
    EXPECT_EQ(dialog.edText->toPlainText(), u("Hallo <Schülername>"));
    EXPECT_TRUE(dialog.edText->document()->isModified());
    schuelername->trigger();
    EXPECT_EQ(dialog.edText->toPlainText(), u("Hallo <Schülername><Schülername>"));
}

} // namespace
