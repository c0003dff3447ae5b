#pragma once

#include "library/TQXTextbaustein.h"

#include <QList>
#include <QString>

// Limits of an import file, checked before its contents are read: its texts would take up to
// twice their size in memory.
namespace TextModuleLimits {
inline constexpr qint64 MaxFileBytes = 256 * 1024 * 1024;
inline constexpr int MaxModules = 1000000;
} // namespace TextModuleLimits

// The modules an exchange file holds, read completely before anything is stored, or why it
// is not read. A refusal carries its German message and how it is shown: a plain box when
// instruction is empty, else a message under that instruction with kind "I" or "W".
struct TextModuleFileContent {
    enum class Status {
        Ok,
        Missing,   // passed over silently
        Cancelled, // the user cancelled the password: ends silently
        Refused,
    };
    Status status = Status::Ok;
    QList<TQXTextbaustein> modules;
    bool unknownItems = false; // items of a kind not known were left out
    QString instruction;
    QString message;
    QString kind = QStringLiteral("W");

    static TextModuleFileContent refused(const QString& message,
                                         const QString& instruction = QStringLiteral("Fehler beim Einlesen der Textbausteindatei"),
                                         const QString& kind = QStringLiteral("W"))
    {
        TextModuleFileContent content;
        content.status = Status::Refused;
        content.message = message;
        content.instruction = instruction;
        content.kind = kind;
        return content;
    }
};
