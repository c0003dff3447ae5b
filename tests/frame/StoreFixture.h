#pragma once

#include "ProgFixture.h"

#include <QDir>

#include "frame/QXDB.h"
#include "frame/QXEinstellungen.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"

// A program object with its gate open, a connected database named as the data module's
// ("Session_1" / "Data") in a temporary folder, and the settings store set up on it.
class StoreFixture : public ProgFixture {
protected:
    void SetUp() override
    {
        ProgFixture::SetUp();
        QDir().mkpath(dbDir());
        database.setDirectory(dbDir());
        database.connect();
        QXOptionsObj = new TQXOptions;
        QXOptionsObj->Setup();
        QXProgObj->DBOpen = true;
    }

    void TearDown() override
    {
        QXEinstellungenFinalization();
        database.disconnect();
        ProgFixture::TearDown();
    }

    QString dbDir() const { return temp.path() + "db/"; }
    TQXOptions& store() { return *QXOptionsObj; }

    // The rows of an SQL query on the store's table, one "a|b|c" text per row.
    QStringList rows(const QString& sql)
    {
        Query query(&database);
        query.setSql(sql);
        query.open();
        QStringList result;
        for (query.first(); !query.eof(); query.next()) {
            QStringList values;
            for (Field* field : query.fields())
                values.append(field->isNull() ? QStringLiteral("NULL") : field->asString());
            result.append(values.join(QLatin1Char('|')));
        }
        return result;
    }

    // "Name=VS" of a category in list order.
    QStringList list(const QString& kategorie)
    {
        QStringList lines;
        store().AuswahldatenSetStringsKZName(lines, kategorie, QString());
        return lines;
    }

    Session session{QString::fromLatin1(QXDBSessionName)};
    Database database{&session, QString::fromLatin1(QXDBDataBaseName)};
};
