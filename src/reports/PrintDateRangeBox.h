#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

#include "database/ListPeriod.h"
#include "platform/system/TDateTime.h"

class QDateEdit;
class QMenu;
class QPushButton;

// The start and end pickers of the print selection dialogs ("von  Datum", "bis  Datum") with
// the preset button "..." and its menu pmnuDatum. A preset sets the start picker, then the end
// picker, to the period that contains today.
class PrintDateRangeBox : public QWidget {
    Q_OBJECT
  public:
    // The menu items in order; an empty entry is a separator.
    PrintDateRangeBox(const QList<std::optional<Period>>& presets, QWidget* parent);

    // Sets the pickers; a bound of 0 leaves its picker as it is.
    void setRange(TDateTime from, TDateTime to);
    TDateTime from() const;
    TDateTime to() const;
    // "dd.mm.yyyy - dd.mm.yyyy"
    QString text() const;

    // The preset's range; a table that cannot be read shows "Datenfehler" and changes nothing.
    void applyPreset(Period period);
    // Opens pmnuDatum at the button's top left corner.
    void popupPresets();

    // Takes the keys "pmnuDatum" (the caption of a preset, applied first), "Anfangsdatum" and
    // "Enddatum" (QDate) of a scripted answer.
    void applyAnswer(const QVariantMap& answer);

    static QString caption(Period period);
    // A date picker as the range shows it: "dd.MM.yyyy" with a calendar to drop down.
    static QDateEdit* newPicker(QWidget* parent, const QString& name);

    QDateEdit* Anfangsdatum = nullptr;
    QDateEdit* Enddatum = nullptr;
    QPushButton* btDatumAuswahl = nullptr;
    QMenu* pmnuDatum = nullptr;
};
