#include "database/EventXmlWriter.h"

#include <QIODevice>

#include <cmath>

namespace {

constexpr qsizetype FlushSize = 1 << 20;
constexpr qint64 SecondsPerDay = 86400;
const qint64 DayZero = QDate(1899, 12, 30).toJulianDay();

// Appends the UTF-8 text with the XML escapes; attribute: quotes and line ends too.
void appendEscaped(QByteArray& out, const QByteArray& utf8, bool attribute)
{
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            if (attribute)
                out.append("&quot;");
            else
                out.append(c);
            break;
        case '\r':
            out.append("&#13;");
            break;
        case '\n':
            if (attribute)
                out.append("&#10;");
            else
                out.append(c);
            break;
        case '\t':
            if (attribute)
                out.append("&#9;");
            else
                out.append(c);
            break;
        default:
            // Control characters cannot be carried by XML 1.0, not even as references.
            if (static_cast<unsigned char>(c) >= 0x20)
                out.append(c);
            break;
        }
    }
}

void appendDigits(char* at, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

} // namespace

EventXmlWriter::EventXmlWriter(QIODevice& device) : device_(device)
{
    buffer_.reserve(FlushSize + 64 * 1024);
}

QByteArray EventXmlWriter::dateTimeText(TDateTime value)
{
    // The day and the time of day as the engine combines them; rounded to the second.
    qint64 day = static_cast<qint64>(DateTimeValue::dateOf(value));
    qint64 seconds = std::llround(DateTimeValue::timeOf(value) * SecondsPerDay);
    if (seconds >= SecondsPerDay) {
        seconds -= SecondsPerDay;
        ++day;
    }
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    QDate::fromJulianDay(DayZero + day).getDate(&year, &month, &dayOfMonth);
    if (year < 0 || year > 9999)
        return QByteArrayLiteral("1899-12-30T00:00:00");
    char text[19];
    appendDigits(text, year, 4);
    text[4] = '-';
    appendDigits(text + 5, month, 2);
    text[7] = '-';
    appendDigits(text + 8, dayOfMonth, 2);
    text[10] = 'T';
    appendDigits(text + 11, static_cast<int>(seconds / 3600), 2);
    text[13] = ':';
    appendDigits(text + 14, static_cast<int>(seconds / 60 % 60), 2);
    text[16] = ':';
    appendDigits(text + 17, static_cast<int>(seconds % 60), 2);
    return QByteArray(text, sizeof text);
}

void EventXmlWriter::element(const char* indent, const char* name, const QByteArray& utf8)
{
    buffer_.append(indent);
    buffer_.append('<').append(name);
    if (utf8.isEmpty()) {
        buffer_.append("/>\n");
        return;
    }
    buffer_.append('>');
    appendEscaped(buffer_, utf8, false);
    buffer_.append("</").append(name).append(">\n");
}

void EventXmlWriter::element(const char* indent, const char* name, const QString& text)
{
    element(indent, name, text.toUtf8());
}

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
    buffer_.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Zeitbuch>\n");
    element("  ", "Programm", programm);
    element("  ", "Programmversion", version);
    buffer_.append("  <Daten>\n");
    return flushIfFull();
}

bool EventXmlWriter::write(const ExchangeEvent& event)
{
    buffer_.append("    <Ereignis ID=\"");
    appendEscaped(buffer_, event.id.toUtf8(), true);
    buffer_.append("\">\n");
    const char* inner = "      ";
    element(inner, "Ereignis", event.ereignis);
    element(inner, "Kategorie", event.kategorie);
    element(inner, "Startdatum", dateTimeText(event.start));
    element(inner, "Enddatum", dateTimeText(event.ende));
    element(inner, "Ort", event.ort);
    element(inner, "Homepage", event.homepage ? QByteArrayLiteral("true") : QByteArrayLiteral("false"));
    element(inner, "Bemerkung", event.bemerkung);
    element(inner, "Text", event.text);
    buffer_.append("    </Ereignis>\n");
    return flushIfFull();
}

bool EventXmlWriter::finish()
{
    buffer_.append("  </Daten>\n</Zeitbuch>\n");
    const bool written = device_.write(buffer_) == buffer_.size();
    buffer_.clear();
    return written;
}
