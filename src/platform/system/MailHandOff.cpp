/*
 * Hands a message to xdg-email through ExternalLauncher and turns the launch outcome into
 * MailHandOff's numeric results. xdgEmailArguments builds the command line from the message's
 * non-empty parts; send first checks that the attachment exists, then launches the program and
 * maps the outcome.
 */
#include "platform/system/MailHandOff.h"

#include <QFileInfo>
#include <QUrl>

#include "platform/system/ExternalLauncher.h"

namespace {
// xdg-email's exit statuses: 2 a file that does not exist, 3 no mail program found.
int resultOf(const ExternalLauncher::Outcome& outcome)
{
    // A started launch is Success and a missing program NoMailProgram; only a failure reads the
    // exit code.
    switch (outcome.result) {
    case ExternalLauncher::Result::Started:
        return MailHandOff::Success;
    case ExternalLauncher::Result::NotFound:
        return MailHandOff::NoMailProgram;
    case ExternalLauncher::Result::Failed:
        break;
    }
    if (outcome.exitCode == 2)
        return MailHandOff::AttachmentNotFound;
    if (outcome.exitCode == 3)
        return MailHandOff::NoMailProgram;
    return MailHandOff::Failure;
}
} // namespace

QStringList MailHandOff::xdgEmailArguments(const Message& message)
{
    // --utf8 always comes first; each of the other options is added only when its part of the
    // message is non-empty.
    QStringList args{QStringLiteral("--utf8")};
    if (!message.subject.isEmpty())
        args << QStringLiteral("--subject") << message.subject;
    if (!message.body.isEmpty())
        args << QStringLiteral("--body") << message.body;
    // The path is made absolute, so a relative attachment still names the same file for the
    // launched program.
    if (!message.attachment.isEmpty())
        args << QStringLiteral("--attach") << QFileInfo(message.attachment).absoluteFilePath();
    if (!message.recipientAddress.isEmpty()) {
        // As a mailto: address it can never be taken for an option.
        QUrl to;
        to.setScheme(QStringLiteral("mailto"));
        to.setPath(message.recipientAddress.trimmed());
        // Fully encoded, the trimmed address goes last as a single mailto: argument.
        args << to.toString(QUrl::FullyEncoded);
    }
    return args;
}

int MailHandOff::send(const Message& message)
{
    // A missing or non-regular attachment gives AttachmentNotFound without launching anything.
    if (!message.attachment.isEmpty() && !QFileInfo(message.attachment).isFile())
        return AttachmentNotFound;
    ExternalLauncher::Request request;
    request.kind = ExternalLauncher::Kind::StartProgram;
    request.program = QStringLiteral("xdg-email");
    request.arguments = xdgEmailArguments(message);
    return resultOf(ExternalLauncher::launch(request));
}
