#pragma once

#include <memory>

#include <QDate>
#include <QString>
#include <QTime>

#include "frame/ProgFixture.h"

class Table;
class TfrmDatenblatt;
class QWidget;

// The event sheet over an open database "Schule" in a temporary data folder, with the clock
// fixed to Tuesday 5 March 2024 and three events on 4, 6 and 8 March ("Elternabend",
// "Sportfest", "Konzert"); the cursor stands on "Sportfest" and the sheet is shown.
class SheetFixture : public ProgFixture {
  protected:
    struct Event {
        QString title;
        QDate date;
        QTime time;
        QString kategorie;
        QString ort;
        bool internet = false;
        bool mark = false;
        QString bemerkung;
        QString text;
    };

    void SetUp() override;
    void TearDown() override;

    static Table& table();
    void addEvent(const Event& event);
    void gotoTitle(const QString& title);
    static QString fieldText(const char* name);
    static QDate fieldDate(const char* name);

    // The key as the user types it into the given control (the sheet's focused one by default).
    void press(int key, QWidget* target = nullptr);
    // Text typed into a line edit, as the user types it.
    static void type(QWidget* target, const QString& text);

    QStringList prompts() const; // "kind: text"

    std::unique_ptr<TfrmDatenblatt> sheet;
};
