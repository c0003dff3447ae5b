/*
 * Converts the light markup into Qt rich text in one left-to-right pass. toHtml walks the
 * characters, hands each '<' to readTag and each '&' to entityLength, and escapes anything neither
 * of them accepts. readTag reports a recognised tag as a Tag that says whether it opens, closes or
 * refuses a link. toHtml tracks that link state so that the anchors it writes never nest and are
 * closed by the end. Blanks, line breaks, '>' and '"' are rewritten so the label shows the text as
 * it was typed.
 */
#include "platform/widgets/LightMarkup.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

QString htmlEscaped(const QString& text)
{
    return text.toHtmlEscaped();
}

bool allowedLink(const QString& href)
{
    const QString scheme = QUrl(href.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto");
}

// A tag that the markup knows, starting at the '<' at pos.
struct Tag {
    qsizetype length = 0; // 0: not a tag of the markup
    QString html;         // what it becomes
    bool opensLink = false;
    bool closesLink = false;
    // A refused anchor still has a length, so its tag text is dropped, but it produces no html.
    bool refusedLink = false;
};

Tag readTag(const QString& text, qsizetype pos)
{
    // The \G anchors each pattern at pos, so a match can start only at the '<' itself and never
    // further on in the text.
    static const QRegularExpression simple(
        QStringLiteral(R"re(\G<(/?)(b|i|br)\s*(/?)>)re"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anchor(
        QStringLiteral(R"re(\G<a\s+href\s*=\s*(?:"([^"<>]*)"|'([^'<>]*)')\s*>)re"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anchorEnd(QStringLiteral(R"re(\G</a\s*>)re"),
                                              QRegularExpression::CaseInsensitiveOption);

    Tag tag;
    QRegularExpressionMatch m = simple.match(text, pos);
    if (m.hasMatch()) {
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (name == QLatin1String("br")) {
            // "</br>" is not accepted; the empty Tag makes toHtml escape its '<' and show it as
            // text.
            if (closing)
                return tag;
            tag.html = QStringLiteral("<br>");
        } else {
            // Self-closing forms such as "<b/>" or "<i/>" are refused in the same way.
            if (!m.captured(3).isEmpty())
                return tag;
            // The tag is rebuilt from its captures rather than copied, so "<B >" becomes "<b>" and
            // "</I>" becomes "</i>".
            tag.html = QLatin1Char('<') + m.captured(1) + name + QLatin1Char('>');
        }
        tag.length = m.capturedLength();
        return tag;
    }
    m = anchor.match(text, pos);
    if (m.hasMatch()) {
        // The double-quoted capture is null when the single-quoted form matched. Both character
        // classes exclude '<' and '>', so the target cannot reach past its tag.
        const QString href = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        tag.length = m.capturedLength();
        if (allowedLink(href)) {
            tag.opensLink = true;
            // The target is escaped again, so a '"' inside a single-quoted target becomes &quot;
            // and cannot end the attribute early.
            tag.html = QStringLiteral("<a href=\"%1\">").arg(htmlEscaped(href.trimmed()));
        } else {
            tag.refusedLink = true;
        }
        return tag;
    }
    m = anchorEnd.match(text, pos);
    if (m.hasMatch()) {
        tag.length = m.capturedLength();
        tag.closesLink = true;
        tag.html = QStringLiteral("</a>");
    }
    return tag;
}

// Length of a known entity starting at the '&' at pos, 0 when there is none.
qsizetype entityLength(const QString& text, qsizetype pos)
{
    // Only these named entities and decimal references of up to six digits pass through unchanged.
    // "&copy;" or "&#x41;" has its '&' escaped to "&amp;" instead.
    static const QRegularExpression entity(QStringLiteral(R"re(\G&(?:lt|gt|amp|quot|nbsp|#[0-9]{1,6});)re"));
    const QRegularExpressionMatch m = entity.match(text, pos);
    return m.hasMatch() ? m.capturedLength() : 0;
}

} // namespace

namespace LightMarkup {

QString toHtml(const QString& markup)
{
    QString html;
    html.reserve(markup.size() + markup.size() / 4);
    bool linkOpen = false;
    int refusedLinks = 0;
    bool lineStart = true;
    for (qsizetype i = 0; i < markup.size();) {
        const QChar c = markup.at(i);
        if (c == QLatin1Char('<')) {
            const Tag tag = readTag(markup, i);
            if (tag.length > 0) {
                if (tag.refusedLink) {
                    ++refusedLinks;
                } else if (tag.closesLink) {
                    // An end tag with no open link and no pending refused anchor is dropped.
                    if (refusedLinks > 0)
                        --refusedLinks;
                    else if (linkOpen) {
                        html += tag.html;
                        linkOpen = false;
                    }
                } else if (tag.opensLink) {
                    // A new allowed anchor first closes any open one, so the output never nests
                    // anchors.
                    if (linkOpen)
                        html += QStringLiteral("</a>");
                    html += tag.html;
                    linkOpen = true;
                } else {
                    html += tag.html;
                }
                // Only a <br> tag counts as a line start. After "<br>", the text "  x" gives
                // "&nbsp;&nbsp;x"; after "<b>", it gives " &nbsp;x".
                lineStart = tag.html == QLatin1String("<br>");
                i += tag.length;
                continue;
            }
            // A '<' that starts no known tag is shown as text.
            html += QStringLiteral("&lt;");
        } else if (c == QLatin1Char('&')) {
            const qsizetype n = entityLength(markup, i);
            if (n > 0) {
                html += markup.mid(i, n);
                i += n;
                lineStart = false;
                continue;
            }
            html += QStringLiteral("&amp;");
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // "\r\n" counts as one break, and a lone '\r' or '\n' counts as one each, so "\n\n"
            // gives two <br>.
            if (c == QLatin1Char('\r') && i + 1 < markup.size() && markup.at(i + 1) == QLatin1Char('\n'))
                ++i;
            html += QStringLiteral("<br>");
            lineStart = true;
            ++i;
            continue;
        } else if (c == QLatin1Char(' ')) {
            // Keep runs of blanks and indents as typed.
            const bool keep = lineStart || (i > 0 && markup.at(i - 1) == QLatin1Char(' '));
            // The first blank after text stays an ordinary space, where the label may wrap. Later
            // blanks in the run, and blanks at a line start, become &nbsp;: "a   b" gives "a
            // &nbsp;&nbsp;b".
            html += keep ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            ++i;
            continue;
        } else if (c == QLatin1Char('>')) {
            html += QStringLiteral("&gt;");
        } else if (c == QLatin1Char('"')) {
            html += QStringLiteral("&quot;");
        } else {
            html += c;
        }
        lineStart = false;
        ++i;
    }
    // An anchor still open at the end is closed, so the html stays balanced.
    if (linkOpen)
        html += QStringLiteral("</a>");
    return html;
}

QString escape(const QString& plain)
{
    // Produces only &lt; &gt; &amp; and &quot;, which toHtml passes through unchanged, so the
    // inserted text shows as written.
    return plain.toHtmlEscaped();
}

} // namespace LightMarkup
