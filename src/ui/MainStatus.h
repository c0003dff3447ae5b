#pragma once

#include <optional>

#include <QString>

#include "platform/system/TDateTime.h"

// What the main window shows in its caption, title panel and status bar, computed
// without a window from the state of the program, the open database and the list.
namespace MainStatus {

inline constexpr const char* ReadOnlyNote = "    Schreibschutz EIN";
inline constexpr const char* FilterOn = "Filter EIN";

struct Input {
    QString pName;     // program name
    QString aFileName; // name of the current database folder
    bool dbOpen = false;
    int recordCount = 0; // rows of the event table under the current filter
    bool filtered = false;
    bool readOnly = false;
    QString bezeichnung; // title of the chronicle
    QString flTitle;     // title of the current list period
    TDateTime today = 0;
    QString hintPanel; // what panel 3 shows now
};

struct View {
    QString caption;
    QString datePanel;
    QString countPanel;
    QString filterPanel;
    // Panel 2's dark style and the red, bold "Filter" button; nothing: leave both as they are.
    std::optional<bool> filterHighlighted;
    QString hintPanel;
    bool workControlsVisible = false; // work tool bars, "Einstellungen", list, period panel
    QString programLabel;
    QString listTitle;
};

// " 5.3.2024   KW  10"
QString DatePanelText(TDateTime today);
QString Caption(const QString& pName, const QString& aFileName, bool dbOpen);
// " 7 Einträge"; empty without a database.
QString CountPanelText(bool dbOpen, int recordCount);
// Panel 3 keeps its text; the read-only note stands behind it at most once.
QString HintPanelText(const QString& current, bool readOnly);

View Compute(const Input& input);

} // namespace MainStatus
