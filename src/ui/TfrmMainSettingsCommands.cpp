// The main window's commands "Einstellungen", "Feiertage" and "Updates".
#include "ui/TfrmMain.h"

#include "frame/QXProg.h"
#include "platform/system/ShellOpen.h"
#include "ui/TfrmFerien.h"
#include "ui/TfrmOptions.h"
#include "ui/TfrmUpdates.h"

#include <QAction>

void TfrmMain::btOptionsClick()
{
    if (!QXProgObj->CheckPWAdmin())
        return;
    // Renaming or deleting a category changes the events: a pending edit is saved first.
    if (!savePendingEdit())
        return;
    {
        TfrmOptions dialog(this);
        dialog.execute();
    }
    listChanged();
}

void TfrmMain::btUEGruppenClick()
{
    TfrmFerien dialog(this);
    dialog.Execute();
}

void TfrmMain::btUpdatesClick()
{
    if (!QXProgObj->CheckPWAdmin())
        return;
    bool restart = false;
    QString program;
    {
        TfrmUpdates dialog(this);
        dialog.execute();
        restart = dialog.RestartRequested();
        program = dialog.Config.programFile;
    }
    UpdateStatus();
    // The new version starts once this one has closed its database and saved its settings.
    if (restart && close())
        ShellOpen::startProgram(program, {QStringLiteral("UPDATE")});
}
