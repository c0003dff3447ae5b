#pragma once

#include <memory>
#include <ostream>

#include <QDateTime>
#include <QStringList>

#include "frame/ProgFixture.h"

class TfrmMain;

// Readable QString output in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The program as the entry starts it, in a temporary folder: program object, date module,
// settings and status objects, the data module, and the clock fixed to Tuesday 5 March 2024.
// The data folder is the default one below the redirected application-data folder.
class MainWindowFixture : public ProgFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString dataDir() const;
    // The database that the program-wide settings name.
    void setSettingsDatabase(const QString& name);
    QString settingsValue(const QString& name) const;
    // A database folder whose event table holds the titled events, one a day from 1 March 2024.
    void makeDatabase(const QString& name, const QStringList& titles);
    // A database folder with these events; an invalid time: entered without a start time.
    struct EventAt {
        QString title;
        QDate day;
        QTime time;
    };
    void makeEvents(const QString& name, const QList<EventAt>& events);

    TfrmMain& createWindow(bool refusedAtStart = false);
    std::unique_ptr<TfrmMain> window;

    QStringList promptTexts() const;
};
