#include "ui/MainCommands.h"

namespace MainCommands {

namespace {

// On the tool bars "Ereignisse", "Drucken", "Übersichten" and "Datenaustausch", and "Einstellungen".
bool needsDatabase(Id id)
{
    switch (id) {
    case Id::Options:
    case Id::Daten:
    case Id::Filter:
    case Id::Print:
    case Id::Holidays:
    case Id::Export:
    case Id::Import:
    case Id::Homepage:
    case Id::HomepageClipboard:
    case Id::HomepageFTP:
    case Id::ImportData:
        return true;
    default:
        return false;
    }
}

// The two actions of the event sheet have no handler.
bool available(Id id)
{
    switch (id) {
    case Id::Search:
    case Id::EMail:
        return false;
    default:
        return true;
    }
}

} // namespace

State StateOf(Id id, bool dbOpen)
{
    State state;
    state.visible = id != Id::RemoteSupport && (dbOpen || !needsDatabase(id));
    state.enabled = available(id);
    return state;
}

} // namespace MainCommands
