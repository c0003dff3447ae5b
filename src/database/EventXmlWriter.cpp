/*
 * Writes the event exchange XML into a byte buffer and passes the buffer on to the device. begin()
 * opens the document and its Daten element, write() adds one event, and finish() closes the
 * document and writes whatever is left. The buffer goes to the device once it reaches FlushSize,
 * so memory stays bounded however many events follow, and each call returns false when a write
 * fell short. Texts are escaped and encoded as UTF-8 straight into the buffer. A character XML
 * cannot carry is dropped, or replaced by a line feed if it is a line break, and is recorded with
 * its element name in changed_.
 */
#include "database/EventXmlWriter.h"

#include "database/XmlCharacters.h"

#include <QIODevice>

#include <cmath>

namespace {

// The buffer is written once it holds this many bytes. The constructor reserves 64 KiB beyond it
// for the event that crosses it.
constexpr qsizetype FlushSize = 1 << 20;
constexpr qint64 SecondsPerDay = 86400;
constexpr int DateTimeLength = 19;
// Day 0 of the engine as a Julian day, so engine day n is Julian day DayZero + n; for example, day
// 1 is 31.12.1899.
const qint64 DayZero = QDate(1899, 12, 30).toJulianDay();

// What an ASCII character becomes: nullptr for itself; "" for nothing, as control
// characters cannot be carried by XML 1.0, not even as references; a line feed for the two
// that stand for line breaks.
struct Escapes {
    const char* text[128] = {};
    const char* attribute[128] = {};
    Escapes()
    {
        // Every control character starts as removed, or as a line feed if it is a line break. The
        // assignments below then keep tab and line feed literal in text, and give carriage return,
        // line feed and tab references in attributes, so that attribute normalisation does not
        // turn them into spaces.
        for (char32_t c = 0; c < 0x20; ++c) {
            const bool lineBreak = XmlCharacters::isLineBreak(c);
            text[c] = lineBreak ? "\n" : "";
            attribute[c] = lineBreak ? "&#10;" : "";
        }
        text['&'] = attribute['&'] = "&amp;";
        text['<'] = attribute['<'] = "&lt;";
        text['>'] = attribute['>'] = "&gt;";
        // A carriage return is written as a reference in both tables, because a parser turns a
        // literal one into a line feed.
        text['\r'] = attribute['\r'] = "&#13;";
        text['\n'] = nullptr;
        text['\t'] = nullptr;
        attribute['"'] = "&quot;";
        attribute['\n'] = "&#10;";
        attribute['\t'] = "&#9;";
    }
};

// Appends the text as UTF-8 with the XML escapes (attribute: quotes and line ends too), in
// one pass without a copy of its own: an export writes millions of texts. Each character that
// XML cannot carry goes to changed(c) as well.
template <typename Changed>
void appendEscaped(QByteArray& out, QStringView text, bool attribute, Changed&& changed)
{
    static const Escapes escapes;
    const char* const* table = attribute ? escapes.attribute : escapes.text;
    const qsizetype start = out.size();
    // The buffer is sized for the worst case up front so the loop can write through a raw pointer.
    // Each UTF-16 unit yields at most 6 bytes, and a surrogate pair yields 4 bytes for its two
    // units. The excess is cut off at the end.
    out.resize(start + 6 * text.size()); // "&quot;" is the longest a UTF-16 unit becomes
    char* at = out.data() + start;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    for (; p < end; ++p) {
        char32_t c = *p;
        if (c < 0x80) {
            if (const char* escape = table[c]) {
                // Only control characters that XML cannot carry are reported. '&', '<' and the
                // carried control characters are escaped without a report.
                if (c < 0x20 && !XmlCharacters::carries(c))
                    changed(c);
                while (*escape)
                    *at++ = *escape++;
            } else {
                *at++ = static_cast<char>(c);
            }
            continue;
        }
        // A valid surrogate pair becomes one code point and uses up both units. Anything else that
        // XmlCharacters::carries rejects is reported and left out.
        if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), p[1]);
            ++p;
        } else if (!XmlCharacters::carries(c)) {
            changed(c);
            continue;
        }
        // The UTF-8 encoding is done by hand. For example, 'é' (U+00E9) gives 0xC3 0xA9. The last
        // continuation byte is shared by all three branches.
        if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *at++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(at - out.data());
}

