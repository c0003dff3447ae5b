/*
 * Hands a mail with one attachment to the system mail hand-off and shows the error number when
 * that fails. The caller's ShowDialog changes nothing here.
 */
#include "frame/QXMail.h"

#include <QApplication>

#include "platform/system/MailHandOff.h"
#include "platform/widgets/Ask.h"

int SendMailMAPI(const QString& Subject, const QString& Body, const QString& FileName,
                 const QString& SenderName, const QString& SenderAddress, const QString& RecipientName,
                 const QString& RecipientAddress, bool ShowDialog)
{
    Q_UNUSED(ShowDialog);
    MailHandOff::Message message;
    message.subject = Subject;
    message.body = Body;
    message.attachment = FileName;
    message.senderName = SenderName;
    message.senderAddress = SenderAddress;
    message.recipientName = RecipientName;
    message.recipientAddress = RecipientAddress;
    // Any answer other than MailHandOff::Success is shown with its number and passed back to the
    // caller unchanged.
    const int result = MailHandOff::send(message);
    if (result != MailHandOff::Success)
        Ask::error(QApplication::activeWindow(), QString(),
                   QStringLiteral("Fehler beim Sendern der E-Mail (") + QString::number(result) + QLatin1Char('.'));
    return result;
}
