/*
 * Checks how HomepagePage reads a calendar template and writes the page back. The encoding is
 * taken from the byte order mark, or the file is treated as the 8-bit code page when there is
 * none. The text is kept as read, and bytes() writes it in the same encoding with every line end
 * as CRLF. A filled page is limited by its encoded byte size, not by its character count, and
 * templates that cannot be used leave the text empty and end the error with a specific sentence.
 */
#include <gtest/gtest.h>

#include "publish/HomepagePage.h"
#include "support/TempDir.h"

#include <QFile>
#include <QStringEncoder>

namespace {

// Encodes without a byte order mark; each case adds its own mark in front.
QByteArray utf16(const QString& text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return QByteArray(encoder.encode(text));
}

// The text mixes LF, CRLF and a final lone CR; page.text must keep them as read, while the written
// bytes end every line with CRLF, including the last.
TEST(HomepagePage, WrittenInTheTemplatesEncodingWithCrLf)
{
    const QString text = QStringLiteral("<p>Grüße</p>\n{Kalender}\r\n<p>Ende</p>\r");
    const QString crlf = QStringLiteral("<p>Grüße</p>\r\n{Kalender}\r\n<p>Ende</p>\r\n");
    const struct Case {
        const char* what;
        QByteArray file;
        AnsiText::Encoding encoding;
        QByteArray written;
    } cases[] = {
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), AnsiText::Encoding::Utf8, "\xEF\xBB\xBF" + crlf.toUtf8()},
        {"UTF-16 LE", "\xFF\xFE" + utf16(text, QStringEncoder::Utf16LE), AnsiText::Encoding::Utf16LE,
         "\xFF\xFE" + utf16(crlf, QStringEncoder::Utf16LE)},
        {"UTF-16 BE", "\xFE\xFF" + utf16(text, QStringEncoder::Utf16BE), AnsiText::Encoding::Utf16BE,
         "\xFE\xFF" + utf16(crlf, QStringEncoder::Utf16BE)},
        {"8-bit code page", "<p>Gr\xFC\xDF" "e</p>\n{Kalender}\r\n<p>Ende</p>\r", AnsiText::Encoding::Ansi,
         "<p>Gr\xFC\xDF" "e</p>\r\n{Kalender}\r\n<p>Ende</p>\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const QString file = dir.write(QStringLiteral("kalendervorlage.htm"), c.file);
        // Preset to a non-empty value so the test shows that fromTemplate clears the error on
        // success.
        QString error = QStringLiteral("alt");
        const HomepagePage page = HomepagePage::fromTemplate(file, &error);
        EXPECT_TRUE(error.isEmpty()) << c.what;
        EXPECT_EQ(page.text, text) << c.what;
        EXPECT_EQ(page.encoding, c.encoding) << c.what;
        EXPECT_EQ(page.bytes(), c.written) << c.what;
    }
}

TEST(HomepagePage, BuiltInPageInTheCodePage)
{
    // The built-in page is written in the code page without a byte order mark.
    HomepagePage page = HomepagePage::builtIn();
    EXPECT_EQ(page.bytes(), QByteArray("<p><b>{Titel}</b></p>\r\n{Kalender}\r\n<p>Stand: {Datum}</p>\r\n"));
    page.text = QStringLiteral("<p>M\u00e4rz \u03a9</p>"); // a letter beyond the code page keeps it in UTF-8
    // Once a letter does not fit the code page, bytes() switches to UTF-8 with its mark, and a
    // CRLF is still added after the last line.
    EXPECT_EQ(page.bytes(), QByteArray("\xEF\xBB\xBF<p>M\xC3\xA4rz \xCE\xA9</p>\r\n"));
}

// For each encoding, the limit is the byte size of the filled text encoded the same way: exactly
// that size passes, and one byte less is refused.
TEST(HomepagePage, AFilledPageIsBoundedByItsBytesInItsEncoding)
{
    HomepageCalendar::PageValues values;
    values.titel = QStringLiteral("Termine");
    values.kalender = {QStringLiteral("<table>"), QStringLiteral("</table>")};
    // Line ends and letters beyond ASCII take more bytes than characters; UTF-16 takes two each.
    const QString text = QStringLiteral("<h1>{Titel}</h1>\n{Kalender}\n<p>Grüße</p>");
    const QString filledText = QStringLiteral("<h1>Termine</h1>\n<table>\r\n</table>\n<p>Grüße</p>");
    for (const AnsiText::Encoding encoding : {AnsiText::Encoding::Ansi, AnsiText::Encoding::Utf8,
                                              AnsiText::Encoding::Utf16LE, AnsiText::Encoding::Utf16BE}) {
        const HomepagePage page{text, encoding};
        const QByteArray expected = HomepagePage{filledText, encoding}.bytes();
        QString error = QStringLiteral("alt");
        EXPECT_EQ(page.filled(values, QStringLiteral("kalender.htm"), &error, expected.size()), expected);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();

        // A refused page gives empty bytes and an error that names the page file.
        EXPECT_TRUE(page.filled(values, QStringLiteral("kalender.htm"), &error, expected.size() - 1).isEmpty());
        EXPECT_TRUE(error.startsWith(QStringLiteral("Fehler: Die Seite „kalender.htm“ würde größer als ")))
            << error.toStdString();
    }
}

// Each case ends its error with its own sentence: a missing file, a file one byte over
// MaxTemplateBytes, bytes with NULs that are not text, and a folder with a template name that
// cannot be opened as a file.
TEST(HomepagePage, UnusableTemplatesAreReported)
{
    TempDir dir;
    const QString missing = dir.path() + QStringLiteral("fehlt.htm");
    const QString large = dir.write(QStringLiteral("gross.htm"), QByteArray(HomepagePage::MaxTemplateBytes + 1, 'x'));
    const QString binary = dir.write(QStringLiteral("bild.htm"), QByteArray("GIF89a\0\0\x01", 9));
    const QString folder = dir.path() + QStringLiteral("ordner.htm");
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct Case {
        QString file;
        const char* message;
    } cases[] = {
        {missing, "Fehler: Die Kalendervorlage wurde nicht gefunden."},
        {large, "Sie ist größer als 1 MB."},
        {binary, "Sie enthält keinen lesbaren Text."},
        {folder, "Sie lässt sich nicht öffnen."},
    };
    for (const Case& c : cases) {
        QString error;
        const HomepagePage page = HomepagePage::fromTemplate(c.file, &error);
        EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.message))) << error.toStdString();
        // A rejected template leaves no text that could be written.
        EXPECT_TRUE(page.text.isEmpty());
    }
}

} // namespace