// Writes value right-aligned and zero-padded in exactly digits places, so 7 in 2 places gives
// "07". Higher digits are cut off.
void putDigits(char* at, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// "yyyy-mm-ddThh:nn:ss" of the day and the time of day as the engine combines them,
// rounded to the second.
void putDateTime(char* text, TDateTime value)
{
    qint64 day = static_cast<qint64>(DateTimeValue::dateOf(value));
    // Rounding can reach a full day. 23:59:59.6 rounds to 86400 seconds, which becomes 00:00:00 of
    // the next day.
    qint64 seconds = std::llround(DateTimeValue::timeOf(value) * SecondsPerDay);
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        ++day;
    }
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    QDate::fromJulianDay(DayZero + day).getDate(&year, &month, &dayOfMonth);
    // A year outside 0 to 9999 does not fit in four digits, so day 0 is written instead:
    // 1899-12-30T00:00:00.
    if (year < 0 || year > 9999) {
        putDateTime(text, 0);
        return;
    }
    putDigits(text, year, 4);
    text[4] = '-';
    putDigits(text + 5, month, 2);
    text[7] = '-';
    putDigits(text + 8, dayOfMonth, 2);
    text[10] = 'T';
    putDigits(text + 11, static_cast<int>(seconds / 3600), 2);
    text[13] = ':';
    putDigits(text + 14, static_cast<int>(seconds / 60 % 60), 2);
    text[16] = ':';
    putDigits(text + 17, static_cast<int>(seconds % 60), 2);
}

void open(QByteArray& out, const char* indent, const char* name)
{
    out.append(indent).append('<').append(name).append('>');
}

void close(QByteArray& out, const char* name)
{
    out.append("</").append(name).append(">\n");
}

} // namespace

EventXmlWriter::EventXmlWriter(QIODevice& device) : device_(device)
{
    buffer_.reserve(FlushSize + 64 * 1024);
}

QByteArray EventXmlWriter::dateTimeText(TDateTime value)
{
    char text[DateTimeLength];
    putDateTime(text, value);
    return QByteArray(text, DateTimeLength);
}

void EventXmlWriter::escaped(const char* name, const QString& text, bool attribute)
{
    appendEscaped(buffer_, text, attribute, [this, name](char32_t c) {
        const Change change{QLatin1String(name), c};
        // Each pair of element name and character is kept once per event, however often it occurs.
        if (!changed_.contains(change))
            changed_.append(change);
    });
}

void EventXmlWriter::element(const char* indent, const char* name, const QString& text)
{
    if (text.isEmpty()) {
        buffer_.append(indent).append('<').append(name).append("/>\n");
        return;
    }
    open(buffer_, indent, name);
    escaped(name, text, false);
    close(buffer_, name);
}

void EventXmlWriter::element(const char* indent, const char* name, TDateTime value)
{
    char text[DateTimeLength];
    putDateTime(text, value);
    open(buffer_, indent, name);
    buffer_.append(text, DateTimeLength);
    close(buffer_, name);
}

// Below FlushSize nothing is written and the result is true. Otherwise the whole buffer goes out
// and is cleared even when the write fell short, so the failure is reported only by this call.
bool EventXmlWriter::flushIfFull()
{
    if (buffer_.size() < FlushSize)
        return true;
    const bool written = device_.write(buffer_) == buffer_.size();
    buffer_.clear();
    return written;
}

bool EventXmlWriter::begin(const QString& programm, const QString& version)
{
    // The encoding declaration matches the UTF-8 that appendEscaped produces.
    buffer_.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Zeitbuch>\n");
    element("  ", "Programm", programm);
    element("  ", "Programmversion", version);
    buffer_.append("  <Daten>\n");
    return flushIfFull();
}

bool EventXmlWriter::write(const ExchangeEvent& event)
{
    // changed_ is cleared here, so after write() it lists only the changes made to this event's
    // texts.
    changed_.clear();
    buffer_.append("    <Ereignis ID=\"");
    escaped("ID", event.id, true);
    buffer_.append("\">\n");
    const char* inner = "      ";
    element(inner, "Ereignis", event.ereignis);
    element(inner, "Kategorie", event.kategorie);
    element(inner, "Startdatum", event.start);
    element(inner, "Enddatum", event.ende);
    element(inner, "Ort", event.ort);
    // Homepage is always written as "true" or "false", and parseBoolean reads both back.
    element(inner, "Homepage", event.homepage ? QStringLiteral("true") : QStringLiteral("false"));
    element(inner, "Bemerkung", event.bemerkung);
    element(inner, "Text", event.text);
    buffer_.append("    </Ereignis>\n");
    return flushIfFull();
}

bool EventXmlWriter::finish()
{
    buffer_.append("  </Daten>\n</Zeitbuch>\n");
    // finish() writes whatever is buffered, regardless of FlushSize; its result covers only this
    // last write.
    const bool written = device_.write(buffer_) == buffer_.size();
    buffer_.clear();
    return written;
}
