/*
 * Tests the code-entry dialog TfrmTBNummer and the collection's GetTB and GetTBString, which run
 * that dialog. Keys are typed into the real line edit to check how separators become "+", how Tab
 * and Enter act, and when OK is enabled. UserDoor stands in for the user: a queued answer is what
 * execute() receives, and each shown prompt is recorded for later checks. UserDoor is cleared
 * around the tests so that answers queued by one test cannot answer the next.
 */
#include "TextbausteineFixture.h"
#include "TypedKeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "library/TfrmTBNummer.h"
#include "platform/widgets/UserDoor.h"

namespace {

TEST(TfrmTBNummerTest, SeparatorsBecomePlusAndEnterConfirms)
{
    // Key names the single extra key pressed after the typed text, or None.
    enum Key { None, Tab, Enter, Backspace };
    // Each case gives the typed text, the extra key, the expected field text, whether the dialog
    // ended accepted, and whether OK is enabled. In these rows ',', '-', '.', '/', space, '!' and
    // '*' each turn into '+', while '+' itself and digits stay as typed.
    const struct {
        const char* typed;
        Key then;
        const char* field;
        bool accepted;
        bool okEnabled;
    } cases[] = {
        {"A,B", None, "A+B", false, true},
        {"A-B", None, "A+B", false, true},
        {"A.B", None, "A+B", false, true},
        {"A/B", None, "A+B", false, true},
        {"A B", None, "A+B", false, true},
        {"A!B*C", None, "A+B+C", false, true},
        {"A+B0Z", None, "A+B0Z", false, true},
        {"A", Tab, "A+", false, true},
        {"", Enter, "+", true, true}, // Enter reaches the empty field: a "+" and OK
        {"A", Enter, "A", true, true}, // the enabled default button takes Enter
        {"A", Backspace, "", false, false},
        {"", None, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A fresh dialog for collection 3 in every case keeps one case's text and result from
        // reaching the next.
        TfrmTBNummer dialog(3);
        dialog.execute(); // scripted without an answer: cancelled, the field emptied
        // Because the cancelled run leaves the field empty, every case starts with OK disabled.
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        typeText(dialog.edTBCode, QString::fromUtf8(c.typed));
        if (c.then == Tab)
            QTest::keyClick(dialog.edTBCode, Qt::Key_Tab);
        else if (c.then == Enter)
            QTest::keyClick(dialog.edTBCode, Qt::Key_Return);
        else if (c.then == Backspace)
            QTest::keyClick(dialog.edTBCode, Qt::Key_Backspace);
        EXPECT_EQ(dialog.edTBCode->text(), QString::fromUtf8(c.field));
        // Only the two Enter rows expect Accepted; Tab appends a "+" instead of confirming.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.okEnabled);
    }
}

TEST(TfrmTBNummerTest, OpensEmptyWithTheCollectionNumber)
{
    // Clearing first keeps an answer left in the queue from being consumed by this dialog.
    UserDoor::clear();
    TfrmTBNummer dialog(7);
    dialog.edTBCode->setText(QStringLiteral("alt"));
    // The preset "alt" must not survive: the queued answer replaces it, and its space becomes "+"
    // on this scripted path as well.
    UserDoor::queueAnswer(QStringLiteral("x y"));
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.edTBCode->text(), QStringLiteral("x+y"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Textbaustein einfügen"));
    const UserDoor::Prompt shown = UserDoor::lastShown();
    EXPECT_EQ(shown.kind, QStringLiteral("form:TfrmTBNummer"));
    // The prompt text carries the collection number given to the constructor, here 7.
    EXPECT_EQ(shown.text, QStringLiteral("Bausteinsammlung Nr. 7"));
    EXPECT_EQ(shown.detail, QStringLiteral("(mehrere Textbausteine durch \"+\"  verbinden)"));
    UserDoor::clear();
}

using CodeEntryTest = TextbausteineFixture;

// Modules A and B are inserted into collection 1 and C into collection 2. The cases show that the
// code keeps the typed case ("a+b") while the text still resolves, that "\r" in an answer acts as
// Enter, and that C yields no text here.
TEST_F(CodeEntryTest, TheCollectionResolvesTheTypedCodes)
{
    insert(1, QStringLiteral("A"), QStringLiteral("Er lernt"));
    insert(1, QStringLiteral("B"), QStringLiteral("gern."));
    insert(2, QStringLiteral("C"), QStringLiteral("anderswo"));
    const struct {
        const char* name;
        QVariant answer;
        const char* code;
        const char* text;
    } cases[] = {
        {"two codes", QStringLiteral("a,b"), "a+b", "Er lernt gern."},
        {"Enter after the codes", QStringLiteral("A B\r"), "A+B", "Er lernt gern."},
        {"Enter alone", QStringLiteral("\r"), "+", ""},
        {"other collection", QStringLiteral("C"), "C", ""},
        {"cancelled", QVariant(), "", ""},
        {"nothing typed", QStringLiteral(""), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserDoor::clear();
        // The recent-modules list is emptied so that each case sees only what its own call adds.
        tb().ListeLetzteBausteine.clear();
        UserDoor::queueAnswer(c.answer);
        const TTBCodeText got = tb().GetTB();
        EXPECT_EQ(got.Code, QString::fromUtf8(c.code));
        EXPECT_EQ(got.Text, QString::fromUtf8(c.text));
        // The list gains exactly the resolved text, and nothing when that text is empty.
        EXPECT_EQ(tb().ListeLetzteBausteine, *c.text ? QStringList{QString::fromUtf8(c.text)} : QStringList());

        // GetTBString runs the dialog again, so it needs its own queued answer.
        UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(tb().GetTBString(), QString::fromUtf8(c.text));
        EXPECT_EQ(UserDoor::lastShown().detail, QString()); // the hint line emptied
    }
}

} // namespace
