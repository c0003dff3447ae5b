// The school data dialog's entries.
#include "database/TQXSchule.h"
#include "database/TfrmSchuldaten.h"

#include <QApplication>

bool TQXSchule::ShowDialog()
{
    // The parent is whatever window is active and may be none.
    TfrmSchuldaten dialog(QApplication::activeWindow());
    // SaveData runs only after OK; a cancelled dialog returns false and writes nothing.
    return dialog.execute() && SaveData();
}

bool TQXSchule::ShowDialogReg()
{
    // The user key is written only after an accepted dialog and a successful file save.
    return ShowDialog() && SaveDataReg();
}
