/*
 * Tests the dialog that asks for a new database name: it strips slashes, backslashes and leading
 * dots from typed and pasted text, enables OK only for text that is not blank, refuses reserved
 * names with a warning and reports a clash with an existing database. The fixture builds a data
 * folder holding Musterschule, with a zeitbuch.dat, and Leer, with only a schule.ini, and points
 * FaDir at it. UserDoor records every prompt and serves queued answers, so it is cleared before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "database/TfrmDBNew.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

namespace {

class TfrmDBNewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDoor::clear();
        // Musterschule, with its data file, makes musterschule clash below; Leer, with only a
        // settings file, is still accepted as a name.
        data.write("Musterschule/zeitbuch.dat", "x");
        data.write("Leer/schule.ini", "");
        form.FaDir = data.path();
    }
    void TearDown() override { UserDoor::clear(); }

    TempDir data;
    TfrmDBNew form;
};

} // namespace

TEST_F(TfrmDBNewTest, TypedSlashIsDropped)
{
    // The slash is removed as it is typed; the space is kept.
    QTest::keyClicks(form.eDBNeuName, "Klasse 5/6");
    EXPECT_EQ(form.eDBNeuName->text(), "Klasse 56");
}

TEST_F(TfrmDBNewTest, PastedTextIsCleaned)
{
    // Leading dots, slashes and backslashes are stripped from pasted text: ../Klasse 7\b becomes
    // Klasse 7b, and the cursor lands after its 9 characters.
    QGuiApplication::clipboard()->setText("../Klasse 7\\b");
    QTest::keyClicks(form.eDBNeuName, "x");
    // Select-all makes the paste replace the x typed before.
    form.eDBNeuName->selectAll();
    form.eDBNeuName->paste();
    EXPECT_EQ(form.eDBNeuName->text(), "Klasse 7b");
    EXPECT_EQ(form.eDBNeuName->cursorPosition(), 9);
}

TEST_F(TfrmDBNewTest, OkNeedsAName)
{
    EXPECT_FALSE(form.btnOK->isEnabled());
    // Spaces alone do not enable OK.
    QTest::keyClicks(form.eDBNeuName, "   ");
    EXPECT_FALSE(form.btnOK->isEnabled());
    QTest::keyClicks(form.eDBNeuName, "a");
    EXPECT_TRUE(form.btnOK->isEnabled());
    form.eDBNeuName->clear();
    EXPECT_FALSE(form.btnOK->isEnabled());
    // Text set from code updates OK just as typing does.
    form.eDBNeuName->setText("Leer");
    EXPECT_TRUE(form.btnOK->isEnabled());
}

TEST_F(TfrmDBNewTest, RefusedNameKeepsTheDialogOpen)
{
    // _geheim passes the input cleaning, so OK is enabled, but it is refused on the click.
    QTest::keyClicks(form.eDBNeuName, "_geheim");
    ASSERT_TRUE(form.btnOK->isEnabled());
    form.btnOK->click();
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(UserDoor::lastShown().kind, "warning");
    // The refused name stays in the field for correction.
    EXPECT_EQ(form.eDBNeuName->text(), "_geheim");
}

TEST_F(TfrmDBNewTest, ScriptedExecute)
{
    // Each case runs a fresh dialog: the preset goes in the field, the queued answer is the name
    // the scripted dialog returns, and with no answer queued the dialog is cancelled. Worked
    // examples: '  Klasse 7 ' is trimmed, '../../etc' becomes etc, musterschule clashes with
    // Musterschule despite the case, and '/' cleans to nothing and fails without a message.
    enum Message { None, Refused, Exists };
    const struct {
        const char* preset;
        QVariant answer;
        bool result;
        const char* name;
        Message message;
    } cases[] = {
        {"", QString("Klasse 7"), true, "Klasse 7", None},
        {"", QString("  Klasse 7 "), true, "Klasse 7", None},
        {"", QString("a/b"), true, "ab", None},
        {"", QString("../../etc"), true, "etc", None},
        {"Leer", QString("Leer"), true, "Leer", None},
        {"Klasse-5", QString("Klasse-5"), true, "Klasse-5", None},
        {"", QString("_geheim"), false, "", Refused},
        {"", QString("Backup"), false, "", Refused},
        {"", QString("musterschule"), false, "", Exists},
        {"", QString(""), false, "", None},
        {"", QString("   "), false, "", None},
        {"", QString("/"), false, "", None},
        {"Leer", QVariant(), false, "", None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toString().toStdString());
        UserDoor::clear();
        TfrmDBNew dialog;
        dialog.FaDir = data.path();
        dialog.eDBNeuName->setText(c.preset);
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(dialog.execute(), c.result);
        // The first prompt is always the form itself, carrying the preset as its detail.
        ASSERT_FALSE(UserDoor::shown().isEmpty());
        EXPECT_EQ(UserDoor::shown().first().kind, "form:TfrmDBNew");
        EXPECT_EQ(UserDoor::shown().first().detail, c.preset);
        if (c.result) {
            EXPECT_EQ(dialog.DBName(), c.name);
        }
        // Any further prompt is the message; with only the form prompt there was none.
        const QString message = UserDoor::shown().size() > 1 ? UserDoor::lastShown().text : QString();
        switch (c.message) {
        case None:
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            break;
        case Refused:
            EXPECT_TRUE(message.contains("nicht zulässig")) << message.toStdString();
            break;
        case Exists:
            EXPECT_TRUE(message.contains("bereits vorhanden")) << message.toStdString();
            break;
        }
    }
}
