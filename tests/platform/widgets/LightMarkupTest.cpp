/*
 * Tests LightMarkup's two entry points. toHtml keeps a small set of tags and escapes everything
 * else; each case in the parameterised table is compared with the exact HTML it must produce.
 * escape makes any typed text come out literally once it passes through toHtml. The round-trip
 * checks use renderedText, which renders the HTML through QTextDocument, so they judge what a user
 * would see on screen rather than the HTML source.
 */
#include <gtest/gtest.h>

#include <QTextDocument>

#include "platform/widgets/LightMarkup.h"

namespace {

// The name field becomes the test's suffix through the lambda in the instantiation, so every name
// must be unique and made only of letters, digits and underscores.
struct MarkupCase {
    const char* name;
    const char* markup;
    const char* html;
};

class LightMarkupConversion : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(LightMarkupConversion, KeepsTheMarkupAndEscapesTheRest)
{
    const MarkupCase& c = GetParam();
    EXPECT_EQ(LightMarkup::toHtml(QString::fromUtf8(c.markup)).toStdString(), std::string(c.html));
}

// A tag carrying attributes other than a link's href is escaped whole, while its closing tag is
// kept. A link whose scheme is refused loses the tag but keeps its text. A link left unclosed gets
// a closing tag. In a run of blanks every blank after the first becomes &nbsp;, so "a  b" keeps
// both spaces.
const MarkupCase markupCases[] = {
    {"bold", "<b>fett</b> und <B>FETT</B>", "<b>fett</b> und <b>FETT</b>"},
    {"italics", "<i>Datei>Speichern</i>", "<i>Datei&gt;Speichern</i>"},
    {"breakTag", "a<br>b<BR/>c<br />d", "a<br>b<br>c<br>d"},
    {"lineBreaks", "a\r\nb\nc\rd", "a<br>b<br>c<br>d"},
    {"indentAfterBreak", "x<br>   (y)", "x<br>&nbsp;&nbsp;&nbsp;(y)"},
    {"blankRuns", "a  b c", "a &nbsp;b c"},
    {"link", "<a href=\"https://example.org/?a=1&b=2\">Seite</a>",
     "<a href=\"https://example.org/?a=1&amp;b=2\">Seite</a>"},
    {"mailLinkSingleQuotes", "<A HREF='mailto:info@example.org'>Mail</A>",
     "<a href=\"mailto:info@example.org\">Mail</a>"},
    {"unclosedLink", "<a href=\"http://example.org\">offen", "<a href=\"http://example.org\">offen</a>"},
    {"fileLinkRefused", "<a href=\"file:///etc/passwd\">Datei</a> bleibt", "Datei bleibt"},
    {"scriptLinkRefused", "<a href=\"javascript:alert(1)\">x</a>", "x"},
    {"unknownTags", "<script>alert(1)</script><img src=x>",
     "&lt;script&gt;alert(1)&lt;/script&gt;&lt;img src=x&gt;"},
    {"tagWithAttributes", "<b onclick=\"x\">y</b>", "&lt;b onclick=&quot;x&quot;&gt;y</b>"},
    {"placeholder", "[AB] <AB>", "[AB] &lt;AB&gt;"},
    {"ampersand", "Müller & Söhne &lt;ok&gt; &#8364; &foo;",
     "Müller &amp; Söhne &lt;ok&gt; &#8364; &amp;foo;"},
    {"bullet", "•<b> Punkt</b>", "•<b> Punkt</b>"},
};

// The lambda returns each case's name as the test name, so a failure names the case instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(Cases, LightMarkupConversion, ::testing::ValuesIn(markupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Parsing through a real QTextDocument turns entities and <br> into what a label would show, so
// the checks compare visible text, not markup.
QString renderedText(const QString& markup)
{
    QTextDocument document;
    document.setHtml(LightMarkup::toHtml(markup));
    return document.toPlainText();
}

// escape followed by toHtml must display exactly what was typed. The third case shows that text
// which already looks like an entity, such as "&lt;", is escaped again so it stays literal.
TEST(LightMarkup, EscapedUserTextIsShownAsTyped)
{
    const QString typed[] = {
        QStringLiteral("<b>kein Fett</b> & <a href=\"https://x.org\">kein Link</a>"),
        QStringLiteral("C:\\Daten\\<Schule> \"A&B\""),
        QStringLiteral("&lt; bleibt &lt;"),
    };
    for (const QString& text : typed) {
        EXPECT_EQ(renderedText(LightMarkup::escape(text)).toStdString(), text.toStdString());
        // No <b> may survive, so typed markup never turns bold.
        EXPECT_FALSE(LightMarkup::toHtml(LightMarkup::escape(text)).contains(QLatin1String("<b>")));
    }
}

TEST(LightMarkup, RendersBreaksAndBlanks)
{
    // Both "\n" and "<br>" render as line breaks. The three blanks after the break survive because
    // toHtml turns them into non-breaking spaces.
    EXPECT_EQ(renderedText(QStringLiteral("eins<br>zwei\nx<br>   (y)")).toStdString(),
              "eins\nzwei\nx\n   (y)");
}

} // namespace
