#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The characters that the XML exchange carries: tab, line feed, carriage return and every character
// from U+0020 on but lone surrogates, U+FFFE and U+FFFF, which XML 1.0 cannot hold, and the C1
// controls U+0080 to U+009F, which no chronicle holds and the import refuses (they are what a
// mislabelled Windows-1252 file turns € and „“ into). What enters the texts of an event keeps to
// them, so that it goes through the XML exchange as it was entered. Vertical tab and form feed, which
// Word writes for its manual line and page breaks, stand for line breaks and enter as line feeds.
namespace XmlCharacters {

// Inline: the XML export asks for every character it writes.
inline bool carries(char32_t c)
{
    if (c < 0x20)
        return c == '\t' || c == '\n' || c == '\r';
    return !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF && (c < 0x80 || c > 0x9F);
}

// Vertical tab and form feed.
inline bool isLineBreak(char32_t c)
{
    return c == '\v' || c == '\f';
}

// "U+000B"
QString codeOf(char32_t c);

// Text typed, pasted or imported into the field of an event that the sheet labels so: its line
// breaks as line feeds. Any other character that XML cannot carry refuses it whole: EngineError
// (InvalidValue) naming the field, and the event when its title is given (an import).
QString entered(const QString& text, const QString& label,
                const std::optional<QString>& event = std::nullopt);

} // namespace XmlCharacters
