/*
 * Turns events into HTML table rows and fills page templates. Each row starts as a fixed line with
 * {ZTB_...} placeholders. row() computes a value for each placeholder with the user texts escaped,
 * fills the line through fillPlaceholders, runs TextToHTML and replaces non-ASCII characters by
 * numeric references. fileCalendar and clipboardCalendar wrap the rows in their own table markup.
 * fillPage builds the page-level values and fills the template in one pass, bounded by a maxSize
 * that planFill checks before any output is built.
 */
#include "publish/HomepageCalendar.h"

#include "database/TQXSchule.h"
#include "frame/GermanDateText.h"
#include "frame/QXText.h"
#include "frame/Qxdate.h"
#include "platform/system/Clock.h"

#include <QRegularExpression>

#include <limits>

namespace HomepageCalendar {

namespace {

const QString ShortTextOpening = QStringLiteral("<br><span class=\"ztbS\">");
const QString TimeOpening = QStringLiteral("<span class=\"ztbS\"><BR>");
const QString PlaceOpening = QStringLiteral("<BR><span class=\"ztbS\">");
const QString SpanEnd = QStringLiteral("</span>");
const QString TableEnd = QStringLiteral("</table>");

const QString FileTableStart =
    QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">");
const QString FileHeaderRow =
    QStringLiteral("<tr valign=\"top\"><td class=\"ztbT\" width=\"25px\">Tag</td><td class=\"ztbT\" "
                   "width=\"80px\">Datum</td><td class=\"ztbT\">Ereignis</td></tr>");
const QString FileRowLine =
    QStringLiteral("<tr valign=\"top\"><td class=\"ztbZ\">{ZTB_Tag}</td><td class=\"ztbZ\">{ZTB_Datum}</td><td "
                   "class=\"ztbZ\">{ZTB_Ereignis}{ZTB_Bemerkung}{ZTB_Zeit}{ZTB_Ort}</td></tr>");
const QString ClipboardTableStart =
    QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" class=\"kalender\">");
const QString ClipboardHeaderRow =
    QStringLiteral("<tr><th class=\"ztbT\" width=\"25px\">Tag</th><th class=\"ztbT\" width=\"80px\">Datum</th><th "
                   "class=\"ztbT\">Ereignis</th></tr>");
const QString ClipboardRowLine =
    QStringLiteral("<tr class=\"ztbR\"><td class=\"ztbZ\">{ZTB_Tag}</td><td class=\"ztbZ\">{ZTB_Datum}</td><td "
                   "class=\"ztbZ\">{ZTB_Ereignis}{ZTB_Bemerkung}{ZTB_Zeit}{ZTB_Ort}</td></tr>");
const QString EmptyCalendar = QStringLiteral("<BR><BR>Zur Zeit ist kein Eintrag im Kalender vorhanden.<BR><BR><BR>");

// Characters beyond ASCII as numeric references; the markup itself is ASCII.
QString asciiOnly(const QString& html)
{
    QString out;
    out.reserve(html.size());
    // The loop runs over code points, not UTF-16 units, so a character outside the BMP becomes a
    // single reference: U+1F600 gives &#128512;, and é gives &#233;.
    for (const char32_t c : html.toUcs4()) {
        if (c < 0x80)
            out.append(QChar(static_cast<char16_t>(c)));
        else
            out.append(QStringLiteral("&#%1;").arg(static_cast<quint32>(c)));
    }
    return out;
}

// Where the placeholders of a text stand and how long the filled text gets; nullopt as soon as
// it would exceed maxSize.
struct Hit {
    qsizetype start;
    qsizetype end;
    // Points into the values map given to planFill, so a plan is valid only while that map lives;
    // fillPlaceholders uses it at once.
    const QString* value;
};
struct Plan {
    QList<Hit> hits;
    qsizetype size = 0;
};

