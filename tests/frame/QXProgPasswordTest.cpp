/*
 * Tests the program and administrator password gates of TQXProg, the database password prompt and
 * the password change. The password file is an INI text with a [Kennwort] section, written into
 * the fixture's program folder by each test. The user door supplies the typed password from its
 * queue, and an empty queue acts like closing the dialog. A missing file opens both gates without
 * asking. A wrong, differently cased or cancelled entry keeps a gate shut. A file that cannot be
 * read or decoded shuts both gates with a fixed message.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ProgFixture.h"
#include "frame/TfrmQXKennwortChange.h"
#include "platform/widgets/PromptKind.h"
#include "support/Utf16Bytes.h"

namespace {
// Text of the last prompt after a refused program password.
const char* const Refusal = "Sie haben ein ungültiges Kennwort eingegeben\nund dürfen das Programm nicht verwenden.";
// Text shown when the password file exists but cannot be used.
const char* const Unreadable = "Kennwortdatei kann nicht gelesen werden";

// Counts password prompts whose text is the given title, ignoring message prompts. This lets a
// test count the times it was asked separately from the refusals.
int promptsTitled(const QString& title)
{
    int count = 0;
    for (const UserDoor::Prompt& prompt : UserDoor::shown())
        count += prompt.kind == "password" && prompt.text == title;
    return count;
}
} // namespace

class QXProgPasswordTest : public ProgFixture {
protected:
    // The name is the fixture program's base name with the .qxl extension, the file PasswordFile
    // names.
    void writePasswords(const QByteArray& content) { temp.write("prog/jwd-zeitbuch.qxl", content); }
    // A path that exists but cannot be read, also when the tests run as root.
    void makePasswordFileUnreadable() { QDir().mkpath(progDir() + "jwd-zeitbuch.qxl"); }
};

// Each case starts from an empty program folder and an empty door. The right password opens after
// one prompt. A wrong password, a different letter case and cancelling each ask once and then show
// the refusal. An unreadable file refuses without asking. When no message is expected, the prompt
// count must equal all prompts shown, so nothing else appeared.
TEST_F(QXProgPasswordTest, ProgramGate)
{
    enum class File { None, Set, Unreadable };
    struct Case {
        const char* name;
        File file;
        QVariant answer; // invalid: nothing queued (the close box)
        bool opens;
        int prompts;
        const char* message; // nullptr: none
    };
    const Case cases[] = {
        {"no password file", File::None, {}, true, 0, nullptr},
        {"right password", File::Set, QString("Geheim"), true, 1, nullptr},
        {"wrong password", File::Set, QString("falsch"), false, 1, Refusal},
        {"other letter case", File::Set, QString("geheim"), false, 1, Refusal},
        {"cancelled", File::Set, {}, false, 1, Refusal},
        {"unreadable file", File::Unreadable, QString("Geheim"), false, 0, Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the password file, or the folder standing in its place, left by the previous
        // case.
        QDir(progDir()).removeRecursively();
        if (c.file == File::Set)
            writePasswords("[Kennwort]\nPWProg=Geheim\n");
        if (c.file == File::Unreadable)
            makePasswordFileUnreadable();
        UserDoor::clear();
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);

        EXPECT_EQ(newProg().CheckPWProg(), c.opens);
        EXPECT_EQ(promptsTitled("Programmkennwort"), c.prompts);
        const QString last = UserDoor::lastShown().text;
        if (c.message) {
            EXPECT_EQ(last, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(UserDoor::shown().size(), c.prompts);
        }
    }
}

// Start-up runs the program gate and reads the administrator password. A wrong entry on the second
// start makes it return false, with one program prompt per start.
TEST_F(QXProgPasswordTest, StartUpAsksTheProgramPassword)
{
    writePasswords("[Kennwort]\nPWAdmin=Chef\nPWProg=Geheim\n");
    UserDoor::queueAnswer(QString("Geheim"));
    EXPECT_TRUE(QXProgInitialization(progFile()));
    EXPECT_EQ(QXProgObj->PWAdmin, "Chef");

    UserDoor::queueAnswer(QString("falsch"));
    EXPECT_FALSE(QXProgInitialization(progFile()));
    EXPECT_EQ(promptsTitled("Programmkennwort"), 2);
}

// A wrong letter case is refused with "Kennwort ungültig", cancelling gives the same text, and the
// right entry opens. Once accepted, later calls open without a prompt, so there are three
// administrator prompts in all.
TEST_F(QXProgPasswordTest, AdministratorGateIsAskedUntilRightThenRemembered)
{
    writePasswords("[Kennwort]\nPWAdmin=Chef\n");
    TQXProg& prog = newProg();
    ASSERT_TRUE(prog.CheckPWProg());
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    UserDoor::queueAnswer(QString("chef"));
    EXPECT_FALSE(prog.CheckPWAdmin());
    EXPECT_EQ(UserDoor::lastShown().text, "Kennwort ungültig");

    EXPECT_FALSE(prog.CheckPWAdmin()); // cancelled
    EXPECT_EQ(UserDoor::lastShown().text, "Kennwort ungültig");

    UserDoor::queueAnswer(QString("Chef"));
    EXPECT_TRUE(prog.CheckPWAdmin());
    const int shown = UserDoor::shown().size();
    EXPECT_TRUE(prog.CheckPWAdmin());
    EXPECT_EQ(UserDoor::shown().size(), shown);
    EXPECT_EQ(promptsTitled("Administratorkennwort"), 3);
}

// Without a password file the administrator gate opens silently. Once the file is unreadable, the
// program gate shuts. The administrator gate then shows exactly one warning with the unreadable
// message, not a password prompt.
TEST_F(QXProgPasswordTest, AdministratorGateWithoutPasswordOrWithUnreadableFile)
{
    TQXProg& prog = newProg();
    ASSERT_TRUE(prog.CheckPWProg());
    EXPECT_TRUE(prog.CheckPWAdmin());
    EXPECT_TRUE(UserDoor::shown().isEmpty());

    makePasswordFileUnreadable();
    EXPECT_FALSE(prog.CheckPWProg());
    UserDoor::clear();
    EXPECT_FALSE(prog.CheckPWAdmin());
    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().text, QString::fromUtf8(Unreadable));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::TaskWarning);
}

// The file is read both as UTF-16 with a byte-order mark and as plain text, with CRLF line ends.
// Surrounding double quotes are removed, so "mein Wort" keeps its inner blank. Each case tries a
// wrong and then the right answer, giving two prompts.
TEST_F(QXProgPasswordTest, PasswordsAreReadInEveryEncodingAndQuoted)
{
    struct Case {
        const char* name;
        QByteArray file;
        const char* admin;
    };
    const Case cases[] = {
        {"UTF-16 as a Windows editor saves Unicode", utf16WithBom(QStringLiteral("[Kennwort]\r\nPWAdmin=Schlüssel\r\n")), "Schlüssel"},
        {"quoted", "[Kennwort]\r\nPWAdmin=\"mein Wort\"\r\n", "mein Wort"},
        {"UTF-16 and quoted", utf16WithBom(QStringLiteral("[Kennwort]\r\nPWAdmin=\"Chef\"\r\n")), "Chef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePasswords(c.file);
        TQXProg& prog = newProg();
        ASSERT_TRUE(prog.CheckPWProg());
        EXPECT_EQ(prog.PWAdmin, QString::fromUtf8(c.admin));
        UserDoor::clear();
        UserDoor::queueAnswer(QString("falsch"));
        EXPECT_FALSE(prog.CheckPWAdmin());
        UserDoor::queueAnswer(QString::fromUtf8(c.admin));
        EXPECT_TRUE(prog.CheckPWAdmin());
        EXPECT_EQ(promptsTitled("Administratorkennwort"), 2);
    }
}

// A file with invalid bytes after a UTF-8 mark, a broken UTF-16 file, NUL bytes in plain text, and
// a file padded with five mebibytes of blanks all count as unreadable. The queued answer does not
// open either gate, and both show the unreadable message.
TEST_F(QXProgPasswordTest, AFileThatIsNoReadableTextKeepsBothGatesShut)
{
    struct Case {
        const char* name;
        QByteArray file;
    };
    const Case cases[] = {
        {"UTF-8 BOM with invalid bytes", QByteArray("\xEF\xBB\xBF[Kennwort]\r\nPWAdmin=\xC3\x28\r\n")},
        {"UTF-16 BOM with garbage", QByteArray("\xFF\xFE[\0K\0\0\xDC\x01", 9)},
        {"NUL bytes", QByteArray("[Kennwort]\r\nPWAdmin=\0\r\n", 23)},
        {"too large", QByteArray("[Kennwort]\r\nPWAdmin=Chef\r\n;") + QByteArray(5 * 1024 * 1024, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePasswords(c.file);
        TQXProg& prog = newProg();
        UserDoor::clear();
        UserDoor::queueAnswer(QString("Chef"));
        EXPECT_FALSE(prog.CheckPWProg());
        EXPECT_EQ(UserDoor::lastShown().text, QString::fromUtf8(Unreadable));
        UserDoor::clear();
        EXPECT_FALSE(prog.CheckPWAdmin());
        EXPECT_EQ(UserDoor::lastShown().text, QString::fromUtf8(Unreadable));
    }
}

// The prompt title is the program name, not the title argument. With a backup file, the text names
// only its file name without the folder, and the detail names the database. The second call finds
// the queue empty and returns an empty string.
TEST_F(QXProgPasswordTest, DatabasePasswordPromptNamesTheDatabaseAndTheBackup)
{
    struct Case {
        const char* backupFile;
        const char* text;
    };
    const Case cases[] = {
        {"", "Datenbankkennwort"},
        {"/home/lehrer/Sicherung/ZTB_Schule_20240131_1745.zip",
         "Datenbankkennwort der Sicherungsdatei „ZTB_Schule_20240131_1745.zip“"},
    };
    TQXProg& prog = *QXProgObj;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backupFile);
        UserDoor::clear();
        UserDoor::queueAnswer(QString("dbkennwort"));
        EXPECT_EQ(prog.GetDBPassword("Titel", QString("Grundschule Süd"), QString::fromUtf8(c.backupFile)),
                  "dbkennwort");
        EXPECT_EQ(UserDoor::lastShown().title, "JWD Zeitbuch");
        EXPECT_EQ(UserDoor::lastShown().text, QString::fromUtf8(c.text));
        EXPECT_EQ(UserDoor::lastShown().detail, "Datenbank: Grundschule Süd");
        EXPECT_EQ(UserDoor::lastShown().buttons, QStringList({"Weiter", "Abbrechen"}));

        EXPECT_EQ(prog.GetDBPassword("Titel", QString("Grundschule Süd"), QString::fromUtf8(c.backupFile)),
                  ""); // cancelled
    }
}

// The answer may be two entries, password and repetition, or one string taken as both. A value is
// returned only when the entries match exactly and are not empty; no answer returns empty. The
// dialog enables OK only when both fields are filled and equal.
TEST_F(QXProgPasswordTest, ChangePasswordNeedsTwoEqualEntries)
{
    struct Case {
        QVariant answer;
        const char* result;
    };
    const Case cases[] = {
        {QStringList{"neu", "neu"}, "neu"},
        {QStringList{"neu", "Neu"}, ""},
        {QStringList{"", ""}, ""},
        {QString("neu"), "neu"},
        {QVariant(), ""},
    };
    for (const Case& c : cases) {
        UserDoor::clear();
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(QXProgObj->KennwortChange("Schule", "Kennwort ändern"), QString(c.result))
            << c.answer.toStringList().join('|').toStdString();
    }

    TfrmQXKennwortChange dialog;
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    dialog.edPassword->setText("abc");
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    dialog.edPasswordWDH->setText("abc");
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    dialog.edPasswordWDH->setText("abcd");
    EXPECT_FALSE(dialog.btnOK->isEnabled());
}
