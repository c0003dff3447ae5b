#pragma once

#include <QString>

// Callers compose the content of a message here and pass it to QXMessageDlg or
// QXQuestionDlg; it keeps no meaning between messages.
extern QString QXMessageText;
