/*
 * Tests the XML exchange of events. EventXmlWriter writes a Zeitbuch document with a program name,
 * a version and one element per event. EventXmlReader reads such documents from any QIODevice,
 * hands each event to a callback as it goes, and reports the program, the number of skipped events
 * and an error text. Helpers write events to memory and read them back into a Read record. The
 * tests cover round trips, the exact layout, characters XML cannot carry, lenient reading of other
 * writers' files, and the limits at which the reader refuses a file. GeneratedEventFile produces a
 * large file on the fly, checking that reading streams and that a failing device is reported.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QIODevice>
#include <QTemporaryFile>

#include "database/EventXmlReader.h"
#include "database/EventXmlWriter.h"

namespace {

// Full date-time serial: the date part from the day plus the time-of-day fraction.
TDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return DateTimeValue::combine(DateTimeValue::fromDate(QDate(y, m, d)),
                                  DateTimeValue::fromTime(QTime(h, n, s)));
}

// The expectations inside check each writer step. The bytes are returned even if a step failed, so
// the caller's own checks show what came out.
QByteArray written(const QList<ExchangeEvent>& events)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EventXmlWriter writer(buffer);
    EXPECT_TRUE(writer.begin(QStringLiteral("JWD Zeitbuch"), QStringLiteral("1.2.3")));
    for (const ExchangeEvent& event : events)
        EXPECT_TRUE(writer.write(event));
    EXPECT_TRUE(writer.finish());
    return buffer.data();
}

// What the reader handed on and said of a document.
struct Read {
    bool ok = false;
    QString error;
    QString programm;
    QString programmversion;
    QList<ExchangeEvent> events;
    qint64 skipped = 0;
};

// The callback appends each event as it is handed on; the reader's results are copied once read()
// returns.
Read readFrom(QIODevice& device, const EventXmlReader::Limits& limits = {})
{
    EventXmlReader reader(limits);
    Read read;
    read.ok = reader.read(device, [&read](const ExchangeEvent& event) { read.events.append(event); });
    read.error = reader.error();
    read.programm = reader.programm();
    read.programmversion = reader.programmversion();
    read.skipped = reader.skipped();
    return read;
}

Read readBytes(const QByteArray& xml, const EventXmlReader::Limits& limits = {})
{
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer, limits);
}

// For documents that must be read; a failure is reported with the reader's error text.
Read readBack(const QByteArray& xml)
{
    const Read read = readBytes(xml);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    return read;
}

// An event file of any length, made as it is read, so a test can read more than it could hold:
// the head, the events (each of the same length, with a long text) and the tail. Reading fails
// from failAt on.
class GeneratedEventFile : public QIODevice {
  public:
    // 64 KiB of text per event, so 400 events exceed 20 MiB.
    static constexpr int TextLength = 64 * 1024;

    explicit GeneratedEventFile(qint64 events, qint64 failAt = -1)
        : events_(events), failAt_(failAt),
          event_("<E ID=\"{000000000000}\"><Ereignis>Termin</Ereignis><Text>" + QByteArray(TextLength, 'x') +
                 "</Text></E>\n")
    {
        // Opened unbuffered, so QIODevice does no read-ahead of its own and pos() shows how far
        // the reader has actually read.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // Where event i ends in the file.
    qint64 endOf(qint64 i) const { return head().size() + (i + 1) * event_.size(); }
    // Reads the 12 digits after the opening brace of the ID, which copyAt fills with the event's
    // index.
    static qint64 idOf(const ExchangeEvent& event) { return QStringView(event.id).mid(1, IdDigits).toLongLong(); }

    // The whole length of the generated document: head, plus events times event length, plus tail.
    qint64 size() const override { return head().size() + events_ * event_.size() + tail().size(); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // With a failure offset, each read is cut to end there, and any read starting at or past
        // it returns -1.
        if (failAt_ >= 0) {
            if (pos() >= failAt_)
                return -1;
            maxSize = std::min(maxSize, failAt_ - pos());
        }
        qint64 done = 0;
        // Loops because copyAt stops at the end of the head, an event or the tail.
        while (done < maxSize && pos() + done < size())
            done += copyAt(pos() + done, data + done, maxSize - done);
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    // The text `<E ID="{` is 8 bytes long, so the ID digits start at offset 8.
    static constexpr int IdAt = 8; // the digits of the ID in an event
    static constexpr int IdDigits = 12;

    static QByteArrayView head() { return "<?xml version=\"1.0\"?>\n<Zeitbuch>\n<Programm>P</Programm>\n<Daten>\n"; }
    static QByteArrayView tail() { return "</Daten>\n</Zeitbuch>\n"; }

    // Copies what follows offset in the head, an event or the tail; returns the bytes copied.
    qint64 copyAt(qint64 offset, char* to, qint64 most)
    {
        // The offset is a position in the whole document; it is placed in the head, the events or
        // the tail.
        const qint64 events = events_ * event_.size();
        QByteArrayView from;
        if (offset < head().size()) {
            from = head().sliced(offset);
        } else if (offset - head().size() < events) {
            const qint64 inEvents = offset - head().size();
            // The index of the event that holds the offset, zero-padded to 12 digits, is written
            // into the shared event bytes before slicing, so each event carries its own index. For
            // example, an offset of head + 2 × event length + 5 gives index 2 and starts 5 bytes
            // into that event.
            const QByteArray digits = QByteArray::number(inEvents / event_.size()).rightJustified(IdDigits, '0');
            std::memcpy(event_.data() + IdAt, digits.constData(), IdDigits);
            from = QByteArrayView(event_).sliced(inEvents % event_.size());
        } else {
            from = tail().sliced(offset - head().size() - events);
        }
        // Copies no more than the caller has room for.
        const qint64 take = std::min<qint64>(most, from.size());
        std::memcpy(to, from.data(), size_t(take));
        return take;
    }

    const qint64 events_;
    const qint64 failAt_;
    QByteArray event_;
};

TEST(EventXml, RoundTripKeepsEveryField)
{
    QList<ExchangeEvent> events;
    // Exercises the markup characters &, <, > and quotes, a "]]>" sequence, mixed line endings, a
    // tab and leading and trailing blanks, all of which must come back unchanged.
    ExchangeEvent full;
    full.id = QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000000F}");
    full.ereignis = QStringLiteral("Schüler & Eltern: \"Grüße\" <aus> 'Köln'");
    full.kategorie = QStringLiteral("Fest:Sommerfest");
    full.start = at(2024, 6, 21, 17, 30, 59);
    full.ende = at(2024, 6, 22, 1, 2, 3);
    full.ort = QStringLiteral("Aula ]]> & Hof");
    full.homepage = true;
    full.bemerkung = QStringLiteral("Zeile 1\nZeile 2\r\nZeile 3\r\tEingerückt  ");
    full.text = QStringLiteral("  Leerzeichen vorn und hinten  ");
    events.append(full);
    ExchangeEvent empty; // every text empty, no end: day 0
    empty.id = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    empty.ereignis = QStringLiteral("Nur ein Titel");
    empty.start = at(1999, 12, 31);
    events.append(empty);
    // Dates before day 0, down to the year 1, must come back to the second.
    ExchangeEvent early;
    early.id = QStringLiteral("{E}");
    early.ereignis = QStringLiteral("Vor 1899");
    early.start = at(1899, 12, 29, 6, 0); // the day before day 0
    events.append(early);
    ExchangeEvent old;
    old.id = QStringLiteral("{F}");
    old.ereignis = QStringLiteral("Einweihung");
    old.start = at(1850, 5, 1, 10, 0);
    old.ende = at(1850, 5, 2, 23, 59, 59);
    events.append(old);
    ExchangeEvent first;
    first.id = QStringLiteral("{G}");
    first.ereignis = QStringLiteral("Der erste Tag");
    first.start = at(1, 1, 1);
    events.append(first);

    const Read content = readBack(written(events));
    EXPECT_EQ(content.programm, QStringLiteral("JWD Zeitbuch"));
    EXPECT_EQ(content.programmversion, QStringLiteral("1.2.3"));
    EXPECT_EQ(content.skipped, 0);
    ASSERT_EQ(content.events.size(), events.size());
    for (int i = 0; i < events.size(); ++i) {
        const ExchangeEvent& a = events[i];
        const ExchangeEvent& b = content.events[i];
        SCOPED_TRACE(a.ereignis.toStdString());
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.ereignis, a.ereignis);
        EXPECT_EQ(b.kategorie, a.kategorie);
        // Compares the written date text as well as the number, so both agree to the second.
        EXPECT_EQ(EventXmlWriter::dateTimeText(b.start), EventXmlWriter::dateTimeText(a.start));
        EXPECT_NEAR(b.start, a.start, 1e-9);
        EXPECT_NEAR(b.ende, a.ende, 1e-9);
        EXPECT_EQ(b.ort, a.ort);
        EXPECT_EQ(b.homepage, a.homepage);
        EXPECT_EQ(b.bemerkung, a.bemerkung);
        EXPECT_EQ(b.text, a.text);
        // M is not written, so it always reads back false.
        EXPECT_FALSE(b.mark);
    }
}

TEST(EventXml, LayoutOfTheFile)
{
    ExchangeEvent event;
    // The quote in the ID must be escaped as &quot; in the attribute, and the \x01 is left out of
    // the title.
    event.id = QStringLiteral("{A\"B}");
    event.ereignis = QStringLiteral("Tag der offenen Tür\x01"); // a control character XML cannot carry
    event.start = at(2024, 3, 5, 8, 0);
    const QByteArray xml = written({event});
    // The expected layout has a utf-8 declaration and two-space indents. Empty fields appear as
    // empty elements, a missing end as 1899-12-30T00:00:00, and Homepage as false. There is no
    // byte order mark and no M element.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Zeitbuch>\n"
                               "  <Programm>JWD Zeitbuch</Programm>\n  <Programmversion>1.2.3</Programmversion>\n"
                               "  <Daten>\n    <Ereignis ID=\"{A&quot;B}\">\n"));
    EXPECT_TRUE(xml.contains("      <Ereignis>Tag der offenen T\xc3\xbcr</Ereignis>\n      <Kategorie/>\n"
                             "      <Startdatum>2024-03-05T08:00:00</Startdatum>\n"
                             "      <Enddatum>1899-12-30T00:00:00</Enddatum>\n      <Ort/>\n"
                             "      <Homepage>false</Homepage>\n      <Bemerkung/>\n      <Text/>\n    </Ereignis>\n"));
    EXPECT_TRUE(xml.endsWith("  </Daten>\n</Zeitbuch>\n"));
    EXPECT_FALSE(xml.startsWith("\xef\xbb\xbf"));
    EXPECT_FALSE(xml.contains("<M>"));
}

// Texts stored by older versions may hold characters XML cannot carry: line breaks in a character
// of their own are written as line feeds, the others left out, and changed() tells each once; what
// XML carries, up to the edges of its ranges, is written as it is and not told.
TEST(EventXml, CharactersXmlCannotCarryAreWrittenAsLineFeedsOrLeftOutAndTold)
{
    using Change = EventXmlWriter::Change;
    // Each case gives the Bemerkung written, what is read back, and the ID read back. It also
    // gives changed() as pairs of field and code point, in order of their first appearance.
    const struct {
        const char* name;
        QString id;
        QString text;      // of the element Bemerkung
        QString readBack;  // of Bemerkung, as the reader gives it
        QString idBack;
        QList<Change> changed;
    } cases[] = {
        {"line breaks", "{A}", QStringLiteral("Zeile 1\vZeile 2\fEnde\v"), QStringLiteral("Zeile 1\nZeile 2\nEnde\n"),
         "{A}", {{"Bemerkung", 0x0B}, {"Bemerkung", 0x0C}}},
        {"control characters, each told once", "{B}", QStringLiteral("a\x01" "b\x1f" "c\x01"), QStringLiteral("abc"),
         "{B}", {{"Bemerkung", 0x01}, {"Bemerkung", 0x1F}}},
        {"non-characters and lone surrogates", "{C}",
         QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00),
         QStringLiteral("ab"), "{C}", {{"Bemerkung", 0xFFFE}, {"Bemerkung", 0xFFFF}, {"Bemerkung", 0xD800},
                                      {"Bemerkung", 0xDC00}}},
        {"the edges of what XML carries", "{D}",
         QStringLiteral("\t\n ") + QChar(0xA0) + QChar(0x2028) + QChar(0xD7FF) + QChar(0xE000) + QChar(0xFFFD) +
             QStringLiteral("\U0001F600\U0010FFFF"),
         QStringLiteral("\t\n ") + QChar(0xA0) + QChar(0x2028) + QChar(0xD7FF) + QChar(0xE000) + QChar(0xFFFD) +
             QStringLiteral("\U0001F600\U0010FFFF"),
         "{D}", {}},
        {"an ID", "{E\vF\x02}", QStringLiteral("Text"), QStringLiteral("Text"), "{E\nF}",
         {{"ID", 0x0B}, {"ID", 0x02}}},
    };
    // A new writer for each case, so changed() holds only that event's changes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EventXmlWriter writer(buffer);
        ASSERT_TRUE(writer.begin(QStringLiteral("JWD Zeitbuch"), QStringLiteral("1")));
        ExchangeEvent event;
        event.id = c.id;
        event.ereignis = QStringLiteral("Titel");
        event.bemerkung = c.text;
        ASSERT_TRUE(writer.write(event));
        EXPECT_EQ(writer.changed(), c.changed);
        ASSERT_TRUE(writer.finish());

        const Read content = readBack(buffer.data());
        ASSERT_EQ(content.events.size(), 1);
        EXPECT_EQ(content.events[0].bemerkung, c.readBack);
        EXPECT_EQ(content.events[0].id, c.idBack);
    }
}

TEST(EventXml, ReaderTakesWhatOtherWritersMayWrite)
{
    // The event element may have any name, here Termin, and CDATA and comments are read. M "1" and
    // Homepage "TRUE" are true. The offset on the start is dropped, so 10:15 stays. Unknown
    // elements and a child inside Ort are passed over, and Programm is taken even after Daten. The
    // other four events lack an ID, have an empty one, or have a date or flag that does not parse,
    // so they are skipped and counted.
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!-- von Hand -->\n<Zeitbuch><Daten>"
                           "<Termin ID=\"{X}\"><Ereignis><![CDATA[A & B]]></Ereignis><M>1</M><Homepage>TRUE</Homepage>"
                           "<Startdatum>2024-03-05T10:15:00.000+01:00</Startdatum><Unbekannt><x/>y</Unbekannt>"
                           "<Ort>Hof<b>fett</b></Ort></Termin>"
                           "<Ereignis><Ereignis>ohne ID</Ereignis></Ereignis>"
                           "<Ereignis ID=\"\"><Ereignis>leere ID</Ereignis></Ereignis>"
                           "<Ereignis ID=\"{Y}\"><Ereignis>Datum kaputt</Ereignis><Startdatum>5.3.2024</Startdatum></Ereignis>"
                           "<Ereignis ID=\"{Z}\"><Ereignis>Flag kaputt</Ereignis><M>vielleicht</M></Ereignis>"
                           "</Daten><Programm>JWD Zeitbuch</Programm></Zeitbuch>";
    const Read content = readBack(xml);
    EXPECT_EQ(content.programm, QStringLiteral("JWD Zeitbuch"));
    EXPECT_EQ(content.skipped, 4);
    ASSERT_EQ(content.events.size(), 1);
    const ExchangeEvent& e = content.events[0];
    EXPECT_EQ(e.ereignis, QStringLiteral("A & B"));
    EXPECT_TRUE(e.mark);
    EXPECT_TRUE(e.homepage);
    EXPECT_EQ(e.ort, QStringLiteral("Hof"));
    EXPECT_EQ(EventXmlWriter::dateTimeText(e.start), QByteArray("2024-03-05T10:15:00"));
    EXPECT_EQ(e.ende, 0);
}

TEST(EventXml, RefusedFiles)
{
    // Small limits that short documents can reach: 12 bytes per element, 100 characters of text
    // and a run of 300.
    EventXmlReader::Limits small;
    small.bytesPerElement = 12;
    small.maxTextLength = 100;
    small.maxRunLength = 300;
    // 32 elements in 366 bytes; expected to be refused as too many under the limit of 12 bytes per
    // element.
    const QByteArray many = "<Zeitbuch><Daten>" + QByteArray("<E ID=\"1\"/>").repeated(30) + "</Daten></Zeitbuch>";
    const QByteArray longText = "<Zeitbuch><Programm>" + QByteArray(101, 'x') + "</Programm></Zeitbuch>";
    // The root element ends where the reader's first piece does.
    const qsizetype fill = (1 << 20) - qsizetype(sizeof("<Zeitbuch></Zeitbuch>") - 1);
    const QByteArray firstPiece =
        "<Zeitbuch>" + QByteArray("<!---->").repeated(fill / 7) + QByteArray(fill % 7, ' ') + "</Zeitbuch>";
    const struct Case {
        const char* what;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"not XML", "Dies ist Text.", "keine gültige XML-Datei"},
        {"cut off", "<Zeitbuch><Daten><Ereignis ID=\"1\"><Ereignis>A</Ereig", "keine gültige XML-Datei"},
        {"unclosed root", "<Zeitbuch><Programm>JWD Zeitbuch</Programm>", "keine gültige XML-Datei"},
        {"two roots", "<Zeitbuch/><Zeitbuch/>", "keine gültige XML-Datei"},
        {"other root", "<Kalender><Daten/></Kalender>", "keine Zeitbuch-Datei"},
        {"empty", "", "keine gültige XML-Datei"},
        {"entities", "<!DOCTYPE z [<!ENTITY a \"aaaa\">]><Zeitbuch>&a;</Zeitbuch>", "Dokumenttypdeklaration"},
        {"too many elements", many, "zu viele Elemente"},
        {"text too long", longText, "zu langen Text (Zeile 1: 101 Zeichen, erlaubt sind höchstens 100)."},
        {"comment the reader would hold whole", "<Zeitbuch>\n<!--" + QByteArray(301, '-') + "--></Zeitbuch>",
         "zu langen Abschnitt (Zeile 2: 308 Zeichen am Stück, erlaubt sind höchstens 300)."},
        {"attribute the reader would hold whole",
         "<Zeitbuch><Daten>\n\n<E ID=\"" + QByteArray(301, 'x') + "\"/></Daten></Zeitbuch>",
         "zu langen Abschnitt (Zeile 3: 311 Zeichen am Stück, erlaubt sind höchstens 300)."},
        {"text the reader would hold whole",
         "<Zeitbuch><Daten>" + QByteArray(301, ' ') + "</Daten></Zeitbuch>",
         "zu langen Abschnitt (Zeile 1: 301 Zeichen am Stück, erlaubt sind höchstens 300)."},
        {"content after the root element in a later piece", firstPiece + "garbage",
         "keine gültige XML-Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readBytes(c.xml, small);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.reason))) << read.error.toStdString();
    }
}

// A text too long is told with its whole length in characters, however it is written.
TEST(EventXml, ATextTooLongIsRefusedWithItsLengthInCharacters)
{
    EventXmlReader::Limits small;
    small.maxTextLength = 100;
    small.maxRunLength = 300;
    const QByteArray emoji = "\xF0\x9F\x98\x80"; // one character, two UTF-16 units
    const QString tooLong = QStringLiteral("Die Datei enthält einen zu langen Text (Zeile 4: %1 Zeichen, "
                                           "erlaubt sind höchstens %2).");
    // Length is counted in characters: 100 emoji are 200 UTF-16 units and still pass, and each
    // &lt; counts as one, giving 50 + 51 = 101. In the mixed case the 60 x and 60 y make 120,
    // while the comment and the child element add nothing. With default limits, 2097152 characters
    // exceed the 1048576 allowed. 10485760 characters exceed the run limit of 6291456, 6 MiB, so
    // that case is reported as a run instead.
    const struct {
        const char* what;
        EventXmlReader::Limits limits;
        QByteArray text;
        QString error; // empty: read
    } cases[] = {
        {"emoji at the bound", small, emoji.repeated(100), {}},
        {"one emoji more", small, emoji.repeated(101), tooLong.arg(101).arg(100)},
        {"escapes, each one character", small, QByteArray("&lt;").repeated(50) + QByteArray(51, 'x'),
         tooLong.arg(101).arg(100)},
        {"in parts", small,
         QByteArray(60, 'x') + "<!-- --><b>nicht</b><![CDATA[" + QByteArray(60, 'y') + "]]>",
         tooLong.arg(120).arg(100)},
        {"2 MB", {}, QByteArray(2 << 20, 'x'), tooLong.arg(2 << 20).arg(1 << 20)},
        {"10 MB, more than the reader holds at once",
         {},
         QByteArray(10 << 20, 'x'),
         QStringLiteral("Die Datei enthält einen zu langen Abschnitt (Zeile 4: 10485760 Zeichen am Stück, "
                        "erlaubt sind höchstens 6291456).")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readBytes("<Zeitbuch>\n<Daten>\n<E ID=\"1\">\n<Bemerkung>" + c.text +
                                        "</Bemerkung></E></Daten></Zeitbuch>",
                                    c.limits);
        EXPECT_EQ(read.error, c.error);
        if (c.error.isEmpty()) {
            ASSERT_EQ(read.events.size(), 1);
            EXPECT_EQ(read.events[0].bemerkung, QString::fromUtf8(c.text));
        }
    }
}

// Bytes that are no character of the declared encoding are told as such, with their line, however
// the encoding is named; Windows-1252 declared as ISO-8859-1 comes in as written.
TEST(EventXml, AnEncodingFaultIsToldWithItsLine)
{
    const auto file = [](const char* encoding, const QByteArray& ereignis) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<Zeitbuch>\n<Daten>\n" +
               "<E ID=\"1\"><Ereignis>" + ereignis + "</Ereignis></E>\n</Daten>\n</Zeitbuch>\n";
    };
    const struct {
        const char* encoding;
        QByteArray bytes;
    } faults[] = {
        {"US-ASCII", "\x81"}, {"ISO-8859-1", "\x9D"},    {"ISO-8859-7", "\xAE"}, {"Shift_JIS", "\xA0"},
        {"EUC-JP", "\xFF"},   {"UTF-8", "\xEF\xBF\xBE"}, {"UTF-8", "\xC2\x93"},  {"ISO-8859-2", "Fest\x93"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.encoding);
        EXPECT_EQ(readBytes(file(f.encoding, f.bytes)).error,
                  QStringLiteral("Die Datei enthält Zeichen in einer ungültigen Kodierung (Zeile 4)."));
    }
    // The same \x93 that is refused under ISO-8859-2 is read under ISO-8859-1, as the expected
    // text shows.
    const Read read = readBack(file("ISO-8859-1", QByteArray("\x80 5, \x84") + "Fest\x93 in der Aula"));
    ASSERT_EQ(read.events.size(), 1);
    EXPECT_EQ(read.events[0].ereignis, QStringLiteral("€ 5, „Fest“ in der Aula"));
}

TEST(EventXml, FilesThatCannotBeRead)
{
    // 10000 blanks and no element: expected to be refused as not valid XML.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(QByteArray(10000, ' '));
    file.close();
    EventXmlReader reader;
    const auto none = [](const ExchangeEvent&) {};
    EXPECT_FALSE(reader.readFile(file.fileName(), none));
    EXPECT_TRUE(reader.error().contains(QStringLiteral("keine gültige XML-Datei"))) << reader.error().toStdString();
    // A missing file gives the read-failure message.
    EXPECT_FALSE(reader.readFile(file.fileName() + QStringLiteral("-fehlt"), none));
    EXPECT_EQ(reader.error(), QStringLiteral("Die Datei kann nicht gelesen werden."));

    // A device that fails midway: the events before were handed on, the file is refused.
    GeneratedEventFile failing(100, GeneratedEventFile(100).endOf(50));
    const Read read = readFrom(failing);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, QStringLiteral("Die Datei kann nicht gelesen werden."));
    EXPECT_EQ(read.events.size(), 51);
}

TEST(EventXml, DateTimeAndBooleanTexts)
{
    // 1899-12-30 at midnight is 0. Year 0, days or hours that do not exist, missing seconds, text
    // after the seconds and empty text give no value. Surrounding blanks, a space instead of T,
    // and a trailing Z are accepted.
    const struct {
        const char* text;
        std::optional<TDateTime> value;
    } dates[] = {
        {"1899-12-30T00:00:00", 0},
        {"1899-12-29T23:59:59", at(1899, 12, 29, 23, 59, 59)},
        {"1850-05-01T10:00:00", at(1850, 5, 1, 10)},
        {"0001-01-01T00:00:00", at(1, 1, 1)},
        {"0000-12-31T00:00:00", std::nullopt},
        {"2024-02-29T23:59:59", at(2024, 2, 29, 23, 59, 59)},
        {" 2024-03-05 ", at(2024, 3, 5)},
        {"2024-03-05 07:08:09", at(2024, 3, 5, 7, 8, 9)},
        {"2024-03-05T07:08:09Z", at(2024, 3, 5, 7, 8, 9)},
        {"2023-02-29T00:00:00", std::nullopt},
        {"2024-03-05T24:00:00", std::nullopt},
        {"2024-03-05T07:08", std::nullopt},
        {"-024-03-05", std::nullopt},
        {"2024-03-05T07:08:09x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.text);
        const std::optional<TDateTime> value = EventXmlReader::parseDateTime(QString::fromUtf8(c.text));
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-9);
        }
    }
    // The writer rounds to the nearest second: 23:59:59 plus 0.6 s becomes midnight of the next
    // day.
    EXPECT_EQ(EventXmlWriter::dateTimeText(at(2024, 3, 5, 23, 59, 59) + 0.6 / 86400), QByteArray("2024-03-06T00:00:00"));
    EXPECT_EQ(EventXmlWriter::dateTimeText(at(1850, 5, 1, 10)), QByteArray("1850-05-01T10:00:00"));
    EXPECT_EQ(EventXmlWriter::dateTimeText(at(1, 1, 1, 0, 0, 1)), QByteArray("0001-01-01T00:00:01"));

    const struct {
        const char* text;
        std::optional<bool> value;
    } flags[] = {{"true", true}, {"False", false}, {"0", false}, {"-1", true}, {"", false}, {"ja", std::nullopt}};
    for (const auto& c : flags)
        EXPECT_EQ(EventXmlReader::parseBoolean(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Returns the error text of a document that must be refused.
QString refusal(const QByteArray& xml, const EventXmlReader::Limits& limits = {})
{
    const Read read = readBytes(xml, limits);
    EXPECT_FALSE(read.ok);
    return read.error;
}

TEST(EventXml, AMillionNestedElementsAreRefusedNotFollowed)
{
    // The root is never closed. The expected message names the default depth of 100, so the reader
    // stops at the first level past it instead of following a million levels.
    QByteArray xml = "<Zeitbuch><Daten><x>";
    xml += QByteArray("<a>").repeated(1'000'000);
    EXPECT_EQ(refusal(xml), QStringLiteral("Die Datei ist zu tief verschachtelt (mehr als 100 Ebenen)."));
}

TEST(EventXml, NestingIsBoundWhereverItIs)
{
    // Depth counts from the root: Zeitbuch, Daten, Ereignis, Ort and one b make 5 and pass, while
    // a second b makes 6. The other cases reach 6 with four b under the second level.
    EventXmlReader::Limits limits;
    limits.maxDepth = 5;
    const auto nested = [](int levels) {
        return QByteArray("<b>").repeated(levels) + QByteArray("</b>").repeated(levels);
    };
    const auto event = [](const QByteArray& inner) {
        return "<Zeitbuch><Programm>P</Programm><Daten><Ereignis ID=\"1\">" + inner +
               "</Ereignis></Daten></Zeitbuch>";
    };
    const struct {
        const char* what;
        QByteArray xml;
        bool refused;
    } cases[] = {
        {"in a field of an event, at the limit", event("<Ort>Hof" + nested(1) + "</Ort>"), false},
        {"in a field of an event", event("<Ort>Hof" + nested(2) + "</Ort>"), true},
        {"in an unknown element of an event", event("<Neu>" + nested(2) + "</Neu>"), true},
        {"in an event", "<Zeitbuch><Daten>" + nested(4) + "</Daten></Zeitbuch>", true},
        {"in the program name", "<Zeitbuch><Programm>" + nested(4) + "</Programm></Zeitbuch>", true},
        {"in an unknown element of the root", "<Zeitbuch><Anhang>" + nested(4) + "</Anhang></Zeitbuch>",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Read read = readBytes(c.xml, limits);
        EXPECT_EQ(read.ok, !c.refused) << read.error.toStdString();
        if (c.refused) {
            EXPECT_EQ(read.error, QStringLiteral("Die Datei ist zu tief verschachtelt (mehr als 5 Ebenen)."));
        } else {
            ASSERT_EQ(read.events.size(), 1);
            EXPECT_EQ(read.events[0].ort, QStringLiteral("Hof"));
        }
    }
}

TEST(EventXml, AnElementWithTooManyAttributesIsRefusedBeforeItIsRead)
{
    QByteArray attributes;
    for (int i = 0; i < 100'000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    const QByteArray xml = "<Zeitbuch>\n<Daten>\n<Ereignis ID=\"1\"" + attributes + "/></Daten></Zeitbuch>";
    EXPECT_EQ(
        refusal(xml),
        QStringLiteral("Die Datei enthält ein Element mit zu vielen Attributen (Zeile 3, mehr als 100)."));

    // With a limit of 2, ID and x make 2 and pass; the '>' inside quotes must not end the tag
    // early. A third attribute is refused.
    EventXmlReader::Limits limits;
    limits.maxAttributes = 2;
    const Read read = readBytes("<Zeitbuch><Daten><E ID=\"1\" x='>'/></Daten></Zeitbuch>", limits);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(
        refusal("<Zeitbuch><Daten><E ID=\"1\" x='' y=''/></Daten></Zeitbuch>", limits),
        QStringLiteral("Die Datei enthält ein Element mit zu vielen Attributen (Zeile 1, mehr als 2)."));
    // An unknown encoding is refused, and its name is quoted in the message.
    EXPECT_EQ(refusal("<?xml version=\"1.0\" encoding=\"x-nirgends\"?><Zeitbuch/>"),
              QStringLiteral("Die Datei hat eine unbekannte Zeichenkodierung („x-nirgends“)."));
}

TEST(EventXml, AnEmptyDateElementIsNoDate)
{
    // An empty, blank-only or self-closing date element gives 0, the same as an explicit
    // 1899-12-30T00:00:00, and the event is not skipped.
    const struct {
        const char* dates;
        TDateTime start;
    } cases[] = {
        {"<Startdatum>1850-05-01T10:00:00</Startdatum><Enddatum/>", at(1850, 5, 1, 10)},
        {"<Startdatum>1850-05-01T10:00:00</Startdatum><Enddatum></Enddatum>", at(1850, 5, 1, 10)},
        {"<Startdatum>1850-05-01T10:00:00</Startdatum><Enddatum>\n  </Enddatum>", at(1850, 5, 1, 10)},
        {"<Startdatum/><Enddatum>1899-12-30T00:00:00</Enddatum>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dates);
        const Read content =
            readBack(QByteArray("<Zeitbuch><Daten><Ereignis ID=\"1\"><Ereignis>E</Ereignis>") + c.dates +
                     "</Ereignis></Daten></Zeitbuch>");
        EXPECT_EQ(content.skipped, 0);
        ASSERT_EQ(content.events.size(), 1);
        EXPECT_NEAR(content.events[0].start, c.start, 1e-9);
        EXPECT_EQ(content.events[0].ende, 0);
    }
}

// Each event is handed on before the reader has read more than a piece past it: what it holds
// does not grow with the file.
TEST(EventXml, EventsAreHandedOnAsTheFileIsRead)
{
    // 400 events of 64 KiB of text each make more than 20 MiB.
    const qint64 events = 400;
    GeneratedEventFile file(events);
    ASSERT_GT(file.size(), qint64(20) << 20);
    qint64 handedOn = 0;
    qint64 aheadAtMost = 0; // how far the reading had gone past an event when it was handed on
    bool whole = true;
    EventXmlReader reader;
    // The callback checks that the IDs arrive in order with whole texts. It also records how far
    // the device position has run past the end of the event being handed on.
    const bool read = reader.read(file, [&](const ExchangeEvent& event) {
        whole = whole && GeneratedEventFile::idOf(event) == handedOn && event.text.size() == file.TextLength;
        aheadAtMost = std::max(aheadAtMost, file.pos() - file.endOf(handedOn));
        ++handedOn;
    });
    ASSERT_TRUE(read) << reader.error().toStdString();
    EXPECT_EQ(handedOn, events);
    EXPECT_TRUE(whole);
    // Reading may run at most 1 MiB, one piece, past any event.
    EXPECT_LE(aheadAtMost, qint64(1) << 20); // a piece
}

} // namespace

