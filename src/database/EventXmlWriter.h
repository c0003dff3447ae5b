#pragma once

#include "database/ExchangeEvent.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Writes the XML event file: UTF-8 without byte-order mark, one element per line,
// nested elements indented, every element of an event written (empty ones as empty
// elements). Date-times are "yyyy-mm-ddThh:nn:ss"; no date is day 0, 1899-12-30T00:00:00.
// A carriage return in a text is written as a character reference, so it survives the
// line-end normalisation of every XML reader; characters that XML cannot carry (control
// characters other than tab, line feed and carriage return, lone surrogates, U+FFFE and
// U+FFFF) are left out.
class EventXmlWriter {
  public:
    explicit EventXmlWriter(QIODevice& device);

    // Each returns false when the device refused the bytes.
    bool begin(const QString& programm, const QString& version);
    bool write(const ExchangeEvent& event);
    bool finish();

    static QByteArray dateTimeText(TDateTime value);

  private:
    void element(const char* indent, const char* name, const QString& text);
    void element(const char* indent, const char* name, TDateTime value);
    bool flushIfFull();

    QIODevice& device_;
    QByteArray buffer_;
};
