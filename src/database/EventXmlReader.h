#pragma once

#include "database/EventTable.h"
#include "database/ExchangeEvent.h"

#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// Reads an XML event file as a stream and hands each event on as soon as it has been read, so
// the memory it takes does not grow with the file. Limits on the number of elements (by the
// file's size), their nesting, the attributes of one element and the length of a text are
// checked before a tag or a text is held in memory. A file that is not well-formed XML, carries
// a document type declaration, has another root element than "Zeitbuch" or exceeds a limit is
// refused with a German message, which may come after events have been handed on: whoever
// keeps them undoes them then. Inside "Daten" every child is an event, whatever its element
// name; a child without an ID, or with a date or flag that cannot be read, is counted as
// skipped. An empty date element is no date.
class EventXmlReader {
  public:
    struct Limits {
        // An element takes 4 bytes at the least ("<a/>"); an event file takes far more a piece.
        qint64 bytesPerElement = 8;        // the elements are at most the file's bytes by this
        int maxDepth = 100;                // levels of elements inside each other, the root being the first
        int maxAttributes = 100;           // of one element
        // Characters (code points) of one element's text: as many as an event's long text may hold.
        qsizetype maxTextLength = EventTable::MaxMemoLength;
        // Characters (code points) of one tag, comment or run of text as the file has them, escapes
        // unresolved: the writer takes at most 6 characters for one of a text.
        qsizetype maxRunLength = 6 * EventTable::MaxMemoLength;
    };

    using EventSink = std::function<void(const ExchangeEvent&)>;

    EventXmlReader();
    explicit EventXmlReader(const Limits& limits) : limits_(limits) {}

    // Reads the file to its end and hands each readable event to onEvent, in the file's order;
    // onEvent may throw to end the reading. False with the reason in error() when the file is
    // refused.
    bool readFile(const QString& path, const EventSink& onEvent);
    // The same from a device open for reading, whose size bounds the number of elements.
    bool read(QIODevice& device, const EventSink& onEvent);

    // As far as the file has been read.
    const QString& programm() const { return programm_; }
    const QString& programmversion() const { return programmversion_; }
    qint64 skipped() const { return skipped_; }

    const QString& error() const { return error_; }

    // "yyyy-mm-ddThh:nn:ss" (a fraction of a second and a zone are ignored) or "yyyy-mm-dd";
    // nothing when the text is no such date.
    static std::optional<TDateTime> parseDateTime(QStringView text);
    // "true", "false" or a whole number, 0 being false; nothing otherwise.
    static std::optional<bool> parseBoolean(QStringView text);

  private:
    const Limits limits_;
    QString programm_;
    QString programmversion_;
    qint64 skipped_ = 0;
    QString error_;
};
