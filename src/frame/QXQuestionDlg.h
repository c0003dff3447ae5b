#pragma once

#include <QString>

class QWidget;

// A question as a task dialog with two command-link buttons, the action first and
// "Abbrechen" second. Answers 1 for AButton1 and 2 for AButton2; the second button
// is the default, and Esc or the close box answer 2 as well.
int QXQuestionDlg(QWidget* AOwner, const QString& AInstruction, const QString& AContent,
                  const QString& AButton1, const QString& AButton2, const QString& ASound = QString());
