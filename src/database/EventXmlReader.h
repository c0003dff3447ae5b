#pragma once

#include "database/ExchangeEvent.h"

#include <QList>
#include <QString>

#include <optional>

// Reads an XML event file whole before anything is taken from it. Limits on the file size,
// the number of elements, their nesting, the attributes of one element and the length of a
// text are checked before the file, a tag or a text is held in memory. A file that is not
// well-formed XML, carries a document type declaration, has another root element than
// "Zeitbuch" or exceeds a limit is refused with a German message. Inside "Daten" every child
// is an event, whatever its element name; a child without an ID, or with a date or flag that
// cannot be read, is counted as skipped. An empty date element is no date.
class EventXmlReader {
  public:
    struct Limits {
        qint64 maxFileBytes = qint64(256) << 20;
        qint64 maxElements = 10'000'000;
        int maxDepth = 100;                // levels of elements inside each other, the root being the first
        int maxAttributes = 100;           // of one element
        qsizetype maxTextLength = 1 << 20; // characters of one element's text
    };

    struct Content {
        QString programm;
        QString programmversion;
        QList<ExchangeEvent> events;
        int skipped = 0;
    };

    // The content, or nothing with the reason in error.
    static std::optional<Content> readFile(const QString& path, QString& error, const Limits& limits);
    static std::optional<Content> readFile(const QString& path, QString& error)
    {
        return readFile(path, error, Limits());
    }
    static std::optional<Content> read(const QByteArray& xml, QString& error, const Limits& limits);

    // "yyyy-mm-ddThh:nn:ss" (a fraction of a second and a zone are ignored) or "yyyy-mm-dd";
    // nothing when the text is no such date.
    static std::optional<TDateTime> parseDateTime(QStringView text);
    // "true", "false" or a whole number, 0 being false; nothing otherwise.
    static std::optional<bool> parseBoolean(QStringView text);
};
