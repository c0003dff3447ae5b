/*
 * Checks the Ask prompts through UserDoor, which records the last prompt shown and answers it from
 * a queue. A prompt with nothing queued is taken as closed, and each Ask call turns that into its
 * own cancel result. The fixture empties UserDoor before and after each test and makes
 * FileDialogStart forget remembered folders.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>

#include "platform/system/SpecialFolders.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/FileDialogStart.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"
#include "support/TempDir.h"

namespace {

// FileDialogStart::forget keeps a folder chosen in an earlier test from changing where this test's
// file dialogs start.
class AskDoor : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDoor::clear();
        FileDialogStart::forget();
    }
    void TearDown() override { UserDoor::clear(); }
};

TEST_F(AskDoor, PlainBoxesRecordKindTitleAndText)
{
    const struct {
        void (*show)(QWidget*, const QString&, const QString&);
        QLatin1String kind;
    } cases[] = {
        {&Ask::information, PromptKind::Information},
        {&Ask::warning, PromptKind::Warning},
        {&Ask::error, PromptKind::Error},
    };
    for (const auto& c : cases) {
        // The text passes through unchanged, even with a lone carriage return, and each plain box
        // has only an OK button.
        c.show(nullptr, QStringLiteral("Export"), QStringLiteral("Fertig.\rZeile 2"));
        const UserDoor::Prompt p = UserDoor::lastShown();
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.title, QStringLiteral("Export"));
        EXPECT_EQ(p.text, QStringLiteral("Fertig.\rZeile 2"));
        EXPECT_EQ(p.buttons, QStringList{QStringLiteral("OK")});
    }
    // An empty title is replaced by the application's display name.
    Ask::information(nullptr, QString(), QStringLiteral("x"));
    EXPECT_EQ(UserDoor::lastShown().title, QGuiApplication::applicationDisplayName());
}

TEST_F(AskDoor, YesNoAnswers)
{
    const struct {
        QVariant answer;
        bool yes;
    } cases[] = {
        {QStringLiteral("Ja"), true},
        {QStringLiteral("Nein"), false},
        {true, true},
        {false, false},
        {QStringLiteral("ja"), false},
    };
    // Only the exact button text "Ja" or true counts as yes; "ja" in lower case is a no.
    for (const auto& c : cases) {
        UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(Ask::yesNo(nullptr, QStringLiteral("T"), QStringLiteral("Wirklich?")), c.yes)
            << c.answer.toString().toStdString();
    }
    // Nothing is queued, so the prompt is closed, and that counts as its cancel answer "Nein".
    EXPECT_FALSE(Ask::yesNo(nullptr, QStringLiteral("T"), QStringLiteral("Wirklich?"))) << "closed";
    const UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::YesNo);
    EXPECT_EQ(p.buttons, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    EXPECT_EQ(p.cancelAnswer.toString(), QStringLiteral("Nein"));
}

TEST_F(AskDoor, InputTextTellsEmptyFromCancelled)
{
    UserDoor::queueAnswer(QStringLiteral("Neue Schule"));
    EXPECT_EQ(Ask::inputText(nullptr, QStringLiteral("Name"), QStringLiteral("Name:"), QStringLiteral("Alt")),
              std::optional<QString>(QStringLiteral("Neue Schule")));
    const UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::Input);
    EXPECT_EQ(p.text, QStringLiteral("Name:"));
    // The default value is recorded as the prompt's detail.
    EXPECT_EQ(p.detail, QStringLiteral("Alt"));

    // A queued empty string is an answer and gives an empty text; only a closed prompt gives
    // nullopt.
    UserDoor::queueAnswer(QString());
    EXPECT_EQ(Ask::inputText(nullptr, QStringLiteral("Name"), QStringLiteral("Name:")),
              std::optional<QString>(QString()));
    EXPECT_EQ(Ask::inputText(nullptr, QStringLiteral("Name"), QStringLiteral("Name:")), std::nullopt);
}

TEST_F(AskDoor, ChoosersAnswerThePathOrEmpty)
{
    UserDoor::queueAnswer(QStringLiteral("/tmp/a.xml"));
    EXPECT_EQ(Ask::openFileName(nullptr, QStringLiteral("Öffnen"), QStringLiteral("/tmp/"),
                                QStringLiteral("XML (*.xml)")),
              QStringLiteral("/tmp/a.xml"));
    UserDoor::Prompt p = UserDoor::lastShown();
    EXPECT_EQ(p.kind, PromptKind::OpenFile);
    EXPECT_EQ(p.title, QStringLiteral("Öffnen"));
    EXPECT_EQ(p.text, QStringLiteral("/tmp/"));
    EXPECT_EQ(p.detail, QStringLiteral("XML (*.xml)"));

    // Closed without an answer, a chooser returns an empty path.
    EXPECT_EQ(Ask::saveFileName(nullptr, QStringLiteral("Speichern")), QString());
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::SaveFile);

    UserDoor::queueAnswer(QStringLiteral("/home/x/Daten/"));
    // The trailing slash of the chosen folder is dropped.
    EXPECT_EQ(Ask::existingFolder(nullptr, QStringLiteral("Ordner")), QStringLiteral("/home/x/Daten"));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Folder);
    EXPECT_EQ(Ask::existingFolder(nullptr, QStringLiteral("Ordner")), QString());
}

// Where a file dialog opens (the prompt's text): never in the folder the program was started from.
TEST_F(AskDoor, FileDialogsStartInTheirFolderTheLastChosenOrTheDocuments)
{
    const TempDir temp;
    QDir().mkpath(temp.file(QStringLiteral("Dokumente")));
    QDir().mkpath(temp.file(QStringLiteral("Gewählt")));
    QDir().mkpath(temp.file(QStringLiteral("Sicherung")));
    const QString documents = temp.file(QStringLiteral("Dokumente/"));
    SpecialFolders::setOverride(SpecialFolders::Folder::Documents, documents);
    // The guard clears the override even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { SpecialFolders::clearOverrides(); });
    const QString pdf = QStringLiteral("PDF-Datei (*.pdf)");
    const QString zip = QStringLiteral("JWD Sicherungsdatei (*.zip)");
    struct Case {
        const char* name;
        QString filter;
        QString start;
        QString chosen; // answered in the dialog; empty: cancelled
        QString startsAt;
    };
    // The cases run in order and depend on each other. The first answers a file in Gewählt, which
    // is remembered for the PDF filter, so the second starts there with its own name. The ZIP
    // filter has nothing remembered and starts in the documents folder. A start in an existing
    // folder is kept as given, and one in a missing folder becomes the documents folder with the
    // file name. The later cases are cancelled, so nothing else is remembered.
    const Case cases[] = {
        {"a bare name, nothing chosen yet", pdf, QStringLiteral("Liste.pdf"), temp.file(QStringLiteral("Gewählt/a.pdf")),
         documents + QStringLiteral("Liste.pdf")},
        {"a bare name of the kind chosen before", pdf, QStringLiteral("Liste.pdf"), {},
         temp.file(QStringLiteral("Gewählt/Liste.pdf"))},
        {"a bare name of another kind", zip, QStringLiteral("ZTB.zip"), {}, documents + QStringLiteral("ZTB.zip")},
        {"a folder the caller names holds", pdf, temp.file(QStringLiteral("Sicherung/x.pdf")), {},
         temp.file(QStringLiteral("Sicherung/x.pdf"))},
        {"a folder that is not there", zip, temp.file(QStringLiteral("fehlt/ZTB.zip")), {},
         documents + QStringLiteral("ZTB.zip")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDoor::queueAnswer(c.chosen);
        EXPECT_EQ(Ask::saveFileName(nullptr, QStringLiteral("Speichern"), c.start, c.filter), c.chosen);
        EXPECT_EQ(UserDoor::lastShown().text, c.startsAt);
    }
    // When the documents folder is missing too, the dialog starts in the home folder with the
    // given name.
    SCOPED_TRACE("no documents folder");
    SpecialFolders::setOverride(SpecialFolders::Folder::Documents, temp.file(QStringLiteral("fehlt/")));
    UserDoor::queueAnswer(QString());
    Ask::openFileName(nullptr, QStringLiteral("Öffnen"), QStringLiteral("Zeitbuch.xml"), QStringLiteral("XML (*.xml)"));
    EXPECT_EQ(UserDoor::lastShown().text, QDir(QDir::homePath()).filePath(QStringLiteral("Zeitbuch.xml")));
}

} // namespace