std::optional<Plan> planFill(const QString& text, const QMap<QString, QString>& values, qsizetype maxSize)
{
    Plan plan;
    // plan.size: the result up to the last placeholder found; the rest can only add to it.
    qsizetype done = 0;
    // Without values the text is copied unchanged, still subject to maxSize.
    if (!values.isEmpty()) {
        QStringList keys;
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            keys.append(QRegularExpression::escape(it.key()));
        // All escaped keys are joined as one alternation, so the text is scanned once and an
        // inserted value is never searched again; escaping makes the braces match literally.
        const QRegularExpression pattern(keys.join(QLatin1Char('|')));
        for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
            // The matched text is always one of the keys, so the lookup cannot miss.
            const QString& value = *values.constFind(match.captured());
            plan.size += match.capturedStart() - done;
            // The check compares against the remaining room instead of adding, so nothing
            // overflows even when maxSize is the largest qsizetype, as row() passes. For example,
            // with maxSize 100 and 90 used, a value of 20 fails.
            if (value.size() > maxSize - plan.size)
                return std::nullopt;
            plan.size += value.size();
            done = match.capturedEnd();
            plan.hits.append({match.capturedStart(), done, &value});
        }
    }
    // The tail after the last match is counted the same way.
    if (text.size() - done > maxSize - plan.size)
        return std::nullopt;
    plan.size += text.size() - done;
    return plan;
}

QTime clockOf(TDateTime value)
{
    return DateTimeValue::toTime(DateTimeValue::timeOf(value));
}

QString dateCell(const ExchangeEvent& event)
{
    QString text = GermanDateText::format(QStringLiteral("dd.mm.yy"), event.start);
    // No end is no end, also for a start before 30.12.1899, whose day number is below 0.
    if (!DateTimeValue::isNone(event.ende) && DateTimeValue::dateOf(event.start) < DateTimeValue::dateOf(event.ende))
        text += QStringLiteral("<BR>- ") + GermanDateText::format(QStringLiteral("dd.mm."), event.ende);
    return text;
}

QString timePart(const ExchangeEvent& event)
{
    const QTime start = clockOf(event.start);
    // A start exactly at midnight, or one without a valid clock value, counts as all-day and shows
    // no time.
    if (!start.isValid() || start <= QTime(0, 0))
        return {};
    QString text = TimeOpening + start.toString(QStringLiteral("HH:mm"));
    const QTime end = clockOf(event.ende);
    // The end time appears only when it lies after the start on the clock; which day it falls on
    // is ignored.
    if (end.isValid() && start < end)
        text += QStringLiteral(" - ") + end.toString(QStringLiteral("HH:mm"));
    return text + QStringLiteral(" Uhr") + SpanEnd;
}

QString spanOf(const QString& opening, const QString& text)
{
    // An empty text gives no span at all rather than empty markup.
    return text.isEmpty() ? QString() : opening + text.toHtmlEscaped() + SpanEnd;
}

QString row(const QString& line, const ExchangeEvent& event)
{
    // The event title and the span texts are escaped here, and TextToHTML then runs over the whole
    // filled line.
    const QMap<QString, QString> values{
        {QStringLiteral("{ZTB_Tag}"), GermanDateText::format(QStringLiteral("ddd"), event.start)},
        {QStringLiteral("{ZTB_Datum}"), dateCell(event)},
        {QStringLiteral("{ZTB_Ereignis}"), event.ereignis.toHtmlEscaped()},
        {QStringLiteral("{ZTB_Bemerkung}"), spanOf(ShortTextOpening, event.text)},
        {QStringLiteral("{ZTB_Zeit}"), timePart(event)},
        {QStringLiteral("{ZTB_Ort}"), spanOf(PlaceOpening, event.ort)},
    };
    // The line holds each placeholder once, so the row grows with the event's texts alone.
    return asciiOnly(QXText::TextToHTML(*fillPlaceholders(line, values, std::numeric_limits<qsizetype>::max())));
}

} // namespace

QStringList builtInPage()
{
    return {QStringLiteral("<p><b>{Titel}</b></p>"), QStringLiteral("{Kalender}"),
            QStringLiteral("<p>Stand: {Datum}</p>")};
}

