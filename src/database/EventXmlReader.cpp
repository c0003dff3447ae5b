/*
 * Parses an event XML file through XmlFeed and a stream reader, and throws a Refusal for anything
 * that rejects the whole file; EventXmlReader::read catches it and keeps its message. Parser walks
 * the tree by hand, and next() is the only place tokens are read, so the element count, the
 * nesting depth and the feed's refusals are checked on every token. run() expects the root
 * Zeitbuch, stores Programm and Programmversion through Header references into the reader's
 * members, and passes each child of Daten to event(). event() either hands a complete event to the
 * sink or counts it as skipped. The static parseDateTime and parseBoolean turn element texts into
 * values.
 */
#include "database/EventXmlReader.h"

#include "platform/system/CodePoints.h"
#include "platform/system/XmlFeed.h"

#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Thrown inside the parser when the whole file is refused.
struct Refusal {
    QString message;
};

QString cannotRead()
{
    return QStringLiteral("Die Datei kann nicht gelesen werden.");
}

// Reads count decimal digits starting at at. "2024" gives 2024 and "20a4" gives -1. The caller
// must make sure the characters exist.
int digitsAt(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text.at(at + i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// What the file says besides its events, as far as it has been read.
struct Header {
    // These are references, so whatever has been read is already in the EventXmlReader's members
    // when a Refusal cuts the parse short; that is why its getters report "as far as the file has
    // been read".
    QString& programm;
    QString& programmversion;
    qint64& skipped;
};

class Parser {
  public:
    // maxElements_ grows with the device size. A 10,000-byte file with bytesPerElement 8 allows
    // 1,250 start elements. Both the divisor and the result are at least 1, so a zero setting
    // cannot divide by zero and an empty device still allows one element.
    Parser(QIODevice& device, const EventXmlReader::Limits& limits, const EventXmlReader::EventSink& onEvent,
           const Header& header)
        : feed_(device, limits.maxAttributes, limits.maxRunLength), xml_(feed_.reader()), limits_(limits),
          maxElements_(std::max<qint64>(1, device.size() / std::max<qint64>(1, limits.bytesPerElement))),
          onEvent_(onEvent), header_(header)
    {
    }

    void run()
    {
        // A declaration or comments before the root are passed over by nextStartOfRoot. An empty
        // file or another root name is refused, but refuseBroken reports an XML error first if the
        // reader has one.
        if (!nextStartOfRoot() || xml_.name() != QLatin1String("Zeitbuch"))
            refuseBroken(QStringLiteral("Die Datei ist keine Zeitbuch-Datei."));
        while (nextChild()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("Programm"))
                header_.programm = text();
            else if (name == QLatin1String("Programmversion"))
                header_.programmversion = text();
            else if (name == QLatin1String("Daten"))
                events();
            else
                skip();
        }
        // After the root closes, the rest of the input is still read, so trailing content that is
        // not well-formed shows up as a reader error. With an empty message, refuseBroken throws
        // only for such an error.
        while (!xml_.atEnd())
            next();
        refuseBroken({});
    }

  private:
    // depth_ counts open elements with the root at 1, so maxDepth 100 allows exactly 100 levels.
    // elements_ counts every start element of the whole file, not per event.
    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = feed_.readNext();
        // This check comes before the token type is looked at, so a read failure or a feed refusal
        // wins over whatever the reader made of the input.
        refuseFed();
        // A document type declaration gets the same message whether the reader or the feed reports
        // it.
        if (token == QXmlStreamReader::DTD)
            throw documentType();
        if (token == QXmlStreamReader::StartElement) {
            if (++elements_ > maxElements_)
                throw Refusal{QStringLiteral("Die Datei enthält zu viele Elemente (mehr als %1).").arg(maxElements_)};
            if (++depth_ > limits_.maxDepth)
                throw Refusal{QStringLiteral("Die Datei ist zu tief verschachtelt (mehr als %1 Ebenen).")
                                  .arg(limits_.maxDepth)};
        } else if (token == QXmlStreamReader::EndElement) {
            --depth_;
        }
        return token;
    }

    static Refusal documentType()
    {
        return {QStringLiteral("Die Datei enthält eine Dokumenttypdeklaration und wird nicht eingelesen.")};
    }

    // What the feed refused before the reader saw it.
    void refuseFed() const
    {
        if (feed_.readFailed())
            throw Refusal{cannotRead()};
        switch (feed_.refusal()) {
        case XmlFeed::Refusal::None:
            return;
        case XmlFeed::Refusal::TooManyAttributes:
            throw Refusal{
                QStringLiteral(
                    "Die Datei enthält ein Element mit zu vielen Attributen (Zeile %1, mehr als %2).")
                    .arg(feed_.refusedLine())
                    .arg(limits_.maxAttributes)};
        case XmlFeed::Refusal::DocumentType:
            throw documentType();
        case XmlFeed::Refusal::UnknownEncoding:
            throw Refusal{QStringLiteral("Die Datei hat eine unbekannte Zeichenkodierung („%1“).")
                              .arg(feed_.unknownEncoding())};
        case XmlFeed::Refusal::InvalidEncoding:
            throw Refusal{
                QStringLiteral("Die Datei enthält Zeichen in einer ungültigen Kodierung (Zeile %1).")
                    .arg(feed_.refusedLine())};
        case XmlFeed::Refusal::TooLong:
            throw Refusal{
                QStringLiteral("Die Datei enthält einen zu langen Abschnitt (Zeile %1: %2 Zeichen am Stück, "
                               "erlaubt sind höchstens %3).")
                    .arg(feed_.refusedLine())
                    .arg(feed_.refusedLength())
                    .arg(limits_.maxRunLength)};
        }
    }

    // A broken document is refused as such, whatever else was wrong.
    void refuseBroken(const QString& otherwise)
    {
        if (xml_.hasError())
            throw Refusal{QStringLiteral("Die Datei ist keine gültige XML-Datei (Zeile %1: %2).")
                              .arg(xml_.lineNumber())
                              .arg(xml_.errorString())};
        if (!otherwise.isEmpty())
            throw Refusal{otherwise};
    }

    bool nextStartOfRoot()
    {
        while (!xml_.atEnd()) {
            if (next() == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    }

    // The next child element of the current element; false at its end.
    bool nextChild()
    {
        // Text, comments and other tokens between child elements are passed over. Input that runs
        // out inside an element is refused as a premature end, unless the reader has an error of
        // its own.
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        refuseBroken(QStringLiteral("Die Datei endet vorzeitig."));
        return false;
    }

    // Passes over the current element and all it holds, without a call for each level.
    void skip()
    {
        // depth_ already counts the current element, so level is its own depth. For an element at
        // depth 3, its end element brings depth_ to 2, which ends the loop.
        const int level = depth_;
        while (depth_ >= level && !xml_.atEnd())
            next();
        if (depth_ >= level)
            refuseBroken(QStringLiteral("Die Datei endet vorzeitig."));
    }

    // The text of the current element; elements nested in it are passed over. A text too long is
    // counted on to its end, not kept, and refused with its length.
    QString text()
    {
        // The line is taken at the start element, so a refusal for a long text names where the
        // element begins, not where the text ends.
        const qint64 line = xml_.lineNumber();
        QString result;
        qsizetype length = 0; // in characters (code points)
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::Characters) {
                // A text may arrive as several Characters tokens, so its length is summed over
                // them. Once the sum passes the limit nothing more is appended, but counting goes
                // on so the message gives the full length. With a limit of 10, pieces of 8 and 5
                // code points keep 8, count 13 and are refused.
                length += codePointCount(xml_.text());
                if (length <= limits_.maxTextLength)
                    result.append(xml_.text());
            } else if (token == QXmlStreamReader::StartElement) {
                skip();
            } else if (token == QXmlStreamReader::EndElement) {
                if (length > limits_.maxTextLength)
                    throw Refusal{
                        QStringLiteral("Die Datei enthält einen zu langen Text (Zeile %1: %2 Zeichen, "
                                       "erlaubt sind höchstens %3).")
                            .arg(line)
                            .arg(length)
                            .arg(limits_.maxTextLength)};
                return result;
            }
        }
        refuseBroken(QStringLiteral("Die Datei endet vorzeitig."));
        return result;
    }

    void events()
    {
        while (nextChild())
            event();
    }

    void event()
    {
        ExchangeEvent e;
        // The ID comes from the attribute of the event element, whatever that element is called. A
        // missing attribute gives an empty ID, and the event is counted as skipped below.
        e.id = xml_.attributes().value(QLatin1String("ID")).toString();
        // readable turns false as soon as any date or flag fails to parse. The remaining children
        // are still read so that the stream stays in step.
        bool readable = true;
        while (nextChild()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("Ereignis")) {
                e.ereignis = text();
            } else if (name == QLatin1String("Kategorie")) {
                e.kategorie = text();
            } else if (name == QLatin1String("Ort")) {
                e.ort = text();
            } else if (name == QLatin1String("Bemerkung")) {
                e.bemerkung = text();
            } else if (name == QLatin1String("Text")) {
                e.text = text();
            } else if (name == QLatin1String("Startdatum") || name == QLatin1String("Enddatum")) {
                const bool start = name == QLatin1String("Startdatum");
                const QString written = text();
                const std::optional<TDateTime> value = dateTime(written);
                readable = readable && value.has_value();
                (start ? e.start : e.ende) = value.value_or(DateTimeValue::None);
                // The name of the date element that wrote out day 0 is recorded here. When both
                // date elements do so, the later one in the file is kept.
                if (value && namesDayZero(written, *value, start))
                    e.dayZeroElement = name.toString();
            } else if (name == QLatin1String("Homepage") || name == QLatin1String("M")) {
                const bool homepage = name == QLatin1String("Homepage");
                // Homepage and M share one parser, and an empty text reads as false.
                const std::optional<bool> value = EventXmlReader::parseBoolean(text());
                readable = readable && value.has_value();
                (homepage ? e.homepage : e.mark) = value.value_or(false);
            } else {
                skip();
            }
        }
        // The sink is called only here, after the event's end element. A file refused later may
        // therefore have handed on earlier events already.
        if (e.id.isEmpty() || !readable)
            ++header_.skipped;
        else
            onEvent_(e);
    }

    // 30.12.1899 written out: as a start always, as an end with a time of day; the end
    // 1899-12-30T00:00:00 is how the file says "no end".
    static bool namesDayZero(const QString& text, TDateTime value, bool start)
    {
        // The start "1899-12-30" gives true. The end "1899-12-30T00:00:00" gives false because
        // isNone holds for it, while "1899-12-30T08:00:00" gives true. An empty text gives false,
        // since it writes no day at all.
        if (text.trimmed().isEmpty() || DateTimeValue::dateOf(value) != 0)
            return false;
        return start || !DateTimeValue::isNone(value);
    }

    // An empty date element stands for no date, as day 0 does.
    static std::optional<TDateTime> dateTime(const QString& text)
    {
        if (text.trimmed().isEmpty())
            return DateTimeValue::None;
        return EventXmlReader::parseDateTime(text);
    }

    XmlFeed feed_;
    QXmlStreamReader& xml_;
    const EventXmlReader::Limits& limits_;
    const qint64 maxElements_;
    qint64 elements_ = 0;
    int depth_ = 0;
    const EventXmlReader::EventSink& onEvent_;
    Header header_;
};

} // namespace

