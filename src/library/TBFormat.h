#pragma once

#include <QString>

// Whether a module text is a rich text or a word-processor document rather than plain text
// with placeholders.
bool IsFormattedText(const QString& text);
// The same for a stored module, whose format mark ("RTF", "WPT") also tells.
bool IsFormattedModule(const QString& format, const QString& text);
