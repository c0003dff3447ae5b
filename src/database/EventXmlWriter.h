#pragma once

#include "database/ExchangeEvent.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Writes the XML event file: UTF-8 without byte-order mark, one element per line,
// nested elements indented, every element of an event written (empty ones as empty
// elements). Date-times are "yyyy-mm-ddThh:nn:ss"; no date is day 0, 1899-12-30T00:00:00.
// A carriage return in a text is written as a character reference, so it survives the
// line-end normalisation of every XML reader. Of the characters that XML cannot carry (see
// XmlCharacters), which texts stored by older versions may hold, vertical tab and form feed are
// written as line feeds and the others are left out; changed() tells which of them an event had.
class EventXmlWriter {
  public:
    // A character that XML cannot carry, in the element (or "ID") of the event written last.
    struct Change {
        QString element;
        char32_t character = 0;
        bool operator==(const Change&) const = default;
    };

    explicit EventXmlWriter(QIODevice& device);

    // Each returns false when the device refused the bytes.
    bool begin(const QString& programm, const QString& version);
    bool write(const ExchangeEvent& event);
    bool finish();

    static QByteArray dateTimeText(TDateTime value);

    // Each character once, in the order of the event's elements; empty for most events.
    const QList<Change>& changed() const { return changed_; }

  private:
    void escaped(const char* name, const QString& text, bool attribute);
    void element(const char* indent, const char* name, const QString& text);
    void element(const char* indent, const char* name, TDateTime value);
    bool flushIfFull();

    QIODevice& device_;
    QByteArray buffer_;
    QList<Change> changed_;
};
