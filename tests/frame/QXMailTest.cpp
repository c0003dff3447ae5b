/*
 * Checks that mail is handed to xdg-email through the recording launcher: after --utf8, subject,
 * body and attachment become --subject, --body and --attach, the result is 0 and no prompt
 * appears. When no mail program is found, the call returns -1 and shows that number in an error
 * prompt.
 */
#include <gtest/gtest.h>

#include "frame/QXMail.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"
#include "support/LaunchRecorder.h"
#include "support/TempDir.h"

TEST(QXMail, TheDocumentGoesToTheMailProgramAsAnAttachment)
{
    TempDir dir;
    const QString file = dir.write("Protokoll.pdf", "x");
    const QString body = QStringLiteral("In der Anlage zu dieser E-Mail befindet sich die Datei \"Protokoll.pdf\"");
    UserDoor::clear();
    LaunchRecorder recorder;
    // The four empty arguments add nothing to the command line.
    EXPECT_EQ(SendMailMAPI("JWD Zeitbuch", body, file, {}, {}, {}, {}, true), 0);
    const QStringList arguments{"--utf8", "--subject", "JWD Zeitbuch", "--body", body, "--attach", file};
    EXPECT_EQ(recorder.calls(), (QList<LaunchRecorder::Call>{{"xdg-email", arguments}}));
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

TEST(QXMail, WithoutAMailProgramTheErrorNumberIsShown)
{
    UserDoor::clear();
    LaunchRecorder recorder(ExternalLauncher::Result::NotFound);
    EXPECT_EQ(SendMailMAPI("s", "b", {}, {}, {}, {}, {}, true), -1);
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Fehler beim Sendern der E-Mail (-1."));
    UserDoor::clear();
}
