#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

#include "database/ExchangeEvent.h"
#include "platform/system/TDateTime.h"

// The homepage calendar as HTML: one table row per event, the calendar of the files and of
// the clipboard, and the page around it. Every text of the user (titles, places, short
// descriptions, heading, school data) is escaped before it meets the markup, and characters
// beyond ASCII become character references, so the page reads the same in any encoding.
// Placeholders are filled in one pass over the markup: a value is never searched again, so a
// text holding "{Kalender}" or "{ZTB_Ort}" stays that text.
namespace HomepageCalendar {

// The page of "kalender.php", and of "kalender.htm" without a template.
QStringList builtInPage();

// The row placeholders filled from the event and passed through TextToHTML.
QString fileRow(const ExchangeEvent& event);
QString clipboardRow(const ExchangeEvent& event);

// Table start, header, one row per event and table end, or the note of the empty calendar.
QStringList fileCalendar(const QList<ExchangeEvent>& events);
// Headed by the heading when it is not empty; without events the header row stands alone.
QStringList clipboardCalendar(const QList<ExchangeEvent>& events, const QString& heading);
// The clipboard calendar as one text, every line ended by CR LF.
QString clipboardText(const QList<ExchangeEvent>& events, const QString& heading);

// The page placeholders' values: heading, school year and school data as HTML, today's date,
// and the calendar lines as they are.
struct PageValues {
    QString titel;
    QString schulname1;
    QString plz;
    QString ort;
    TDateTime today = 0;
    QStringList kalender;
};
// The school data of QXSchuleObj (empty without one) and today of the clock.
PageValues pageValues(const QString& heading, const QStringList& kalender);
// Every page placeholder replaced, every occurrence; nullopt when the page would be longer than
// maxSize characters (see fillPlaceholders).
std::optional<QString> fillPage(const QString& page, const PageValues& values, qsizetype maxSize);

// A user text as HTML: escaped, German letters as entities, line breaks as "<BR>".
QString htmlText(const QString& text);
// Each key of values replaced by its value wherever it stands in text, in one pass. nullopt when
// the result would be longer than maxSize characters; that is known before any of it is built,
// so a text repeating a placeholder cannot make it take the memory.
std::optional<QString> fillPlaceholders(const QString& text, const QMap<QString, QString>& values, qsizetype maxSize);

} // namespace HomepageCalendar
