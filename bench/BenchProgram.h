#pragma once

#include "database/EventTable.h"
#include "database/TdmData.h"
#include "database/TQXDBStatus.h"
#include "database/TQXZeitbuch.h"
#include "frame/QXProg.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/widgets/UserDoor.h"

#include <QDir>
#include <QSettings>
#include <QString>

// The program's data module over the data folder dataDir, with its settings and program folder
// under home; torn down again at the end of the scope. One at a time.
class BenchProgram {
  public:
    BenchProgram(const QString& home, const QString& dataDir)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home + QStringLiteral("/config"));
        UserDoor::setScripted(true);
        QXProgObj = new TQXProg(home + QStringLiteral("/prog/jwd-zeitbuch"));
        QXProgObj->GetVersionInfo();
        QXProgObj->setDataDir(dataDir);
        QXZeitbuchInitialization();
        QXDBStatusInitialization();
        dmData = new TdmData;
    }
    ~BenchProgram()
    {
        delete dmData;
        dmData = nullptr;
        QXDBStatusFinalization();
        QXZeitbuchFinalization();
        delete QXProgObj;
        QXProgObj = nullptr;
    }
    BenchProgram(const BenchProgram&) = delete;
    BenchProgram& operator=(const BenchProgram&) = delete;

    // Opens the database in the data folder's subfolder name.
    static bool open(const QString& name)
    {
        dmData->DBClose();
        QXProgObj->setAFileName(name);
        return dmData->DBOpen();
    }

    // Makes folder hold an empty event table and nothing else.
    static void emptyDatabase(const QString& folder)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        Session session;
        Database database(&session);
        database.setDirectory(folder);
        database.connect();
        database.createTable(QLatin1String(EventTable::FileName), EventTable::definition());
    }
};
