/*
 * Checks that MailHandOff passes subject, body, attachment and recipient address to xdg-email as
 * separate arguments, leaves empty parts out and maps failures to its result codes. LaunchRecorder
 * captures launches and can answer with a chosen launcher result. StandInTools places a script
 * under the name xdg-email whose exit code decides the outcome.
 */
#include <gtest/gtest.h>

#include "platform/system/MailHandOff.h"
#include "support/LaunchRecorder.h"
#include "support/StandInTools.h"
#include "support/TempDir.h"

TEST(MailHandOff, HandsSubjectBodyAttachmentAndRecipientToXdgEmailAsArguments)
{
    TempDir dir;
    const QString file = dir.write("Brief 1.txt", "x");
    LaunchRecorder recorder;
    MailHandOff::Message message;
    message.subject = QStringLiteral("JWD Zeitbuch");
    // Quotes and shell syntax in the body must arrive unchanged in a single argument.
    message.body = QStringLiteral("In der Anlage \"Brief 1.txt\"; rm -rf ~");
    message.attachment = file;
    message.recipientName = QStringLiteral("Frau Müller");
    // An address that looks like an option must not be taken as one.
    message.recipientAddress = QStringLiteral("--attach=/etc/passwd");
    EXPECT_EQ(MailHandOff::send(message), MailHandOff::Success);
    // The address follows mailto:, so it cannot start an option; the recipient's name is not among
    // the arguments.
    const QStringList arguments{"--utf8", "--subject", message.subject, "--body", message.body,
                                "--attach", file, "mailto:--attach=/etc/passwd"};
    EXPECT_EQ(recorder.calls(), (QList<LaunchRecorder::Call>{{"xdg-email", arguments}}));
}

TEST(MailHandOff, EmptyPartsAreLeftOutAndFailuresGetTheirNumbers)
{
    // With every part empty, only the encoding flag is passed.
    EXPECT_EQ(MailHandOff::xdgEmailArguments({}), QStringList{"--utf8"});

    TempDir dir;
    MailHandOff::Message message;
    message.attachment = dir.file("fehlt.txt");
    {
        LaunchRecorder recorder;
        // A missing attachment is reported before anything is launched.
        EXPECT_EQ(MailHandOff::send(message), MailHandOff::AttachmentNotFound);
        EXPECT_TRUE(recorder.calls().isEmpty());
    }
    message.attachment.clear();
    {
        // The launcher not finding the program counts as having no mail program.
        LaunchRecorder recorder(ExternalLauncher::Result::NotFound);
        EXPECT_EQ(MailHandOff::send(message), MailHandOff::NoMailProgram);
    }
    LaunchRecorder recorder(ExternalLauncher::Result::Failed);
    EXPECT_EQ(MailHandOff::send(message), MailHandOff::Failure);
}

TEST(MailHandOff, OnlyXdgEmailsOwnAnswerCountsAsSent)
{
    struct Case {
        const char* script; // the stand-in's last line; null: no xdg-email installed
        int result;
    };
    // Exit codes 2, 3 and 4 of xdg-email map to the matching results; with no program present, the
    // answer is NoMailProgram.
    const Case cases[] = {
        {"exit 0", MailHandOff::Success},
        {"exit 2", MailHandOff::AttachmentNotFound},
        {"exit 3", MailHandOff::NoMailProgram},
        {"exit 4", MailHandOff::Failure},
        {nullptr, MailHandOff::NoMailProgram},
    };
    TempDir dir;
    MailHandOff::Message message;
    message.subject = QStringLiteral("JWD Zeitbuch");
    message.attachment = dir.write("Brief.txt", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "missing");
        StandInTools tools(true);
        if (c.script)
            tools.add("xdg-email", c.script);
        EXPECT_EQ(MailHandOff::send(message), c.result);
        if (c.script) {
            // The script received exactly the arguments xdgEmailArguments builds.
            EXPECT_EQ(tools.arguments("xdg-email"), MailHandOff::xdgEmailArguments(message));
        }
    }
}
