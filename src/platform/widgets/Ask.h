#pragma once

#include <optional>

#include <QString>

class QWidget;

// The standard message boxes, the input box and the file and folder choosers.
// Each describes itself at the user door first; only interactive use shows the
// real dialog. An empty title shows the application's name.
namespace Ask {

void information(QWidget* parent, const QString& title, const QString& text);
void warning(QWidget* parent, const QString& title, const QString& text);
void error(QWidget* parent, const QString& title, const QString& text);

// "Ja" / "Nein"; Esc and the close box answer "Nein". A scripted answer is the
// caption or a bool.
bool yesNo(QWidget* parent, const QString& title, const QString& text, bool defaultYes = true);

// The typed text, or nothing when the box was cancelled. A scripted answer is
// the text; anything that is not a text cancels.
std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text = {});

// The chosen path, or an empty text when the chooser was cancelled.
QString openFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                     const QString& filter = {});
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir = {},
                     const QString& filter = {});
// A folder path without a trailing "/".
QString existingFolder(QWidget* parent, const QString& caption, const QString& dir = {});

} // namespace Ask