QString htmlText(const QString& text)
{
    // The text is escaped before TextToHTML, so the markup that TextToHTML adds survives, and the
    // result is then made ASCII.
    return asciiOnly(QXText::TextToHTML(text.toHtmlEscaped()));
}

std::optional<QString> fillPlaceholders(const QString& text, const QMap<QString, QString>& values, qsizetype maxSize)
{
    const std::optional<Plan> plan = planFill(text, values, maxSize);
    if (!plan)
        return std::nullopt;
    QString out;
    // The planned size is exact, so the string is allocated once.
    out.reserve(plan->size);
    qsizetype done = 0;
    for (const Hit& hit : plan->hits) {
        out += QStringView(text).mid(done, hit.start - done);
        out += *hit.value;
        done = hit.end;
    }
    out += QStringView(text).mid(done);
    return out;
}

QString fileRow(const ExchangeEvent& event)
{
    return row(FileRowLine, event);
}

QString clipboardRow(const ExchangeEvent& event)
{
    return row(ClipboardRowLine, event);
}

QStringList fileCalendar(const QList<ExchangeEvent>& events)
{
    // An empty list gets no table at all, only the note.
    if (events.isEmpty())
        return {EmptyCalendar};
    QStringList lines{FileTableStart, FileHeaderRow};
    for (const ExchangeEvent& event : events)
        lines.append(fileRow(event));
    lines.append(TableEnd);
    return lines;
}

QStringList clipboardCalendar(const QList<ExchangeEvent>& events, const QString& heading)
{
    QStringList lines;
    if (!heading.isEmpty())
        lines.append(QStringLiteral("<p><b>") + heading.toHtmlEscaped() + QStringLiteral("</b></p>"));
    lines.append(ClipboardTableStart);
    lines.append(ClipboardHeaderRow);
    for (const ExchangeEvent& event : events)
        lines.append(clipboardRow(event));
    lines.append(TableEnd);
    return lines;
}

QString clipboardText(const QList<ExchangeEvent>& events, const QString& heading)
{
    const QString crlf = QStringLiteral("\r\n");
    // The lines are joined with CR LF and one more follows the last, so three lines end with three
    // line breaks.
    return clipboardCalendar(events, heading).join(crlf) + crlf;
}

PageValues pageValues(const QString& heading, const QStringList& kalender)
{
    PageValues values;
    values.titel = heading;
    // Without QXSchuleObj the school fields stay empty and their placeholders become empty text.
    if (QXSchuleObj) {
        values.schulname1 = QXSchuleObj->schulname1;
        values.plz = QXSchuleObj->plz;
        values.ort = QXSchuleObj->ort;
    }
    // {Schuljahr} and {Datum} are both derived from this one day.
    values.today = DateTimeValue::fromDate(Clock::today());
    values.kalender = kalender;
    return values;
}

std::optional<QString> fillPage(const QString& page, const PageValues& values, qsizetype maxSize)
{
    // Every value except {Kalender} goes through htmlText; the calendar lines are already HTML and
    // are joined with CR LF.
    const QMap<QString, QString> placeholders{
        {QStringLiteral("{Titel}"), htmlText(values.titel)},
        {QStringLiteral("{Schuljahr}"), htmlText(Qxdate::SchoolYearStr(values.today, QStringLiteral("/")))},
        {QStringLiteral("{Schulname1}"), htmlText(values.schulname1)},
        {QStringLiteral("{PLZ}"), htmlText(values.plz)},
        {QStringLiteral("{Ort}"), htmlText(values.ort)},
        {QStringLiteral("{Datum}"), htmlText(GermanDateText::format(QStringLiteral("dd.mm.yyyy"), values.today))},
        {QStringLiteral("{Kalender}"), values.kalender.join(QStringLiteral("\r\n"))},
    };
    return fillPlaceholders(page, placeholders, maxSize);
}

} // namespace HomepageCalendar
