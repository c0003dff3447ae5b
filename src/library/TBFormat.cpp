/*
 * Tells formatted module texts from plain ones by format mark or by a marker in the text.
 */
#include "library/TBFormat.h"

bool IsFormattedText(const QString& text)
{
    // Either marker counts anywhere in the text, not only at its start.
    return text.contains(QLatin1String("<!WPTools_Format")) || text.contains(QLatin1String("{\\rtf1"));
}

bool IsFormattedModule(const QString& format, const QString& text)
{
    // The format mark must match exactly, in upper case.
    return format == QLatin1String("RTF") || format == QLatin1String("WPT") || IsFormattedText(text);
}
