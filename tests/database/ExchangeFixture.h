#pragma once

#include "DataModuleFixture.h"

#include <QDateTime>
#include <QStringList>

// A database "Schule" with events entered through the event table, for the exchange files.
class ExchangeFixture : public DataModuleFixture {
  protected:
    struct Entry {
        QString title;
        QDateTime start; // a time of 00:00 is no start time
        QString kategorie;
        QString ort;
        bool internet = false;
        bool mark = false;
        QDateTime end; // invalid: none
        QString bemerkung;
        QString text;
    };

    // Opens the database (made when missing) and enters the events through tbDaten.
    void enter(const QString& dbName, const QList<Entry>& entries);
    // Every stored field of every event of the open database but the mark (flags as 0 or 1),
    // one line an event, ordered by title.
    QStringList storedEvents(bool withMark = false) const;
    QString idOf(const QString& title) const;

    static QByteArray fileBytes(const QString& path);
    // Files of the folder whose names end as the temporaries of a replaced file do.
    static QStringList temporariesIn(const QString& folder);
};
