/*
 * Checks XmlFeed, which hands a document to a QXmlStreamReader piece by piece and refuses some
 * documents before the reader sees the offending markup. The tokens function turns each reading
 * into a list of strings. That lets a feed's reading, driven by readByFeed or
 * readByFeedWithRefusal, be compared with the bare reader's reading of all the bytes by readByQt.
 * Piece sizes from one byte to a mebibyte, several encodings with and without byte-order marks,
 * and bytes placed on either side of the boundary at Boundary exercise the splitting. Refusals are
 * checked for their kind, their line and, for over-long runs, their length.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringEncoder>

#include "platform/system/XmlFeed.h"

#include <functional>
#include <vector>

namespace {

// Markup that holds quotes and "<" where they are no attributes, line ends of both kinds and
// characters of more than one byte in UTF-8.
const QString Document =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
                   "<!-- \"Kommentar\" mit <b a='1'> und - -->\r\n"
                   "<Zeitbuch a=\"1\" b='\"2\"' c=\"x > y\">\r\n"
                   "  <?verarbeiten \"nicht\" a='b'?>\r\n"
                   "  <Text><![CDATA[<x a=\"1\" b=\"2\" c=\"3\"/> ]] ]>]]>Grüße\r\nvon Ä bis ß</Text>\n"
                   "  <Leer z=\"\"/>\r"
                   "</Zeitbuch>\n");

// Every token as text, the characters of neighbouring tokens joined, and the line of each element.
QStringList tokens(const QXmlStreamReader& reader, const std::function<QXmlStreamReader::TokenType()>& next)
{
    // A run of Characters tokens, such as a CDATA section and the text after it, or text split
    // where a piece ended, becomes one entry marked by a leading '#'. The list is then the same
    // however the text was split.
    QStringList out;
    for (QXmlStreamReader::TokenType token = next();; token = next()) {
        QString text;
        switch (token) {
        case QXmlStreamReader::StartElement:
            // The line number is part of each start element's entry, so a feed that miscounts line
            // ends gives a different list.
            text = QStringLiteral("%1:<%2").arg(reader.lineNumber()).arg(reader.name());
            for (const QXmlStreamAttribute& a : reader.attributes())
                text += QStringLiteral(" %1=[%2]").arg(a.name(), a.value());
            break;
        case QXmlStreamReader::EndElement:
            text = QStringLiteral("</%1").arg(reader.name());
            break;
        case QXmlStreamReader::Characters:
            // Only an entry that starts with '#' is a Characters entry: start elements start with
            // a digit and end elements with '<'.
            if (!out.isEmpty() && out.last().startsWith(QLatin1Char('#'))) {
                out.last() += reader.text();
                continue;
            }
            text = QStringLiteral("#") + reader.text().toString();
            break;
        case QXmlStreamReader::Invalid:
            // The reader's error text becomes the last entry, so a feed must fail with the same
            // message, not only at the same place.
            out.append(QStringLiteral("Fehler: ") + reader.errorString());
            return out;
        default:
            // For EndDocument both text and data are empty, which gives "EndDocument  " with two
            // trailing spaces, as the tests expect.
            text = QStringLiteral("%1 %2 %3")
                       .arg(reader.tokenString(), reader.text(), reader.processingInstructionData());
        }
        out.append(text);
        if (token == QXmlStreamReader::EndDocument)
            return out;
    }
}

// The reference reading: one reader given every byte at once, with no feed in between.
QStringList readByQt(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    return tokens(reader, [&reader] { return reader.readNext(); });
}

// The refusal is checked right after construction, before the first readNext, so a document given
// here must not be refused at that point.
QStringList readByFeed(const QByteArray& bytes, qsizetype pieceBytes, int maxAttributes = 3)
{
    XmlFeed feed(bytes, maxAttributes, pieceBytes);
    EXPECT_EQ(feed.refusal(), XmlFeed::Refusal::None);
    return tokens(feed.reader(), [&feed] { return feed.readNext(); });
}

// The declared and the actual encoding are given apart, so a document can declare "UTF-16" while
// written little-endian, or carry a byte-order mark.
QByteArray encoded(const char* encoding, const char* declared, bool byteOrderMark = false)
{
    QStringEncoder encoder(encoding,
                           byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(Document.arg(QLatin1String(declared)));
}

TEST(XmlFeed, TheReaderReadsWhatItWouldReadItselfInPiecesOfAnySizeAndEncoding)
{
    const QStringList utf8 = readByQt(encoded("UTF-8", "UTF-8"));
    EXPECT_TRUE(utf8.contains(QStringLiteral("3:<Zeitbuch a=[1] b=[\"2\"] c=[x > y]")))
        << utf8.join('\n').toStdString();
    EXPECT_TRUE(utf8.contains(QStringLiteral("#<x a=\"1\" b=\"2\" c=\"3\"/> ]] ]>Grüße\nvon Ä bis ß")));
    EXPECT_TRUE(utf8.contains(QStringLiteral("7:<Leer z=[]")));
    // Reaching EndDocument shows the whole document was read without an error.
    EXPECT_EQ(utf8.last(), QStringLiteral("EndDocument  "));
    const struct {
        const char* what;
        QByteArray bytes;
    } encodings[] = {
        {"UTF-8", encoded("UTF-8", "UTF-8")},
        {"UTF-8 with byte-order mark", encoded("UTF-8", "UTF-8", true)},
        {"UTF-16 with byte-order mark", encoded("UTF-16LE", "UTF-16", true)},
        {"UTF-16BE told by the first character", encoded("UTF-16BE", "UTF-16BE")},
        {"UTF-32LE", encoded("UTF-32LE", "UTF-32LE")},
        {"ISO-8859-1", encoded("ISO-8859-1", "ISO-8859-1")},
        {"windows-1252", encoded("windows-1252", "windows-1252")},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.what);
        const QStringList own = readByQt(e.bytes);
        // First the reader alone must read each encoding as it reads UTF-8; then the feed must
        // match that reading in every piece size.
        EXPECT_EQ(own, utf8) << own.join('\n').toStdString();
        // One byte per piece splits every multi-byte character and the declaration itself; 1 << 20
        // holds the whole document in one piece.
        for (const qsizetype piece : {1, 2, 3, 5, 64, 1 << 20}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readByFeed(e.bytes, piece), own);
        }
    }
}

TEST(XmlFeed, RefusesBeforeTheReaderSeesTheMarkup)
{
    // The attribute bound is 3, so four attributes are one too many. line is the line of the
    // refused markup, and unseen is an element at or after it.
    const struct {
        const char* what;
        QByteArray xml;
        XmlFeed::Refusal refusal;
        qint64 line;
        const char* unseen; // an element the reader never gets to
    } cases[] = {
        {"four attributes", "<a>\n<b/>\n<c w='1' x=\"2\" y='3' z=\"4\"/></a>",
         XmlFeed::Refusal::TooManyAttributes, 3, "c"},
        {"in the root", "<a w='' x='' y='' z=''/>", XmlFeed::Refusal::TooManyAttributes, 1, "a"},
        {"document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
         XmlFeed::Refusal::DocumentType, 2, "a"},
        {"other declaration", "<a>\n<!ELEMENT b ANY><b/></a>", XmlFeed::Refusal::DocumentType, 2, "b"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-gibt-es-nicht\"?><a/>",
         XmlFeed::Refusal::UnknownEncoding, 1, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype piece : {1, 4, 1 << 20}) {
            XmlFeed feed(c.xml, 3, piece);
            QStringList seen;
            // Relies on each refused document ending in an Invalid token; start elements reported
            // before then are collected to show none came from the refused markup.
            while (feed.readNext() != QXmlStreamReader::Invalid) {
                if (feed.reader().isStartElement())
                    seen.append(feed.reader().name().toString());
            }
            EXPECT_EQ(feed.refusal(), c.refusal);
            EXPECT_EQ(feed.refusedLine(), c.line);
            EXPECT_FALSE(seen.contains(QLatin1String(c.unseen))) << seen.join(' ').toStdString();
        }
    }
    // Built without a piece size; unknownEncoding gives back the declared name just as it was
    // written.
    XmlFeed unknown("<?xml version='1.0' encoding='x-gibt-es-nicht'?><a/>", 3);
    EXPECT_EQ(unknown.unknownEncoding(), QStringLiteral("x-gibt-es-nicht"));
}

TEST(XmlFeed, WhatTheReaderHoldsWholeIsBoundWhereItBeginsAndCountedInCharacters)
{
    const QByteArray emoji = "\xF0\x9F\x98\x80"; // one character, two UTF-16 units
    // The length bound is 13 here, counted in characters over a whole run with its delimiters.
    // "<!--0123456-->" is 4 + 7 + 3 = 14, one too many, while thirteen emoji, 26 UTF-16 units, are
    // exactly 13.
    const struct {
        const char* what;
        QByteArray xml;
        qint64 refusedLine; // 0: read
        qsizetype length;   // of the refused run, to its end
    } cases[] = {
        {"each at the bound", "<a b='123'>\n<c/>\n<!--12345-->0123456789abc<![CDATA[0]]></a>", 0, 0},
        {"emoji at the bound", "<a>" + emoji.repeated(13) + "<b c='" + emoji.repeated(4) + "'/></a>", 0, 0},
        {"text", "<a>\n\n0123456789ab</a>", 1, 14},
        {"comment", "<a>\n<!--0123456--></a>", 2, 14},
        {"tag with its attributes", "<a>\n\n<b c='01234567'/></a>", 3, 17},
        {"CDATA section", "<a>\n<![CDATA[0123]]></a>", 2, 16},
        {"processing instruction", "<a>\n<?p 01234567?></a>", 2, 14},
        {"one emoji more", "<a>" + emoji.repeated(14) + "</a>", 1, 14},
        {"text far longer", "<a>\n" + QByteArray(1000, 'x') + "\n</a>", 1, 1002},
        {"text to the end of the document", "<a>" + QByteArray(20, 'x'), 1, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype piece : {1, 3, 1 << 20}) {
            QBuffer device;
            device.setData(c.xml);
            device.open(QIODevice::ReadOnly);
            // Read from a QIODevice rather than a byte array: 3 attributes at most, runs of 13
            // characters at most, then the piece size.
            XmlFeed feed(device, 3, 13, piece);
            const QStringList read = tokens(feed.reader(), [&feed] { return feed.readNext(); });
            // A document within the bound reads as the bare reader reads it; a refused one must
            // stop before the root's end tag.
            if (c.refusedLine == 0) {
                EXPECT_EQ(read, readByQt(c.xml));
                EXPECT_EQ(feed.refusal(), XmlFeed::Refusal::None);
            } else {
                EXPECT_EQ(feed.refusal(), XmlFeed::Refusal::TooLong);
                EXPECT_EQ(feed.refusedLine(), c.refusedLine);
                EXPECT_EQ(feed.refusedLength(), c.length);
                EXPECT_FALSE(read.contains(QStringLiteral("</a"))) << read.join(' ').toStdString();
            }
        }
    }
}

// A piece boundary of the tests that put bytes before, on and after one.
constexpr qsizetype Piece = 64;
// 192 bytes, the start of the fourth 64-byte piece.
constexpr qsizetype Boundary = 3 * Piece;

// Like readByFeed with 3 attributes, but the refusal and its line are handed back through the two
// pointers, which must not be null; both are read after the last token.
QStringList readByFeedWithRefusal(const QByteArray& bytes, qsizetype pieceBytes, XmlFeed::Refusal* refusal,
                                  qint64* line)
{
    XmlFeed feed(bytes, 3, pieceBytes);
    const QStringList read = tokens(feed.reader(), [&feed] { return feed.readNext(); });
    *refusal = feed.refusal();
    *line = feed.refusedLine();
    return read;
}

TEST(XmlFeed, TextIsReadAsEncodedOrRefusedWithItsLineOnEitherSideOfAPieceBoundary)
{
    const struct {
        const char* what;
        QStringConverter::Encoding encoding;
        QByteArray start; // before the declaration: a byte-order mark
        const char* declared;
    } encodings[] = {
        {"UTF-8", QStringConverter::Utf8, {}, "UTF-8"},
        {"UTF-8 by default", QStringConverter::Utf8, {}, nullptr},
        {"UTF-16LE with byte-order mark", QStringConverter::Utf16LE, "\xFF\xFE", "UTF-16"},
        {"UTF-16BE", QStringConverter::Utf16BE, {}, "UTF-16BE"},
    };
    // Put into the text of an element on line 3, as bytes for UTF-8 and code units for UTF-16.
    const struct {
        // Each case has bytes for UTF-8, code units for UTF-16, or both. An encoding whose form is
        // empty skips the case, so the lone-surrogate cases run only in UTF-16.
        const char* what;
        QByteArray utf8;
        std::vector<char16_t> utf16;
        bool valid;
    } cases[] = {
        {"umlauts", "Gr\xC3\xB6\xC3\x9F" "e", {u'G', u'r', 0xF6, 0xDF, u'e'}, true},
        {"emoji", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, true},
        {"byte FF", "\xFF", {}, false},
        {"overlong slash", "\xC0\xAF", {}, false},
        {"encoded surrogate", "\xED\xA0\x80", {}, false},
        {"Latin-1", "Gr\xF6\xDF" "e", {}, false},
        {"first byte of two before a letter", "\xC3x", {}, false},
        {"high surrogate alone", {}, {0xD83D, u'x'}, false},
        {"low surrogate alone", {}, {u'x', 0xDE00}, false},
        {"pair the wrong way round", {}, {0xDE00, 0xD83D}, false},
    };
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.what);
        const bool utf8 = e.encoding == QStringConverter::Utf8;
        const qsizetype unit = utf8 ? 1 : 2;
        QStringEncoder encoder(e.encoding);
        const QString declaration = e.declared
            ? QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(e.declared)
            : QStringLiteral("<!---->\n");
        const QString head = declaration + QStringLiteral("<Zeitbuch>\n<Text>");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            QByteArray inner = utf8 ? c.utf8 : QByteArray();
            if (!utf8) {
                const bool littleEndian = e.encoding == QStringConverter::Utf16LE;
                // Each code unit is written low byte first for UTF-16LE and high byte first for
                // UTF-16BE.
                for (const char16_t u : c.utf16)
                    inner.append(char(littleEndian ? u : u >> 8)).append(char(littleEndian ? u >> 8 : u));
            }
            if (inner.isEmpty())
                continue;
            // The inner bytes move one unit at a time, from ending one unit before Boundary to
            // starting one unit after it, so the boundary falls before, between and after their
            // units. For the 4-byte emoji in UTF-8, at runs from 187 to 193.
            for (qsizetype at = Boundary - inner.size() - unit; at <= Boundary + unit; at += unit) {
                SCOPED_TRACE(at);
                QByteArray bytes = e.start + encoder.encode(head);
                // Pads with 'a' so the inner bytes start exactly at at; the ASSERT catches a head
                // too long for at or not aligned to whole units.
                bytes += encoder.encode(QString((at - bytes.size()) / unit, u'a'));
                ASSERT_EQ(bytes.size(), at);
                bytes += inner + encoder.encode(QStringLiteral("</Text>\n</Zeitbuch>\n"));
                XmlFeed::Refusal refusal;
                qint64 line = 0;
                const QStringList read = readByFeedWithRefusal(bytes, Piece, &refusal, &line);
                if (c.valid) {
                    const QStringList own = readByQt(bytes);
                    ASSERT_EQ(own.last(), QStringLiteral("EndDocument  "));
                    EXPECT_EQ(read, own) << read.join('\n').toStdString();
                    EXPECT_EQ(refusal, XmlFeed::Refusal::None);
                } else {
                    EXPECT_EQ(refusal, XmlFeed::Refusal::InvalidEncoding) << read.join('\n').toStdString();
                    EXPECT_EQ(line, 3);
                    EXPECT_FALSE(read.contains(QStringLiteral("</Text")));
                }
            }
        }
    }
}

// What the declared encoding makes of bytes in a text on line 3: the text, or a refusal there.
TEST(XmlFeed, EachDeclaredEncodingReadsItsCharactersAndRefusesAnyOtherBytesWithTheirLine)
{
    const struct {
        const char* declared;
        QByteArray bytes;
        const char16_t* text; // nullptr: refused
    } cases[] = {
        // Windows-1252 declared as ISO-8859-1 or US-ASCII, as most such files are written.
        {"ISO-8859-1", "\x80 \x84\x93 \xFC", u"€ „“ ü"},
        {"latin1", "\x80 \x84\x93 \xFC", u"€ „“ ü"},
        {"US-ASCII", "\x80 \x84\x93 \xFC", u"€ „“ ü"},
        {"iso_8859-1", "\x80", u"€"},
        {"windows-1252", "\x80 \x84\x93 \xFC", u"€ „“ ü"},
        // The five bytes that Windows-1252 leaves undefined.
        {"ISO-8859-1", "\x81", nullptr},
        {"US-ASCII", "\x8D", nullptr},
        {"latin1", "\x8F", nullptr},
        {"windows-1252", "\x90", nullptr},
        {"ISO-8859-1", "\x9D", nullptr},
        // C1 control characters from any other encoding.
        {"UTF-8", "\xC2\x85", nullptr},
        {"ISO-8859-2", "\x93", nullptr},
        {"ISO-8859-15", "\x80", nullptr},
        // Other encodings, their characters and bytes that are none.
        {"ISO-8859-2", "\xB1", u"ą"},
        {"ISO-8859-7", "\xE1", u"α"},
        {"ISO-8859-7", "\xAE", nullptr},
        {"Shift_JIS", "\x93\xFA\x96\x7B", u"日本"},
        {"Shift_JIS", "\xA0", nullptr},
        {"EUC-JP", "\xC6\xFC", u"日"},
        {"EUC-JP", "\xFF", nullptr},
        {"UTF-8", "\xEF\xBF\xBD", u"\uFFFD"},
        {"UTF-8", "\xEF\xBF\xBE", nullptr},
        {"UTF-8", "\xEF\xBF\xBF", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        // The bytes are traced in hex, so a failing case shows which bytes it tested.
        SCOPED_TRACE(c.bytes.toHex(' ').toStdString());
        const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.declared +
                               "\"?>\n<Zeitbuch>\n<Text>x" + c.bytes + "x</Text>\n</Zeitbuch>\n";
        for (const qsizetype piece : {1, 1 << 20}) {
            XmlFeed::Refusal refusal;
            qint64 line = 0;
            const QStringList read = readByFeedWithRefusal(xml, piece, &refusal, &line);
            if (c.text) {
                EXPECT_EQ(refusal, XmlFeed::Refusal::None);
                // Characters entries are joined, so the whole text must appear as one "#x...x"
                // entry.
                EXPECT_TRUE(read.contains(QStringLiteral("#x%1x").arg(QStringView(c.text))))
                    << read.join('\n').toStdString();
            } else {
                EXPECT_EQ(refusal, XmlFeed::Refusal::InvalidEncoding) << read.join('\n').toStdString();
                EXPECT_EQ(line, 3);
                EXPECT_FALSE(read.contains(QStringLiteral("</Text")));
            }
        }
    }
}

// "UTF-16" and "UTF-32" name no byte order: without a byte-order mark the first character shows it.
TEST(XmlFeed, UnicodeWithoutAByteOrderMarkIsReadInEitherByteOrder)
{
    // The reference is Qt's reading of the UTF-8 form, so the feed must find the byte order from
    // the first character alone, in every piece size.
    const QStringList utf8 = readByQt(encoded("UTF-8", "UTF-8"));
    const struct {
        const char* encoding;
        const char* declared;
    } cases[] = {
        {"UTF-16LE", "UTF-16"}, {"UTF-16BE", "UTF-16"},   {"UTF-32LE", "UTF-32"},
        {"UTF-32BE", "UTF-32"}, {"UTF-16BE", "UTF-16BE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        for (const qsizetype piece : {1, 3, 1 << 20})
            EXPECT_EQ(readByFeed(encoded(c.encoding, c.declared), piece), utf8);
    }
}

TEST(XmlFeed, ADocumentEndingInsideACharacterIsRefused)
{
    // Each document ends partway through a character. The expected line is one more than the count
    // of newline bytes, the line where the cut character lies.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8, two bytes of four", "<a/>\n\xF0\x9F"},
        {"UTF-8, a byte-order mark cut short", "\xEF\xBB"},
        {"UTF-16, an odd byte", QByteArray("\xFF\xFE<\0a\0/\0>\0\n\0 ", 13)},
        {"UTF-16, a high surrogate", QByteArray("\xFF\xFE<\0a\0/\0>\0\n\0\x3D\xD8", 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Pieces of 1 byte and of 64; each document fits whole into one of 64.
        for (const qsizetype piece : {qsizetype(1), Piece}) {
            XmlFeed::Refusal refusal;
            qint64 line = 0;
            readByFeedWithRefusal(c.bytes, piece, &refusal, &line);
            EXPECT_EQ(refusal, XmlFeed::Refusal::InvalidEncoding);
            EXPECT_EQ(line, c.bytes.count('\n') + 1);
        }
    }
}

// The reader takes the end of the text it has been given for the end of the document once the
// root element has ended.
TEST(XmlFeed, WhatFollowsTheRootElementIsReadOnEitherSideOfAPieceBoundary)
{
    // The tails are junk text, a second root element, comments and instructions, text after a
    // comment, and whitespace. The feed must read each just as the reader reads the whole
    // document, errors included.
    for (const char* tail :
         {"garbage", "<Zeitbuch/>", "\n<!-- gut -->\n<?p x?>\n", "<!--c-->x", " \n x", "\n"}) {
        SCOPED_TRACE(tail);
        // end is where the root's 11-byte end tag ends, from 12 bytes before Boundary to 1 after
        // it, so the piece boundary falls inside the tail, between tag and tail, or inside the
        // tag.
        for (qsizetype end = Boundary - 12; end <= Boundary + 1; ++end) {
            SCOPED_TRACE(end);
            const QByteArray root = "<Zeitbuch>\n";
            const QByteArray close = "</Zeitbuch>";
            // The 'a' padding makes root, padding and end tag exactly end bytes long.
            const QByteArray bytes = root + QByteArray(end - root.size() - close.size(), 'a') + close + tail;
            EXPECT_EQ(readByFeed(bytes, Piece), readByQt(bytes));
        }
    }
}

TEST(XmlFeed, ABrokenDocumentIsTheReadersToRefuse)
{
    // An empty document, a mismatched end tag, an unclosed attribute and an unclosed element: none
    // breaks a bound, so the feed refuses none of them itself.
    for (const QByteArray& xml :
         {QByteArray(), QByteArray("<a><b></a>"), QByteArray("<a x='1"), QByteArray("<ab>")}) {
        SCOPED_TRACE(xml.constData());
        const QStringList own = readByQt(xml);
        // Qt must really fail here, so the comparison checks that the same error comes through the
        // feed.
        ASSERT_TRUE(own.last().startsWith(QStringLiteral("Fehler:")));
        for (const qsizetype piece : {1, 1 << 20})
            EXPECT_EQ(readByFeed(xml, piece), own);
    }
}

} // namespace
