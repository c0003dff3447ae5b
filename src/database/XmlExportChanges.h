#pragma once

#include "database/EventXmlWriter.h"
#include "database/ExchangeEvent.h"

#include <QString>
#include <QStringList>

// The events whose texts an XML export could not write as they are stored, told at its end: each
// with its start day, the fields (as the sheet labels them) and what became of the characters
// that XML cannot carry. The first MaxListed events are named, the others counted.
class XmlExportChanges {
  public:
    static constexpr int MaxListed = 20;

    // changed: what the writer told of the event; nothing when empty.
    void add(const ExchangeEvent& event, const QList<EventXmlWriter::Change>& changed);
    bool isEmpty() const { return events_ == 0; }
    // The German text for the export's message; empty when no text was changed.
    QString text() const;

  private:
    QStringList lines_;
    qint64 events_ = 0;
};
