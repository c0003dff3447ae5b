/*
 * Builds the German message that ends an XML export, listing the events whose texts were changed
 * on writing. add turns each event's changes into one line while fewer than MaxListed events have
 * been counted. text joins those lines under a heading and adds how many further events were only
 * counted. Changes are grouped by element in the order the elements first appear. Within an
 * element, they are split into characters written as line breaks and characters left out.
 */
#include "database/XmlExportChanges.h"

#include "database/EventTable.h"
#include "database/XmlCharacters.h"

namespace {

// "Beschreibung: U+000B als Zeilenumbruch geschrieben, U+0001 weggelassen"
QString fieldText(const QString& element, const QList<EventXmlWriter::Change>& changed)
{
    QStringList lineBreaks;
    QStringList leftOut;
    for (const EventXmlWriter::Change& change : changed) {
        // Characters that isLineBreak accepts were written as line breaks; every other recorded
        // character was left out.
        if (change.element == element)
            (XmlCharacters::isLineBreak(change.character) ? lineBreaks : leftOut)
                .append(XmlCharacters::codeOf(change.character));
    }
    QStringList parts;
    if (!lineBreaks.isEmpty())
        parts.append(lineBreaks.join(QStringLiteral(", ")) +
                     QStringLiteral(" als Zeilenumbruch geschrieben"));
    if (!leftOut.isEmpty())
        parts.append(leftOut.join(QStringLiteral(", ")) + QStringLiteral(" weggelassen"));
    return EventTable::fieldLabel(element) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

// "„Sportfest“ (06.03.2024) – Beschreibung: …; Ort: …"
QString eventLine(const ExchangeEvent& event, const QList<EventXmlWriter::Change>& changed)
{
    QStringList elements;
    for (const EventXmlWriter::Change& change : changed) {
        // Keeps each element once, in first-seen order, so a field with several changed characters
        // gives one entry.
        if (!elements.contains(change.element))
            elements.append(change.element);
    }
    QStringList fields;
    for (const QString& element : elements)
        fields.append(fieldText(element, changed));
    QString line = QStringLiteral("„%1“").arg(event.ereignis);
    // An event without a start gets no date in brackets.
    if (!DateTimeValue::isNone(event.start))
        line += QStringLiteral(" (%1)").arg(
            DateTimeValue::toDate(event.start).toString(QStringLiteral("dd.MM.yyyy")));
    return line + QStringLiteral(" – ") + fields.join(QStringLiteral("; "));
}

} // namespace

void XmlExportChanges::add(const ExchangeEvent& event, const QList<EventXmlWriter::Change>& changed)
{
    // events_ counts every event with changes, also past MaxListed, while only the first MaxListed
    // get a line; the post-increment lets events 0 to 19 through. An empty change list counts for
    // nothing.
    if (!changed.isEmpty() && events_++ < MaxListed)
        lines_.append(eventLine(event, changed));
}

QString XmlExportChanges::text() const
{
    if (isEmpty())
        return {};
    QString text =
        QStringLiteral("Zeichen, die eine XML-Datei nicht aufnehmen kann, wurden geändert:\r\n\r\n") +
        lines_.join(QStringLiteral("\r\n"));
    // With 23 events counted and 20 listed, more is 3 and the plural sentence is added.
    const qint64 more = events_ - lines_.size();
    if (more == 1)
        text += QStringLiteral("\r\n… und 1 weiteres Ereignis.");
    else if (more > 1)
        text += QStringLiteral("\r\n… und %1 weitere Ereignisse.").arg(more);
    return text;
}
