#pragma once

#include <QString>

class QWidget;

// One message as a task dialog with an OK button, titled with the program name.
// AKind "W" shows the warning icon, "E" the error icon, anything else the
// information icon (exact comparison). ASound names a wave resource to play;
// without one the system beep sounds.
void QXMessageDlg(QWidget* AOwner, const QString& AInstruction, const QString& AContent,
                  const QString& AKind = QString(), const QString& ASound = QString());
