/*
 * Readies the screen for a dialog by hiding the wait window and dropping every override cursor.
 */
#include "frame/QXPrepareMessage.h"

#include <QGuiApplication>

#include "frame/TfrmQXWaitInfo.h"

void QXPrepareMessage()
{
    HideWaitInfo();
    // Override cursors stack, and each restore removes only one. The loop runs until none is left,
    // however many were set.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
