/*
 * Asks a question with two command-link buttons and answers 1 for the first button and 2 for the
 * second. The screen is readied and the sound played first, as for QXMessageDlg. The second button
 * is both the default and the cancel choice, so Enter, Escape or closing the dialog answers 2.
 */
#include "frame/QXQuestionDlg.h"

#include "frame/QXMessageTitle.h"
#include "frame/QXPrepareMessage.h"
#include "frame/QXSound.h"
#include "platform/widgets/TaskDialog.h"

int QXQuestionDlg(QWidget* AOwner, const QString& AInstruction, const QString& AContent,
                  const QString& AButton1, const QString& AButton2, const QString& ASound)
{
    QXPrepareMessage();
    QXMessageSound(ASound);

    QString content = AContent;
    // Only the "<AB>" replacement is made here; unlike QXMessageDlg, "DBISAM" is kept.
    content.replace(QStringLiteral("<AB>"), QStringLiteral("[AB]"));

    // Custom buttons are numbered from FirstCustomButton in list order, so this is AButton2.
    const int second = TaskDialog::FirstCustomButton + 1;
    TaskDialog::Options options;
    options.title = QXMessageTitle();
    options.instruction = AInstruction;
    options.content = content;
    options.icon = TaskDialog::Icon::Question;
    options.buttons = {AButton1, AButton2};
    options.commandLinks = true;
    options.defaultButton = second;
    options.cancelButton = second;
    // The subtraction maps FirstCustomButton to 1 and FirstCustomButton + 1 to 2.
    return TaskDialog::ask(options, AOwner) - (TaskDialog::FirstCustomButton - 1);
}