EventXmlReader::EventXmlReader() : EventXmlReader(Limits()) {}

bool EventXmlReader::read(QIODevice& device, const EventSink& onEvent)
{
    // Results of an earlier read are cleared first, so after a refusal the getters describe only
    // this file, as far as it got.
    programm_.clear();
    programmversion_.clear();
    skipped_ = 0;
    error_.clear();
    try {
        // Only a Refusal is caught. An exception from onEvent passes on to the caller, and that is
        // how the sink ends the reading.
        Parser(device, limits_, onEvent, {programm_, programmversion_, skipped_}).run();
        return true;
    } catch (const Refusal& refusal) {
        error_ = refusal.message;
        return false;
    }
}

bool EventXmlReader::readFile(const QString& path, const EventSink& onEvent)
{
    QFile file(path);
    // A file that cannot be opened gets the same message as a read failure inside the feed.
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = cannotRead();
        return false;
    }
    return read(file, onEvent);
}

std::optional<TDateTime> EventXmlReader::parseDateTime(QStringView text)
{
    text = text.trimmed();
    // The date sits at fixed positions: ten characters with dashes at 4 and 7. "2024-03-05"
    // passes, while "2024-3-5" fails the length check.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    // digitsAt gives -1 for a bad field. A bad month or day makes the QDate invalid, but a year of
    // -1 could still form a valid QDate, hence the separate year test.
    const QDate date(year, digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    if (year < 0 || !date.isValid())
        return std::nullopt;
    int seconds = 0;
    if (text.size() > 10) {
        const QChar t = text.at(10);
        // A time needs 19 characters, a 'T' or a space at 10, and colons at 13 and 16. The second
        // 60 is refused, so a leap second does not parse.
        if (text.size() < 19 || (t != QLatin1Char('T') && t != QLatin1Char(' ')) || text.at(13) != QLatin1Char(':')
            || text.at(16) != QLatin1Char(':'))
            return std::nullopt;
        const int h = digitsAt(text, 11, 2);
        const int m = digitsAt(text, 14, 2);
        const int s = digitsAt(text, 17, 2);
        if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
            return std::nullopt;
        seconds = h * 3600 + m * 60 + s;
        // A fraction of a second or a time zone may follow; neither is kept.
        if (text.size() > 19 && !QStringLiteral(".,Z+-").contains(text.at(19)))
            return std::nullopt;
    }
    // The time is joined to the day as a fraction of it. "2024-03-05T06:00:00" gives 21600
    // seconds, which is 0.25 of a day.
    return DateTimeValue::combine(DateTimeValue::fromDate(date), seconds / 86400.0);
}

std::optional<bool> EventXmlReader::parseBoolean(QStringView text)
{
    text = text.trimmed();
    // The words are compared without case. An empty text is false, and anything else must be a
    // whole number, so "2" and "-1" are true and "yes" gives nothing.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || text.isEmpty())
        return false;
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number != 0;
}
