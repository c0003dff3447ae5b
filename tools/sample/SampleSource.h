#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// One event of the sample chronicle as written in the source file.
struct SampleEvent {
    QString ereignis;
    QDate startdatum;
    QTime startzeit; // invalid: none
    QDate enddatum;  // invalid: none
    QTime endzeit;   // invalid: none
    QString kategorie;
    QString ort;
    QString text;
    QString bemerkung;
    bool m = false;
    bool internet = false;
};

// The settings of the sample database ("schule.ini").
struct SampleSettings {
    QString bezeichnung;
    QString bnName1;
    QString bnPlz;
    QString bnOrt;
    QString bnArt;
    QString http;
    bool ftpPassiv = false;
    int hpFormat = 0;
};

// The readable source of the sample database: folder name, settings and events.
struct SampleSource {
    QString folder;
    SampleSettings settings;
    QList<SampleEvent> events;

    // Reads and checks the JSON source; on failure returns false with a message in *error.
    // Every category must be one of the built-in categories.
    static bool read(const QString& fileName, SampleSource* source, QString* error);
};
