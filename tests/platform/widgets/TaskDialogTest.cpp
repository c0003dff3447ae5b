/*
 * Tests TaskDialog in two ways. TaskDialog::ask runs through UserDoor, which records the prompt
 * and returns any answer queued for it. A real TaskDialog is also shown, and its widgets, focus,
 * keys and clicks are checked. question() builds the options most tests share: two command-link
 * buttons, with 101 as both the default and the cancel button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCommandLinkButton>
#include <QLabel>
#include <QTest>

#include "platform/widgets/PromptKind.h"
#include "platform/widgets/TaskDialog.h"
#include "platform/widgets/UserDoor.h"
#include "support/LaunchRecorder.h"

namespace {

class TaskDialogDoor : public ::testing::Test {
protected:
    // Clearing in both SetUp and TearDown stops prompts recorded by one test, or answers it queued
    // but never used, from reaching the next test.
    void SetUp() override { UserDoor::clear(); }
    void TearDown() override { UserDoor::clear(); }

    static TaskDialog::Options question()
    {
        TaskDialog::Options options;
        options.title = QStringLiteral("JWD Zeitbuch");
        options.instruction = QStringLiteral("Datenbank löschen?");
        options.content = QStringLiteral("Die Datenbank <b>Muster</b> wird gelöscht.");
        options.icon = TaskDialog::Icon::Question;
        options.buttons = {QStringLiteral("Löschen"), QStringLiteral("Abbrechen")};
        options.commandLinks = true;
        // The tests map "Löschen" to 100 and "Abbrechen" to 101, so buttons are numbered from 100
        // in list order. Making 101 both default and cancel means Enter and Esc give the same
        // result, as KeysCloseBoxAndClicksAnswer checks.
        options.defaultButton = 101;
        options.cancelButton = 101;
        return options;
    }
};

TEST_F(TaskDialogDoor, RecordsWhatItWouldShow)
{
    // Nothing is queued, yet exactly one prompt is recorded. The Question icon becomes kind
    // TaskQuestion, the instruction becomes text and the content becomes detail.
    TaskDialog::ask(question());
    ASSERT_EQ(UserDoor::shown().size(), 1);
    const UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::TaskQuestion);
    EXPECT_EQ(p.title, QStringLiteral("JWD Zeitbuch"));
    EXPECT_EQ(p.text, QStringLiteral("Datenbank löschen?"));
    EXPECT_EQ(p.detail, QStringLiteral("Die Datenbank <b>Muster</b> wird gelöscht."));
    EXPECT_EQ(p.buttons, (QStringList{QStringLiteral("Löschen"), QStringLiteral("Abbrechen")}));
    // The cancel answer is the caption of cancelButton 101, not its number.
    EXPECT_EQ(p.cancelAnswer.toString(), QStringLiteral("Abbrechen"));
}

TEST_F(TaskDialogDoor, MapsCaptionsToButtonNumbers)
{
    // A queued answer is matched against the captions. A matching caption yields its button
    // number. An unknown caption, a null QVariant or an empty queue all fall back to cancelButton
    // 101.
    const struct {
        QVariant answer;
        int result;
    } cases[] = {
        {QStringLiteral("Löschen"), 100},
        {QStringLiteral("Abbrechen"), 101},
        {QStringLiteral("gibt es nicht"), 101},
        {QVariant(), 101},
    };
    // Each ask consumes the one answer queued before it, so the call after the loop finds the
    // queue empty.
    for (const auto& c : cases) {
        UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(TaskDialog::ask(question()), c.result) << c.answer.toString().toStdString();
    }
    EXPECT_EQ(TaskDialog::ask(question()), 101) << "nothing queued";
}

TEST_F(TaskDialogDoor, CommonOkButtonAndIconKinds)
{
    const struct {
        TaskDialog::Icon icon;
        QLatin1String kind;
    } cases[] = {
        {TaskDialog::Icon::Information, PromptKind::TaskInformation},
        {TaskDialog::Icon::Warning, PromptKind::TaskWarning},
        {TaskDialog::Icon::Error, PromptKind::TaskError},
        {TaskDialog::Icon::Question, PromptKind::TaskQuestion},
    };
    for (const auto& c : cases) {
        TaskDialog::Options options;
        options.icon = c.icon;
        // Options with no buttons get a single OK button that is also the cancel answer. So with
        // nothing queued, ask returns ResultOk for each of the four listed icons.
        EXPECT_EQ(TaskDialog::ask(options), TaskDialog::ResultOk);
        EXPECT_EQ(UserDoor::lastShown().kind, c.kind);
        EXPECT_EQ(UserDoor::lastShown().buttons, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(UserDoor::lastShown().cancelAnswer.toString(), QStringLiteral("OK"));
    }
}

TEST_F(TaskDialogDoor, ShowsItsWidgets)
{
    TaskDialog dialog(question());
    dialog.show();
    // Waiting for exposure lets fonts, the icon pixmap and the labels settle before they are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("JWD Zeitbuch"));
    EXPECT_EQ(dialog.instructionLabel()->text(), QStringLiteral("Datenbank löschen?"));
    EXPECT_TRUE(dialog.instructionLabel()->font().bold());
    EXPECT_GT(dialog.instructionLabel()->font().pointSizeF(), dialog.contentLabel()->font().pointSizeF());
    EXPECT_EQ(dialog.contentLabel()->textFormat(), Qt::RichText);
    EXPECT_EQ(dialog.contentLabel()->text(), QStringLiteral("Die Datenbank <b>Muster</b> wird gelöscht."));

    {
        // The recorder collects what would be opened while it exists. Activating a link in the
        // rich-text content must pass exactly that link to it.
        const LaunchRecorder recorder;
        emit dialog.contentLabel()->linkActivated(QStringLiteral("https://example.org/hilfe"));
        EXPECT_EQ(recorder.opened(), QStringList{"https://example.org/hilfe"});
    }
    EXPECT_FALSE(dialog.iconLabel()->pixmap().isNull());

    ASSERT_EQ(dialog.buttons().size(), 2);
    EXPECT_EQ(dialog.buttons().at(0)->text(), QStringLiteral("Löschen"));
    EXPECT_EQ(dialog.buttons().at(1)->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(qobject_cast<QCommandLinkButton*>(dialog.buttons().at(0)));
    // The default button is the second one, matching defaultButton 101, even though the first
    // button is a command link.
    EXPECT_EQ(dialog.defaultButton(), dialog.buttons().at(1));
    EXPECT_EQ(dialog.cancelResult(), 101);

    // reject yields the cancel number 101 and hides the dialog.
    dialog.reject();
    EXPECT_EQ(dialog.result(), 101);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TaskDialogDoor, KeysCloseBoxAndClicksAnswer)
{
    const struct {
        const char* name;
        void (*act)(TaskDialog&);
        int result;
    } cases[] = {
        {"Esc", [](TaskDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 101},
        {"close box", [](TaskDialog& d) { d.close(); }, 101},
        {"Enter at once", [](TaskDialog&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, 101},
        {"first button", [](TaskDialog& d) { QTest::mouseClick(d.buttons().at(0), Qt::LeftButton); }, 100},
    };
    for (const auto& c : cases) {
        TaskDialog dialog(question());
        dialog.show();
        dialog.activateWindow();
        // Key clicks go to the focus widget, so each case uses a fresh dialog and waits until that
        // dialog is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << c.name;
        // Focus on the default button is why "Enter at once" gives 101 rather than the first
        // button's 100.
        EXPECT_EQ(QApplication::focusWidget(), dialog.defaultButton()) << c.name;
        c.act(dialog);
        EXPECT_EQ(dialog.result(), c.result) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
    }
}

} // namespace
