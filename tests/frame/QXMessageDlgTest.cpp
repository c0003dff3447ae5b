/*
 * Tests the message and question dialogs through the fixture's user door, which records each
 * prompt and answers from a queue instead of showing a window. A message becomes a task prompt
 * with the fixture's program title, the instruction as text, the content as detail and an OK
 * button. A question shows the action and cancel buttons and treats cancel as the answer to Esc.
 * Further tests cover how the kind letter picks the icon, how the content is rewritten, when a
 * dialog beeps, and that every dialog closes the wait window and clears override cursors.
 */
#include "MessageFixture.h"

#include "frame/QXMessageDlg.h"
#include "frame/QXQuestionDlg.h"
#include "frame/QXShowMessageNr.h"
#include "frame/QXSound.h"
#include "platform/widgets/PromptKind.h"

namespace {

using QXMessages = MessageFixture;

TEST_F(QXMessages, MessageRecordsTitleInstructionContentAndOk)
{
    QXMessageDlg(nullptr, QStringLiteral("Export beendet"), QStringLiteral("Es wurden <b>3</b> Ereignisse exportiert."),
                 QStringLiteral("I"));
    ASSERT_EQ(UserDoor::shown().size(), 1);
    const UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::TaskInformation);
    EXPECT_EQ(p.title, QStringLiteral("Testprogramm"));
    EXPECT_EQ(p.text, QStringLiteral("Export beendet"));
    EXPECT_EQ(p.detail, QStringLiteral("Es wurden <b>3</b> Ereignisse exportiert."));
    EXPECT_EQ(p.buttons, QStringList{QStringLiteral("OK")});
}

// Only the upper-case letters W and E choose warning and error. Lower case, an empty string or
// several letters all fall back to information.
TEST_F(QXMessages, KindChoosesTheIconExactly)
{
    const struct {
        const char* kind;
        QLatin1String prompt;
    } cases[] = {
        {"W", PromptKind::TaskWarning}, {"E", PromptKind::TaskError},
        {"I", PromptKind::TaskInformation}, {"", PromptKind::TaskInformation},
        {"w", PromptKind::TaskInformation}, {"e", PromptKind::TaskInformation},
        {"WE", PromptKind::TaskInformation},
    };
    for (const auto& c : cases) {
        QXMessageDlg(nullptr, QStringLiteral("x"), QString(), QString::fromLatin1(c.kind));
        EXPECT_EQ(UserDoor::lastShown().kind, c.prompt) << c.kind;
    }
}

// Both dialogs turn the angle brackets around AB into square brackets, while the <b> tag in the
// first test is kept. Only the message dialog also shortens "DBISAM" to "DB".
TEST_F(QXMessages, ContentReplacements)
{
    const QString content = QStringLiteral("DBISAM Engine Error <AB> in zeitbuch.dat");
    QXMessageDlg(nullptr, QStringLiteral("Fehler"), content, QStringLiteral("E"));
    EXPECT_EQ(UserDoor::lastShown().detail, QStringLiteral("DB Engine Error [AB] in zeitbuch.dat"));
    QXQuestionDlg(nullptr, QStringLiteral("Frage"), content, QStringLiteral("Weiter"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(UserDoor::lastShown().detail, QStringLiteral("DBISAM Engine Error [AB] in zeitbuch.dat"));
}

TEST_F(QXMessages, QuestionRecordsActionThenCancel)
{
    QXQuestionDlg(nullptr, QStringLiteral("Datenbank löschen?"), QStringLiteral("Alle Daten gehen verloren."),
                  QStringLiteral("Löschen"), QStringLiteral("Abbrechen"));
    const UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::TaskQuestion);
    EXPECT_EQ(p.title, QStringLiteral("Testprogramm"));
    EXPECT_EQ(p.text, QStringLiteral("Datenbank löschen?"));
    EXPECT_EQ(p.detail, QStringLiteral("Alle Daten gehen verloren."));
    EXPECT_EQ(p.buttons, (QStringList{QStringLiteral("Löschen"), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(p.cancelAnswer.toString(), QStringLiteral("Abbrechen"));
}

// The result is 1 only when the answer equals the action button's text. The cancel button, no
// answer, and a text matching no button all give 2. The final call has nothing queued and also
// gives 2.
TEST_F(QXMessages, QuestionAnswersOneForTheActionElseTwo)
{
    const struct {
        const char* name;
        QVariant answer;
        int result;
    } cases[] = {
        {"action", QStringLiteral("Löschen"), 1},
        {"cancel button", QStringLiteral("Abbrechen"), 2},
        {"Esc or close box", QVariant(), 2},
        {"no such button", QStringLiteral("OK"), 2},
    };
    for (const auto& c : cases) {
        UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(QXQuestionDlg(nullptr, QStringLiteral("?"), QString(), QStringLiteral("Löschen"),
                                QStringLiteral("Abbrechen")),
                  c.result)
            << c.name;
    }
    EXPECT_EQ(QXQuestionDlg(nullptr, QStringLiteral("?"), QString(), QStringLiteral("Löschen"),
                            QStringLiteral("Abbrechen")),
              2)
        << "nothing chosen";
}

// The beep count is read before and after each dialog. A dialog beeps once only when its sound
// name is empty; with a named sound the count does not change.
TEST_F(QXMessages, BeepOnlyWithoutSoundName)
{
    const struct {
        bool question;
        const char* sound;
        int beeps;
    } cases[] = {
        {false, "", 1},
        {false, "signal", 0},
        {true, "", 1},
        {true, "signal", 0},
    };
    for (const auto& c : cases) {
        const int before = QXSystemBeepCount();
        if (c.question)
            QXQuestionDlg(nullptr, QStringLiteral("?"), QString(), QStringLiteral("Ja"), QStringLiteral("Abbrechen"),
                          QString::fromLatin1(c.sound));
        else
            QXMessageDlg(nullptr, QStringLiteral("!"), QString(), QStringLiteral("I"), QString::fromLatin1(c.sound));
        EXPECT_EQ(QXSystemBeepCount() - before, c.beeps) << c.question << " '" << c.sound << "'";
    }
}

// Before each dialog a wait window is opened and two override cursors are stacked. Afterwards the
// wait window pointer must be null and no override cursor may remain, so every stacked level has
// to be removed. The last two cases show a known and an unknown message number.
TEST_F(QXMessages, EveryMessageClosesTheWaitWindowAndResetsTheCursor)
{
    const struct {
        const char* name;
        void (*show)();
    } cases[] = {
        {"message", [] { QXMessageDlg(nullptr, QStringLiteral("!"), QString()); }},
        {"question", [] { QXQuestionDlg(nullptr, QStringLiteral("?"), QString(), QStringLiteral("Ja"), QStringLiteral("Nein")); }},
        {"catalogue", [] { QXShowMessageNr(510); }},
        {"unknown number", [] { QXShowMessageNr(999); }},
    };
    for (const auto& c : cases) {
        ShowWaitInfo(QStringLiteral("Datensicherung läuft"));
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        c.show();
        EXPECT_EQ(frmQXWaitInfo, nullptr) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
    }
}

} // namespace
