#pragma once

#include "database/TQXDBStatus.h"
#include "database/TQXSchule.h"
#include "database/TQXZeitbuch.h"
#include "database/TdmData.h"
#include "frame/ProgFixture.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/system/TDateTime.h"

#include <QDateTime>

// The data module over a data folder inside the test's temporary folder, with the status
// and settings objects created as the program creates them.
class DataModuleFixture : public ProgFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataDir() const { return temp.path() + QStringLiteral("Daten/"); }
    QString tableFile(const QString& dbName) const;

    // A database folder with an empty event table; password: an encrypted table.
    void makeDatabase(const QString& dbName, const QString& password = {});

    struct Event {
        QString title;
        QDateTime start;
        QString kategorie;
        QString ort;
        bool internet = false;
        bool mark = false;
    };
    // Writes events straight into the table of a closed database.
    void addEvents(const QString& dbName, const QList<Event>& events, const QString& password = {});

    // Opens the database through the data module.
    bool open(const QString& dbName);

    // The prompts shown since the last clear, as "kind: text".
    QStringList prompts() const;
};
