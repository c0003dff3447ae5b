/*
 * Tests DBNameRules, which guides a new database name from the typed keys to the final check
 * against the data folder. keyAccepted filters single keys. afterUserEdit compares the text before
 * and after an edit, drops refused characters from the inserted part only and moves the cursor
 * back by that many. okEnabled and finalName handle the blanks around a name. nameError returns a
 * German message that refuses the name, reports an existing folder, or is empty when the name may
 * be used.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "database/DBNameRules.h"
#include "support/TempDir.h"

TEST(DBNameRules, KeyFilter)
{
    const struct {
        char16_t code;
        bool accepted;
    } cases[] = {
        {8, true},     {' ', true},   {'0', true},   {'9', true},   {'A', true},   {'Z', true},
        {'_', true},   {'a', true},   {'z', true},   {196, true},   {214, true},   {220, true},
        {223, true},   {228, true},   {246, true},   {252, true},   {13, false},   {27, false},
        {22, false},   {9, false},    {'/', false},  {'\\', false}, {'.', false},  {'-', false},
        {':', false},  {'*', false},  {195, false},  {221, false},  {222, false},  {224, false},
        {227, false},  {253, false},  {255, false},  {0x20AC, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBNameRules::keyAccepted(QChar(c.code)), c.accepted) << int(c.code);
}

TEST(DBNameRules, TypingDropsRefusedKeys)
{
    QString text;
    for (const QChar key : QStringLiteral("Klasse 5/6"))
        text = DBNameRules::afterUserEdit(text, text + key, static_cast<int>(text.size()) + 1).text;
    EXPECT_EQ(text, "Klasse 56");
}

TEST(DBNameRules, UserEditsKeepOnlyFilteredInsertions)
{
    const struct {
        const char* before;
        const char* after;
        int cursor;
        const char* text;
        int cursorAfter;
    } cases[] = {
        // pasting into an empty edit
        {"", "../etc/passwd", 13, "etcpasswd", 9},
        {"", "a\\b\nc\td", 7, "abcd", 4},
        {"", "Schule 2024/25", 14, "Schule 202425", 13},
        // typing a refused key in the middle
        {"Klasse", "Kla/sse", 4, "Klasse", 3},
        // a preset keeps its own characters while the user adds to it
        {"Klasse-5", "Klasse-5b", 9, "Klasse-5b", 9},
        {"Klasse-5", "Klasse-5.b", 10, "Klasse-5b", 9},
        // replacing the whole text
        {"abc", "x.y", 3, "xy", 2},
        // deleting never changes anything
        {"a.b", "ab", 1, "ab", 1},
        // the key filter lets "_" through; the final check refuses it at the start
        {"", "_Schule", 7, "_Schule", 7},
        {"", "Grüße Ähm", 9, "Grüße Ähm", 9},
    };
    for (const auto& c : cases) {
        const DBNameRules::Edit edit =
            DBNameRules::afterUserEdit(QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.cursor);
        EXPECT_EQ(edit.text, QString::fromUtf8(c.text)) << c.after;
        EXPECT_EQ(edit.cursor, c.cursorAfter) << c.after;
    }
}

TEST(DBNameRules, OkNeedsMoreThanBlanks)
{
    EXPECT_FALSE(DBNameRules::okEnabled(""));
    EXPECT_FALSE(DBNameRules::okEnabled("   "));
    EXPECT_TRUE(DBNameRules::okEnabled("a"));
    EXPECT_TRUE(DBNameRules::okEnabled(" Klasse 5 "));
    // finalName cuts the outer blanks but keeps the inner one.
    EXPECT_EQ(DBNameRules::finalName(" Klasse 5 "), "Klasse 5");
}

TEST(DBNameRules, FinalNameIsOneNewFolderInsideTheDataFolder)
{
    TempDir data;
    // Alt's table name differs only in case and still makes the folder count as existing; Leer has
    // no table at all.
    data.write("Musterschule/zeitbuch.dat", "x");
    data.write("Alt/Zeitbuch.dat", "x");
    data.write("Leer/schule.ini", "");
    // An empty table with a journal beside it, and only a .zbnew file, count as an interrupted
    // create and not as a database.
    data.write("Abbruch/zeitbuch.dat", "");
    data.write("Abbruch/zeitbuch.dat-journal", "j");
    data.write("Vorlaeufig/zeitbuch.dat.zbnew", "x");

    enum Verdict { Ok, Refused, Exists };
    const struct {
        const char* name;
        Verdict verdict;
    } cases[] = {
        {"Klasse 5", Ok},
        {"  Klasse 5  ", Ok},
        {"PDF", Ok},
        {"Grundschule Süd", Ok},
        // a folder without an event table is filled by the selection dialog's new command
        {"Leer", Ok},
        {"Klasse-5.a", Ok},
        {"_Schule", Refused},
        {" _Schule", Refused},
        {".Schule", Refused},
        {".", Refused},
        {"..", Refused},
        {"a..b", Refused},
        {"../Schule", Refused},
        {"a/b", Refused},
        {"a\\b", Refused},
        {"/tmp", Refused},
        {"Backup", Refused},
        {"FORMULARE", Refused},
        {"Klasse\n5", Refused},
        {"Musterschule", Exists},
        {"musterschule", Exists},
        {"Alt", Exists},
        // what a create that was interrupted left behind is created anew
        {"Abbruch", Ok},
        {"Vorlaeufig", Ok},
    };
    for (const auto& c : cases) {
        const QString error = DBNameRules::nameError(QString::fromUtf8(c.name), data.path());
        switch (c.verdict) {
        case Ok:
            EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
            break;
        case Refused:
            EXPECT_TRUE(error.contains("nicht zulässig")) << c.name << ": " << error.toStdString();
            break;
        case Exists:
            EXPECT_TRUE(error.contains("bereits vorhanden")) << c.name << ": " << error.toStdString();
            break;
        }
    }
    // A name of blanks alone is refused too.
    EXPECT_FALSE(DBNameRules::nameError("   ", data.path()).isEmpty());
    // Without a data folder only the name itself is checked.
    EXPECT_TRUE(DBNameRules::nameError("Musterschule", QString()).isEmpty());
}
