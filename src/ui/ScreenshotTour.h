#pragma once

#include <QString>

class TfrmMain;

// For looking at the program under a virtual display: once the main window shows, saves it as
// <path>-<page>.png for each ribbon page; with a database open also after the period button
// "Monat" (<path>-Monat.png), its context menu (<path>-Kontextmenue.png) and after the filter dialog chose the category "Schulfest"
// (<path>-Filterdialog.png, <path>-Filter.png); the settings dialog's pages
// (<path>-Einstellungen-<page>.png), the holidays (<path>-Feiertage.png), the update window and
// its wizard up to the offered components (<path>-Updates.png, <path>-Online-Update-*.png),
// the remote-support dialog (<path>-Fernwartung.png);
// then each page of the backup dialog
// (<path>-Datensicherung-<page>.png); then closes the window, saving the backup offer
// (<path>-Datensicherung.png) when closing shows it and continuing without a backup.
namespace ScreenshotTour {

void schedule(TfrmMain* window, const QString& path);

} // namespace ScreenshotTour
