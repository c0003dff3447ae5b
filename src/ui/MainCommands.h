#pragma once

// The commands of the main window and when they can be used. The work commands show only
// while a database is open; the remote-support item never shows; a command without a
// handler cannot be chosen.
namespace MainCommands {

enum class Id {
    MenuOpen,   // "Datei" menu, "Zeitbuch öffnen..."
    MenuBackup, // "Datei" menu, "Datensicherung"
    MenuExit,   // "Datei" menu, "Beenden"
    Open,
    Options,
    Daten,
    Filter,
    Print,
    Holidays,
    Export,
    Import,
    Homepage, // the drop-down button
    HomepageClipboard,
    HomepageFTP,
    Updates,
    DesktopIcon,
    Help, // the "JWD Hilfe" drop-down button
    HelpInternet,
    HelpSite,
    HelpManual,
    RemoteSupport,
    Info,
    HelpButton, // the ribbon's help button
    Search,     // executed by the event sheet; does nothing
    EMail,      // executed by the event sheet; does nothing
    ImportData, // the predecessor import, "Datenimport": placed on no tool bar or menu
};

struct State {
    bool visible = true;
    bool enabled = true;
};

State StateOf(Id id, bool dbOpen);

} // namespace MainCommands
