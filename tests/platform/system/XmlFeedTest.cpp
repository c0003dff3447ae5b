#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringEncoder>

#include "platform/system/XmlFeed.h"

#include <functional>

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
    QStringList out;
    for (QXmlStreamReader::TokenType token = next();; token = next()) {
        QString text;
        switch (token) {
        case QXmlStreamReader::StartElement:
            text = QStringLiteral("%1:<%2").arg(reader.lineNumber()).arg(reader.name());
            for (const QXmlStreamAttribute& a : reader.attributes())
                text += QStringLiteral(" %1=[%2]").arg(a.name(), a.value());
            break;
        case QXmlStreamReader::EndElement:
            text = QStringLiteral("</%1").arg(reader.name());
            break;
        case QXmlStreamReader::Characters:
            if (!out.isEmpty() && out.last().startsWith(QLatin1Char('#'))) {
                out.last() += reader.text();
                continue;
            }
            text = QStringLiteral("#") + reader.text().toString();
            break;
        case QXmlStreamReader::Invalid:
            out.append(QStringLiteral("Fehler: ") + reader.errorString());
            return out;
        default:
            text = QStringLiteral("%1 %2 %3")
                       .arg(reader.tokenString(), reader.text(), reader.processingInstructionData());
        }
        out.append(text);
        if (token == QXmlStreamReader::EndDocument)
            return out;
    }
}

QStringList readByQt(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    return tokens(reader, [&reader] { return reader.readNext(); });
}

QStringList readByFeed(const QByteArray& bytes, qsizetype pieceBytes, int maxAttributes = 3)
{
    XmlFeed feed(bytes, maxAttributes, pieceBytes);
    EXPECT_EQ(feed.refusal(), XmlFeed::Refusal::None);
    return tokens(feed.reader(), [&feed] { return feed.readNext(); });
}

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
        EXPECT_EQ(own, utf8) << own.join('\n').toStdString();
        for (const qsizetype piece : {1, 2, 3, 5, 64, 1 << 20}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(readByFeed(e.bytes, piece), own);
        }
    }
}

TEST(XmlFeed, RefusesBeforeTheReaderSeesTheMarkup)
{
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
            while (feed.readNext() != QXmlStreamReader::Invalid) {
                if (feed.reader().isStartElement())
                    seen.append(feed.reader().name().toString());
            }
            EXPECT_EQ(feed.refusal(), c.refusal);
            EXPECT_EQ(feed.refusedLine(), c.line);
            EXPECT_FALSE(seen.contains(QLatin1String(c.unseen))) << seen.join(' ').toStdString();
        }
    }
    XmlFeed unknown("<?xml version='1.0' encoding='x-gibt-es-nicht'?><a/>", 3);
    EXPECT_EQ(unknown.unknownEncoding(), QStringLiteral("x-gibt-es-nicht"));
}

TEST(XmlFeed, WhatTheReaderHoldsWholeIsBoundWhereItBegins)
{
    const struct {
        const char* what;
        QByteArray xml;
        qint64 refusedLine; // 0: read
    } cases[] = {
        {"each at the bound", "<a b='123'>\n<c/>\n<!--12345-->0123456789abc<![CDATA[0]]></a>", 0},
        {"text", "<a>\n\n0123456789ab</a>", 1},
        {"comment", "<a>\n<!--0123456--></a>", 2},
        {"tag with its attributes", "<a>\n\n<b c='01234567'/></a>", 3},
        {"CDATA section", "<a>\n<![CDATA[0123]]></a>", 2},
        {"processing instruction", "<a>\n<?p 01234567?></a>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const qsizetype piece : {1, 3, 1 << 20}) {
            QBuffer device;
            device.setData(c.xml);
            device.open(QIODevice::ReadOnly);
            XmlFeed feed(device, 3, 13, piece);
            const QStringList read = tokens(feed.reader(), [&feed] { return feed.readNext(); });
            if (c.refusedLine == 0) {
                EXPECT_EQ(read, readByQt(c.xml));
                EXPECT_EQ(feed.refusal(), XmlFeed::Refusal::None);
            } else {
                EXPECT_EQ(feed.refusal(), XmlFeed::Refusal::TooLong);
                EXPECT_EQ(feed.refusedLine(), c.refusedLine);
                EXPECT_FALSE(read.contains(QStringLiteral("</a"))) << read.join(' ').toStdString();
            }
        }
    }
}

TEST(XmlFeed, ABrokenDocumentIsTheReadersToRefuse)
{
    for (const QByteArray& xml :
         {QByteArray(), QByteArray("<a><b></a>"), QByteArray("<a x='1"), QByteArray("<ab>")}) {
        SCOPED_TRACE(xml.constData());
        const QStringList own = readByQt(xml);
        ASSERT_TRUE(own.last().startsWith(QStringLiteral("Fehler:")));
        for (const qsizetype piece : {1, 1 << 20})
            EXPECT_EQ(readByFeed(xml, piece), own);
    }
}

} // namespace
