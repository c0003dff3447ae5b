/*
 * Shows one message as a task dialog. The wait window is closed and the cursor reset first, then
 * the sound plays, then the dialog shows the content with two fixed replacements, titled with the
 * program name.
 */
#include "frame/QXMessageDlg.h"

#include "frame/QXMessageTitle.h"
#include "frame/QXPrepareMessage.h"
#include "frame/QXSound.h"
#include "platform/widgets/TaskDialog.h"

namespace {

TaskDialog::Icon iconOf(const QString& kind)
{
    // Only the exact one-letter codes "W" and "E" choose an icon. "w", "I", or an empty kind all
    // get the information icon.
    if (kind == QLatin1String("W"))
        return TaskDialog::Icon::Warning;
    if (kind == QLatin1String("E"))
        return TaskDialog::Icon::Error;
    return TaskDialog::Icon::Information;
}

} // namespace

void QXMessageDlg(QWidget* AOwner, const QString& AInstruction, const QString& AContent,
                  const QString& AKind, const QString& ASound)
{
    QXPrepareMessage();
    QXMessageSound(ASound);

    QString content = AContent;
    // Each "<AB>" in the content becomes "[AB]" and each "DBISAM" becomes "DB" before the dialog
    // sees it. The caller's string is left as it was.
    content.replace(QStringLiteral("<AB>"), QStringLiteral("[AB]"));
    content.replace(QStringLiteral("DBISAM"), QStringLiteral("DB"));

    TaskDialog::Options options;
    options.title = QXMessageTitle();
    options.instruction = AInstruction;
    options.content = content;
    options.icon = iconOf(AKind);
    TaskDialog::ask(options, AOwner);
}
