#pragma once

#include <QLatin1String>

// The kinds a dialog records at the user door. Task dialogs carry their icon in
// the kind; plain message boxes, inputs and choosers have kinds of their own.
namespace PromptKind {
inline constexpr QLatin1String TaskInformation{"task.information"};
inline constexpr QLatin1String TaskWarning{"task.warning"};
inline constexpr QLatin1String TaskError{"task.error"};
inline constexpr QLatin1String TaskQuestion{"task.question"};
inline constexpr QLatin1String Information{"information"};
inline constexpr QLatin1String Warning{"warning"};
inline constexpr QLatin1String Error{"error"};
inline constexpr QLatin1String YesNo{"yesNo"};
inline constexpr QLatin1String Input{"input"};
inline constexpr QLatin1String OpenFile{"openFile"};
inline constexpr QLatin1String SaveFile{"saveFile"};
inline constexpr QLatin1String Folder{"folder"};
inline constexpr QLatin1String ProgramInfo{"programInfo"};
} // namespace PromptKind
