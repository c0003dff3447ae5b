/*
 * Tests the text-module store reached through tb() against the table that TextbausteineFixture
 * prepares. The store is checked for code lookup, re-import, joined texts, the recently used list,
 * storing, loading, deleting, marking and area lists, and engine errors. Each TEST_F fills rows
 * with insert(), drives the shared object and then checks return values, the rows read back
 * through modules() or rows(), the reloaded lists and the messages in shownTexts(). After most
 * calls the tests also check that the object's query QY is no longer active, so no call may leave
 * a result set open. Two plain TESTs run without the fixture: one on an unbound object and one on
 * a bare TQXTextbausteine for the recent list.
 */
#include "TextbausteineFixture.h"

#include "platform/widgets/UserDoor.h"

namespace {

using TextbausteineTest = TextbausteineFixture;

// Turns a UTF-8 source literal into a QString, so texts with ä, Ä and ß are compared code point
// for code point with what the store returns.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Lookup folds only the letters a to z to upper case before comparing codes, and only within
// ASammlungID. For example, the stored "wä" folds to "Wä", so the input "Wä" finds it, but "WÄ"
// stays "WÄ" and misses. In the same way "Äx" folds to "ÄX" and finds the stored "ÄX", while "äx"
// becomes "äX" and does not.
TEST_F(TextbausteineTest, CodesAreLookedUpExactlyOrWithAToZUpperCasedInTheCurrentCollection)
{
    // The returned IDs are kept only for the rows whose ID a case checks.
    const int abc = insert(1, u("ABC"), u("groß"));
    insert(1, u("Abd"), u("gemischt"));
    const int umlaut = insert(1, u("wä"), u("mit Umlaut"));
    insert(1, u("ÄX"), u("Umlaut groß"));
    const int other = insert(2, u("VB"), u("andere Sammlung"));
    // An id of -1 marks a module that exists but whose ID was not kept, so only the ID check is
    // skipped for it. The quoted code must be matched as a literal string and find nothing.
    const struct {
        int sammlung;
        const char* code;
        const char* text;
        int id; // 0: none
    } cases[] = {
        {1, "ABC", "groß", abc},
        {1, "abc", "groß", abc},
        {1, "aBc", "groß", abc},
        {1, "ABD", "gemischt", -1},
        {1, "wä", "mit Umlaut", umlaut},
        {1, "Wä", "mit Umlaut", umlaut}, // the w differs in case only
        {1, "WÄ", "", 0},                // ä is no letter of a to z
        {1, "äx", "", 0},
        {1, "Äx", "Umlaut groß", -1},
        {1, "VB", "", 0},
        {2, "vb", "andere Sammlung", other},
        {-1, "vb", "andere Sammlung", other}, // negative: every collection
        {0, "vb", "", 0},
        {1, "V' OR '1'='1", "", 0},
        {1, "", "", 0},
    };
    for (const auto& c : cases) {
        // Collection -1 searches every collection. Collection 0 finds nothing, even for a code
        // stored in collection 2.
        tb().ASammlungID = c.sammlung;
        const QString code = u(c.code);
        EXPECT_EQ(tb().GetTBText(code), u(c.text)) << c.code;
        EXPECT_EQ(tb().TBExists(code), c.id != 0) << c.code;
        if (c.id != -1) {
            // GetBausteinIDFromCode takes the collection as an argument instead of reading
            // ASammlungID, and answers -1 when no module matches.
            EXPECT_EQ(tb().GetBausteinIDFromCode(code, c.sammlung), c.id == 0 ? -1 : c.id) << c.code;
        }
        // Every lookup must close its query again, including those that find nothing.
        EXPECT_FALSE(tb().QY.isActive());
    }
}

// Re-import matches the stored code by folding only a to z. "Müller" and "MüLLER" therefore name
// one module, and "Ärger" and "ärger" name two because Ä and ä are not folded.
TEST_F(TextbausteineTest, ReimportingACodeUpdatesItsModuleWhateverItsLetters)
{
    const struct {
        const char* stored;
        const char* imported;
        bool sameModule;
    } cases[] = {
        {"äb", "äb", true}, // the engine's UPPER would turn the stored ä into Ä and miss it
        {"Müller", "MüLLER", true},
        {"ßa", "ßA", true},
        {"Ärger", "ärger", false},
    };
    for (const auto& c : cases) {
        // Each case starts on an empty table, so the count covers only the two imports.
        tb().DeleteAll(-1);
        tb().AddTBString(u(c.stored), u("alt"), QString(), 0);
        tb().AddTBString(u(c.imported), u("neu"), QString(), 0);
        EXPECT_EQ(tb().TBAnzahl(), c.sameModule ? 1 : 2) << c.stored;
        // Whether the second import updated the stored module or added a new one, the last row
        // carries the imported spelling and the new text.
        EXPECT_EQ(modules().last(), u("1|%1|neu|").arg(u(c.imported))) << c.stored;
    }
}

// GetTBFromCode splits the codes at "+", looks up each one with the same a-to-z folding, skips
// unknown ones and joins the found texts with a blank, or with a line break when NeueZeile is set.
TEST_F(TextbausteineTest, GetTBFromCodeJoinsTheTextsOfTheKnownCodes)
{
    insert(1, u("A"), u("Er wird"));
    insert(1, u("B"), u("versetzt."));
    const struct {
        const char* codes;
        bool neueZeile;
        const char* text;
    } cases[] = {
        {"A+B", false, "Er wird versetzt."},
        {"a+x+b", false, "Er wird versetzt."},
        {"X+A", false, "Er wird"},
        {"A", false, "Er wird"},
        {"A+B", true, "Er wird\nversetzt."},
        {"X", false, ""},
    };
    for (const auto& c : cases) {
        tb().NeueZeile = c.neueZeile;
        EXPECT_EQ(tb().GetTBFromCode(u(c.codes)), u(c.text)) << c.codes;
    }
    // Only non-empty results enter the recent list, newest first, with a line break stored as "#".
    // Results seen twice ("Er wird versetzt.", "Er wird") appear once, and the empty result of "X"
    // is not listed.
    EXPECT_EQ(tb().ListeLetzteBausteine, (QStringList{u("Er wird#versetzt."), u("Er wird"), u("Er wird versetzt.")}));
}

// The report card's Versetzungsvermerk field is built from VersetzungsvermerkKZ in the same way,
// so the unknown X drops out.
TEST_F(TextbausteineTest, VersetzungsvermerkOfTheReportCardComesFromTheCodes)
{
    insert(1, u("A"), u("Er wird"));
    insert(1, u("B"), u("versetzt."));
    QXZeugnisObj->VersetzungsvermerkKZ = u("A+X+B");
    EXPECT_EQ(QXZeugnisObj->GetFieldText(u("Versetzungsvermerk"), {}, {}), u("Er wird versetzt."));
}

// Without the fixture no database is bound, and the object answers like an empty collection: an
// empty field text (not the "alt" passed in), no recent texts, a count of 0, and the default group
// caption.
TEST(TextbausteineUnbound, AnswersAsAnEmptyCollection)
{
    QXTextbausteineInitialization();
    QXZeugnisInitialization();
    QXZeugnisObj->VersetzungsvermerkKZ = QStringLiteral("A+B");
    EXPECT_EQ(QXZeugnisObj->GetFieldText(QStringLiteral("Versetzungsvermerk"), QStringLiteral("alt"), {}), QString());
    EXPECT_TRUE(QXTextbausteineObj->ListeLetzteBausteine.isEmpty());
    EXPECT_EQ(QXTextbausteineObj->TBAnzahl(), 0);
    EXPECT_EQ(QXTextbausteineObj->Gruppenbezeichnung, QStringLiteral("Fachbereich"));
    // Finalizes in the reverse order of the initializations above.
    QXZeugnisFinalization();
    QXTextbausteineFinalization();
}

// The recent list holds at most 20 entries, newest first. After 21 additions "Text 1" has dropped
// out and "Text 21" leads.
TEST(TextbausteineRecent, KeepsTwentyMostRecentWithoutDuplicates)
{
    TQXTextbausteine tb;
    for (int i = 1; i <= 21; ++i)
        tb.ListeLetzteBausteineAdd(QStringLiteral("Text %1").arg(i));
    ASSERT_EQ(tb.ListeLetzteBausteine.size(), 20);
    EXPECT_EQ(tb.ListeLetzteBausteine.first(), QStringLiteral("Text 21"));
    EXPECT_EQ(tb.ListeLetzteBausteine.last(), QStringLiteral("Text 2"));

    // Each added text must end up at the front. An entry equal to an existing one, ignoring letter
    // case including umlauts, replaces that entry, so the size stays the same.
    const struct {
        const char* added;
        const char* removed;
    } moves[] = {
        {"TEXT 5", "Text 5"},
        {"text 2", "Text 2"}, // the oldest entry moves up, nothing drops
        {"GRÜN ÄPFEL", nullptr},
        {"grün äpfel", "GRÜN ÄPFEL"},
    };
    // The moves end with the list front to back as: text 2, TEXT 5, Text 21 down to Text 6, Text
    // 4, Text 3. Adding "GRÜN ÄPFEL" as a new entry then pushes out Text 3.
    for (const auto& m : moves) {
        const qsizetype before = tb.ListeLetzteBausteine.size();
        tb.ListeLetzteBausteineAdd(u(m.added));
        EXPECT_EQ(tb.ListeLetzteBausteine.first(), u(m.added));
        // A null removed entry marks a text that is new to the list, so only its place at the
        // front is checked.
        if (m.removed) {
            EXPECT_EQ(tb.ListeLetzteBausteine.size(), before) << m.added;
            EXPECT_FALSE(tb.ListeLetzteBausteine.contains(u(m.removed))) << m.added;
        }
    }
    EXPECT_EQ(tb.ListeLetzteBausteine.size(), 20);
    EXPECT_EQ(tb.ListeLetzteBausteine.last(), QStringLiteral("Text 4")); // the new text dropped Text 3

    // An empty text is not added and leaves the front unchanged.
    tb.ListeLetzteBausteineAdd(QString());
    EXPECT_EQ(tb.ListeLetzteBausteine.first(), u("grün äpfel"));
}

// AddTBABaustein updates the module of the same collection whose code matches with a-to-z folding.
// When the code is empty, it updates the one with the same text instead, and otherwise it inserts.
// Collection 0 is stored as 1. An empty text returns 0 and stores nothing.
TEST_F(TextbausteineTest, AddTBABausteinStoresByCodeOrTextWithinItsCollection)
{
    // These are the two rows that every case starts from, read as collection|code|text|area.
    const QStringList start{u("1|A|alt|"), u("1||ohne Kürzel|")};
    const struct {
        int sammlung;
        const char* code;
        const char* text;
        int result;
        QStringList expected;
    } cases[] = {
        {2, "A", "in Sammlung 2", 1, start + QStringList{u("2|A|in Sammlung 2|Deutsch")}},
        {1, "a", "neu", 1, {u("1|a|neu|Deutsch"), u("1||ohne Kürzel|")}},
        {1, "", "ohne Kürzel", 1, {u("1|A|alt|"), u("1||ohne Kürzel|Deutsch")}},
        {2, "", "ohne Kürzel", 1, start + QStringList{u("2||ohne Kürzel|Deutsch")}},
        {0, "B", "Sammlung 0 wird 1", 1, start + QStringList{u("1|B|Sammlung 0 wird 1|Deutsch")}},
        {1, "C", "", 0, start},
    };
    for (const auto& c : cases) {
        tb().DeleteAll(-1);
        insert(1, u("A"), u("alt"));
        insert(1, QString(), u("ohne Kürzel"));
        // Clear comes first, so fields set by the previous case cannot leak into this record.
        tb().ABaustein.Clear();
        tb().ABaustein.SammlungID = c.sammlung;
        tb().ABaustein.Code = u(c.code);
        tb().ABaustein.Text = u(c.text);
        tb().ABaustein.Bereich = u("Deutsch");
        EXPECT_EQ(tb().AddTBABaustein(), c.result) << c.text;
        EXPECT_EQ(modules(), c.expected) << c.text;
        EXPECT_TRUE(tb().Bereiche.isEmpty()); // the import path leaves the areas alone
    }
}

// ABausteinSaveID updates the row with the given ID if there is one, otherwise the row with the
// same code (so 999 falls back to the code "A"), and otherwise inserts a row. An empty text
// returns false and changes nothing.
TEST_F(TextbausteineTest, ABausteinSaveIDUpdatesByIDOrCodeAndInsertsOtherwise)
{
    const struct {
        int id; // -2: the stored module's ID
        const char* code;
        const char* text;
        bool result;
        int count;
        const char* row; // the module with the text afterwards
    } cases[] = {
        {-2, "X", "über die ID", true, 1, "1|X|über die ID|Mathe"},
        {-1, "a", "über das Kürzel", true, 1, "1|a|über das Kürzel|Mathe"},
        {999, "A", "unbekannte ID, bekanntes Kürzel", true, 1, "1|A|unbekannte ID, bekanntes Kürzel|Mathe"},
        {-1, "B", "neu", true, 2, "1|B|neu|Mathe"},
        {-1, "", "ohne Kürzel", true, 2, "1||ohne Kürzel|Mathe"},
        {-2, "A", "", false, 1, nullptr},
    };
    for (const auto& c : cases) {
        tb().DeleteAll(-1);
        const int stored = insert(1, u("A"), u("alt"));
        tb().ABaustein.Clear();
        // The expected rows show collection 1 for the 0 set here.
        tb().ABaustein.SammlungID = 0;
        tb().ABaustein.Code = u(c.code);
        tb().ABaustein.Text = u(c.text);
        tb().ABaustein.Bereich = u("Mathe");
        // An id of -2 stands for the ID that insert returned in this case.
        EXPECT_EQ(tb().ABausteinSaveID(c.id == -2 ? stored : c.id), c.result) << c.text;
        EXPECT_EQ(tb().TBAnzahl(), c.count) << c.text;
        if (c.row) {
            EXPECT_TRUE(modules().contains(u(c.row))) << c.text << " " << qPrintable(modules().join(u(" / ")));
        }
        EXPECT_EQ(tb().ABaustein.ID, -1); // the record keeps its ID after a store
    }
}

// Saving appends the record's area to Bereiche only if no entry equals it ignoring case, Ä
// included. An empty area is not appended.
TEST_F(TextbausteineTest, ABausteinSaveIDAppendsANewAreaOnceWithoutRegardToCase)
{
    insert(1, u("A"), u("alt"), u("Deutsch"));
    // Loads the areas first, so "Deutsch" is already listed when the cases start.
    tb().SetFachbereiche();
    const struct {
        const char* bereich;
        QStringList expected;
    } cases[] = {
        {"deutsch", {u("Deutsch")}},
        {"Ästhetik", {u("Deutsch"), u("Ästhetik")}},
        {"ÄSTHETIK", {u("Deutsch"), u("Ästhetik")}},
        {"", {u("Deutsch"), u("Ästhetik")}},
    };
    for (const auto& c : cases) {
        tb().ABaustein.Clear();
        tb().ABaustein.Text = u("Text");
        tb().ABaustein.Bereich = u(c.bereich);
        ASSERT_TRUE(tb().ABausteinSaveID(-1));
        EXPECT_EQ(tb().Bereiche, c.expected) << c.bereich;
    }
}

TEST_F(TextbausteineTest, ABausteinLoadIDMakesTheModulesAreaAndRatingCurrent)
{
    // Raw SQL sets every column, including ones that insert() does not fill.
    Query query(&database);
    query.setSql(u("INSERT INTO Textbausteine (SammlungID, GruppeID, M, KZ, Text, Format, Fachbereich, Wertung) "
                   "VALUES (3, 1, TRUE, 'K', 'T', 'RTF', 'Bio', 7)"));
    query.execSql();
    // The table holds only the row just inserted, so the first ID read is that row's.
    const int id = rows(u("SELECT ID FROM Textbausteine")).value(0).toInt();
    insert(1, u("leer"), u("ohne Werte")); // NULL area and rating read as empty and 0

    tb().ASammlungID = 5;
    tb().AGruppeID = 2;
    tb().ABereich = u("Chemie");
    tb().AWertung = 4;
    // ID id+1 is the "leer" row. Loading it also copies its empty area and zero rating into
    // ABereich and AWertung.
    tb().ABausteinLoadID(id + 1);
    EXPECT_EQ(tb().ABaustein.Code, u("leer"));
    EXPECT_EQ(tb().ABaustein.Wertung, 0);
    EXPECT_EQ(tb().ABereich, QString());

    tb().ABausteinLoadID(id);
    const TQXTextbaustein& b = tb().ABaustein;
    // All fields are joined into one string, so a mismatch shows the whole record at once. The
    // flag M reads back as 1.
    EXPECT_EQ(u("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                  .arg(b.ID)
                  .arg(b.SammlungID)
                  .arg(b.GruppeID)
                  .arg(b.M)
                  .arg(b.Code, b.Text, b.Format, b.Bereich)
                  .arg(b.Wertung),
              u("%1|3|1|1|K|T|RTF|Bio|7").arg(id));
    EXPECT_EQ(tb().ABereich, u("Bio"));
    EXPECT_EQ(tb().AWertung, 7);

    tb().ABereich = u("Chemie");
    tb().AWertung = 4;
    // For an unknown ID, the record gets ID -1, takes its collection and group from ASammlungID
    // and AGruppeID, and leaves ABereich and AWertung untouched.
    tb().ABausteinLoadID(999);
    EXPECT_EQ(tb().ABaustein.ID, -1);
    EXPECT_EQ(tb().ABaustein.SammlungID, 5);
    EXPECT_EQ(tb().ABaustein.GruppeID, 2);
    EXPECT_EQ(tb().ABaustein.Text, QString());
    EXPECT_EQ(tb().ABereich, u("Chemie"));
    EXPECT_EQ(tb().AWertung, 4);
}

TEST_F(TextbausteineTest, DeletionsCountTheirRowsAndReloadTheLists)
{
    // The fill lambda stores five rows: the fifth argument marks A and C, and the sixth puts B and
    // C into group 1. It returns D's ID for the case that deletes by ID.
    const auto fill = [this] {
        tb().DeleteAll(-1);
        insert(0, u("N"), u("null"), u("Sport"));
        insert(1, u("A"), u("a"), u("Deutsch"), true);
        insert(1, u("B"), u("b"), u("Mathe"), false, 1);
        insert(2, u("C"), u("c"), u("Deutsch"), true, 1);
        return insert(2, u("D"), u("d"), u("Kunst"));
    };
    // Each case returns its deleted row count and leaves the listed codes.
    // DeleteBausteinFachbereich removes only the area within the collection given, so A (Deutsch,
    // collection 1) stays.
    const struct {
        const char* name;
        std::function<int(TQXTextbausteine&, int lastId)> run;
        int deleted;
        const char* left; // codes left
    } cases[] = {
        {"alle", [](TQXTextbausteine& t, int) { return t.DeleteAll(-1); }, 5, ""},
        {"Sammlung 0", [](TQXTextbausteine& t, int) { return t.DeleteAll(0); }, 1, "A,B,C,D"},
        {"Sammlung 2", [](TQXTextbausteine& t, int) { return t.DeleteBausteineSammlung(2, true); }, 2, "N,A,B"},
        {"Gruppe 1", [](TQXTextbausteine& t, int) { return t.DeleteBausteineGruppe(1, false); }, 2, "N,A,D"},
        {"ID", [](TQXTextbausteine& t, int id) { return t.DeleteBaustein(id); }, 1, "N,A,B,C"},
        {"markierte", [](TQXTextbausteine& t, int) { return t.DeleteBausteinAllMark(); }, 2, "N,B,D"},
        {"Deutsch der aktuellen Sammlung", [](TQXTextbausteine& t, int) { return t.DeleteBausteinFachbereich(2, u("Deutsch")); }, 1, "N,B,C,D"},
    };
    for (const auto& c : cases) {
        const int lastId = fill();
        // The current collection is set before the lists are loaded, so the reloads after each
        // deletion refer to collection 1.
        tb().ASammlungID = 1;
        tb().SetSammlungen();
        EXPECT_EQ(c.run(tb(), lastId), c.deleted) << c.name;
        EXPECT_EQ(rows(u("SELECT KZ FROM Textbausteine ORDER BY ID")).join(u(",")), u(c.left)) << c.name;
    }
    fill();
    tb().SetSammlungen();
    EXPECT_EQ(tb().Sammlungen, (QStringList{u("0"), u("1"), u("2")}));
    // DeleteAll reloads the collection list. Because collection 1, the current one, is now empty,
    // its area list is empty too.
    tb().DeleteAll(1);
    EXPECT_EQ(tb().Sammlungen, (QStringList{u("0"), u("2")}));
    EXPECT_EQ(tb().Bereiche, QStringList());
    tb().ASammlungID = 2;
    // With collection 2 current, deleting collection 0 leaves only "2" and lists that collection's
    // areas in sorted order.
    tb().DeleteAll(0);
    EXPECT_EQ(tb().Sammlungen, QStringList{u("2")});
    EXPECT_EQ(tb().Bereiche, (QStringList{u("Deutsch"), u("Kunst")}));
}

// Marks set and cleared by ID decide which modules move. Only A stays marked in collection 1, and
// C in collection 2 is marked but does not move.
TEST_F(TextbausteineTest, MarksAndAreaMovesWorkOnTheCurrentCollection)
{
    const int a = insert(1, u("A"), u("a"), u("Deutsch"));
    const int b = insert(1, u("B"), u("b"), u("Mathe"));
    insert(2, u("C"), u("c"), u("Deutsch"), true);
    tb().BausteinMarkID(a, true);
    tb().BausteinMarkID(b, true);
    tb().BausteinMarkID(b, false);
    tb().ABaustein.Bereich = u("Neu");
    tb().BausteinMoveFachbereichMark(u("Neu"));
    EXPECT_EQ(modules(), (QStringList{u("1|A|a|Neu"), u("1|B|b|Mathe"), u("2|C|c|Deutsch")}));
    // After the move the area list of collection 1 and ABereich show the new area.
    EXPECT_EQ(tb().Bereiche, (QStringList{u("Mathe"), u("Neu")}));
    EXPECT_EQ(tb().ABereich, u("Neu"));
}

// Rows without an area are left out of the area list. Collections 0 and -1 both list the areas of
// all collections. "Ästhetik" sorts before "Deutsch", so the order is not plain code point order.
TEST_F(TextbausteineTest, AreasOfTheCurrentCollectionOrOfAllWithoutEmptyOnes)
{
    insert(1, u("A"), u("a"), u("Mathe"));
    insert(1, u("B"), u("b"), u("Deutsch"));
    insert(1, u("C"), u("c"));
    insert(2, u("D"), u("d"), u("Kunst"));
    insert(0, u("E"), u("e"), u("Ästhetik"));
    const struct {
        int sammlung;
        QStringList expected;
    } cases[] = {
        {1, {u("Deutsch"), u("Mathe")}},
        {2, {u("Kunst")}},
        {3, {}},
        {0, {u("Ästhetik"), u("Deutsch"), u("Kunst"), u("Mathe")}},
        {-1, {u("Ästhetik"), u("Deutsch"), u("Kunst"), u("Mathe")}},
    };
    for (const auto& c : cases) {
        tb().ASammlungID = c.sammlung;
        tb().SetFachbereiche();
        EXPECT_EQ(tb().Bereiche, c.expected) << c.sammlung;
    }
}

// On an empty table, Setup succeeds without a message, the lists stay empty, and ShowTBEdit(true)
// returns false.
TEST_F(TextbausteineTest, SetupOnAnEmptyTableLeavesItEmpty)
{
    EXPECT_TRUE(tb().Setup()); // the table exists now: the script leaves it as it is
    EXPECT_EQ(tb().TBAnzahl(), 0);
    EXPECT_TRUE(tb().Sammlungen.isEmpty());
    EXPECT_TRUE(tb().Bereiche.isEmpty());
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_FALSE(tb().ShowTBEdit(true));
}

// After the table is removed, each call must fail with its own failure value (-1, an empty text,
// false, 0), show exactly one message, and close its query. AddTBString returns nothing, so only
// its message is checked.
TEST_F(TextbausteineTest, EngineErrorsEndAsOneMessageAndAFailureResult)
{
    insert(1, u("A"), u("a"));
    removeTable();
    const struct {
        const char* name;
        std::function<bool(TQXTextbausteine&)> failed;
    } cases[] = {
        {"TBAnzahl", [](TQXTextbausteine& t) { return t.TBAnzahl() == -1; }},
        {"GetTBFromCode", [](TQXTextbausteine& t) { return t.GetTBFromCode(u("A+B+C")).isEmpty(); }},
        {"AddTBString", [](TQXTextbausteine& t) {
             t.AddTBString(u("A"), u("b"), QString(), 0);
             return true;
         }},
        {"ABausteinSaveID", [](TQXTextbausteine& t) {
             t.ABaustein.Text = u("x");
             return !t.ABausteinSaveID(-1);
         }},
        {"DeleteAll", [](TQXTextbausteine& t) { return t.DeleteAll(-1) == 0; }},
    };
    for (const auto& c : cases) {
        // The messages are cleared before each case, so every call must show exactly one message
        // of its own.
        UserDoor::clear();
        EXPECT_TRUE(c.failed(tb())) << c.name;
        EXPECT_EQ(shownTexts(), QStringList{u("Fehler beim Zugriff auf die Textbausteine")}) << c.name;
        EXPECT_FALSE(tb().QY.isActive()) << c.name;
    }
    // The failed GetTBFromCode did not enter an empty result into the recent list.
    EXPECT_TRUE(tb().ListeLetzteBausteine.isEmpty());

    UserDoor::clear();
    EXPECT_TRUE(tb().Setup()); // the script creates the table again
    EXPECT_TRUE(shownTexts().isEmpty());
}

} // namespace
