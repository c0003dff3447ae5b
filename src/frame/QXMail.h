#pragma once

#include <QString>

// Hands an e-mail with one attached file to the user's mail program, which shows it
// so the user can complete and send it (it always does, whatever ShowDialog says).
// Answers 0 on success, else an error number, after showing
// "Fehler beim Sendern der E-Mail (<number>.".
int SendMailMAPI(const QString& Subject, const QString& Body, const QString& FileName,
                 const QString& SenderName, const QString& SenderAddress, const QString& RecipientName,
                 const QString& RecipientAddress, bool ShowDialog);
