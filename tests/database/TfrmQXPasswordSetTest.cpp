/*
 * Drives the password-setting dialog through its widgets and through answers queued with UserDoor.
 * It checks that the OK button follows whether both entries match, that Enter rejects the dialog,
 * and what execute reports as its result, password and title. Each test starts and ends with
 * UserDoor cleared, so a queued answer or a recorded shown form from one test never reaches the
 * next.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "database/TfrmQXPasswordSet.h"
#include "frame/QXMessageTitle.h"
#include "platform/widgets/UserDoor.h"

namespace {

class TfrmQXPasswordSetTest : public ::testing::Test {
protected:
    void SetUp() override { UserDoor::clear(); }
    void TearDown() override { UserDoor::clear(); }
    TfrmQXPasswordSet form;
};

} // namespace

TEST_F(TfrmQXPasswordSetTest, OkFollowsWhetherTheEntriesAgree)
{
    // Both entries start empty and so agree, which enables OK. Each keystroke below flips it:
    // "abc" against "ab" disables it, the final "c" enables it, and a further "d" in the first
    // entry disables it again.
    EXPECT_TRUE(form.btOK->isEnabled());
    QTest::keyClicks(form.edPassword, "abc");
    EXPECT_FALSE(form.btOK->isEnabled());
    QTest::keyClicks(form.edPassword2, "ab");
    EXPECT_FALSE(form.btOK->isEnabled());
    QTest::keyClicks(form.edPassword2, "c");
    EXPECT_TRUE(form.btOK->isEnabled());
    QTest::keyClicks(form.edPassword, "d");
    EXPECT_FALSE(form.btOK->isEnabled());
}

TEST_F(TfrmQXPasswordSetTest, EnterCancels)
{
    form.show();
    QTest::keyClicks(form.edPassword, "x");
    QTest::keyClicks(form.edPassword2, "x");
    // Although both entries hold "x", Return closes the shown dialog as rejected rather than
    // accepting it.
    QTest::keyClick(form.edPassword2, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_TRUE(form.isHidden());
}

TEST_F(TfrmQXPasswordSetTest, ScriptedExecute)
{
    const struct {
        QVariant answer;
        bool result;
        const char* password;
    } cases[] = {
        {QStringList{"geheim", "geheim"}, true, "geheim"},
        {QString("geheim"), true, "geheim"},
        {QStringList{"", ""}, true, ""},
        {QStringList{"geheim", "Geheim"}, false, ""},
        {QStringList{"geheim"}, false, ""},
        {QString(""), false, ""},
        {QVariant(), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStringList().join('|').toStdString());
        UserDoor::clear();
        TfrmQXPasswordSet dialog;
        // An invalid QVariant means nothing is queued. Execute then returns false and leaves the
        // password empty, as it does for a single-entry list, an empty string and mismatched
        // entries.
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(dialog.execute("Passwort ändern"), c.result);
        EXPECT_EQ(dialog.Password(), c.password);
        EXPECT_EQ(dialog.windowTitle(), QXMessageTitle());
        EXPECT_EQ(dialog.lbTitel->text(), "Passwort ändern");
        EXPECT_EQ(UserDoor::lastShown().kind, "form:TfrmQXPasswordSet");
    }
}

TEST_F(TfrmQXPasswordSetTest, ExecuteStartsWithEmptyEntries)
{
    form.edPassword->setText("alt");
    form.edPassword2->setText("neu");
    // Nothing is queued here, so execute fails, yet it still clears both entries set beforehand,
    // which re-enables OK.
    EXPECT_FALSE(form.execute("Passwort ändern"));
    EXPECT_TRUE(form.edPassword->text().isEmpty());
    EXPECT_TRUE(form.edPassword2->text().isEmpty());
    EXPECT_TRUE(form.btOK->isEnabled());
}
