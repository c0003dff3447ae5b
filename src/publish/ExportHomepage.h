#pragma once

#include <QString>

class QWidget;

// The two commands of the main window's "Homepage" menu. Both ask for the range and the
// heading first (current school year, "Schuljahr " + school year); cancelling ends them
// without a message. The data module must have a database open.

// Puts the calendar as an HTML fragment on the clipboard; true when it did.
bool ExportHomepageClipboard(QWidget* parent);

// Writes "kalender.db", "kalender.htm" (from "kalendervorlage.htm" in the program folder,
// or the built-in page) and "kalender.php" into the instance's private temporary folder, each
// replaced only by a complete new file, and hands them to the FTP dialog. A failed step
// is reported and ends the command, so no older file is ever offered for upload. Both pages
// are built before any file is written; one larger than a web page can be is refused, and
// then the files of the last export stay as they were.
void ExportHomepageFTP(QWidget* parent);

namespace ExportHomepage {

// The folder the FTP command writes to (the instance's temporary folder; empty without one)
// and the file names in it. The files stay there until the program ends.
QString folder();
inline const QString HtmlFile = QStringLiteral("kalender.htm");
inline const QString PhpFile = QStringLiteral("kalender.php");
inline const QString DbFile = QStringLiteral("kalender.db");
inline const QString TemplateFile = QStringLiteral("kalendervorlage.htm");

} // namespace ExportHomepage
