#pragma once

#include <QString>
#include <QStringList>

// Hands an e-mail with at most one attached file to the desktop's mail program
// (xdg-email), which shows it for the user to complete and send.
class MailHandOff {
public:
    struct Message {
        QString subject;
        QString body;
        QString attachment; // full path; empty: none
        QString senderName;
        QString senderAddress; // the mail program sends from its own account
        QString recipientName;
        QString recipientAddress;
    };

    // Results, numbered as the Windows mail interface numbers them.
    static constexpr int Success = 0;
    static constexpr int Failure = 2;
    static constexpr int AttachmentNotFound = 11;
    static constexpr int NoMailProgram = -1;

    static QStringList xdgEmailArguments(const Message& message);
    // Success only when xdg-email reports it; a missing xdg-email or mail program gives
    // NoMailProgram, a missing attachment AttachmentNotFound, any other failure Failure.
    static int send(const Message& message);
};
