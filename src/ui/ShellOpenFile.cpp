/*
 * Opens a file with the desktop's program. If that fails, it shows an error naming the file's
 * extension.
 */
#include "ui/ShellOpenFile.h"

#include <QApplication>
#include <QFileInfo>

#include "platform/system/ShellOpen.h"
#include "platform/widgets/Ask.h"

void ShellOpenFile(const QString& FileName)
{
    if (ShellOpen::openFile(FileName))
        return;
    // A file without an extension, such as "README", gets no dot in the message; "a.pdf" gives
    // ".pdf".
    const QString suffix = QFileInfo(FileName).suffix();
    Ask::error(
        QApplication::activeWindow(), QString(),
        QStringLiteral("Fehler: Auf dem Rechner wurde kein Programm zum Öffnen der Datei vom Typ ") +
            (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix) + QStringLiteral(" gefunden"));
}
