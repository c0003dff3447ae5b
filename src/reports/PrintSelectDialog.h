#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "database/ListPeriod.h"
#include "platform/system/TDateTime.h"

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class PrintDateRangeBox;

// What the two print selection dialogs share: a white panel headed by Title, the date range
// with its preset menu, the order box, and "&OK" (default) and "Abbrechen" below the panel.
// ADatum and EDatum start at 1 January of this year and today.
class PrintSelectDialog : public QDialog {
    Q_OBJECT
  public:
    QString Title;
    TDateTime ADatum = 0;
    TDateTime EDatum = 0;
    bool SortNewFirst = false;

    QLabel* lbTitle = nullptr;
    PrintDateRangeBox* range = nullptr;
    QDateEdit* Anfangsdatum = nullptr;
    QDateEdit* Enddatum = nullptr;
    QPushButton* btDatumAuswahl = nullptr;
    QMenu* pmnuDatum = nullptr;
    QCheckBox* cbSortNewFirst = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

  protected:
    PrintSelectDialog(const QString& name, const QString& caption, const QList<std::optional<Period>>& presets,
                      QWidget* parent);

    // Shows Title and the range and asks at the user door as form:<form>; on OK takes the
    // range and the order and answers true. Scripted: true is OK as preset, a QVariantMap goes
    // to applyAnswer and is OK, anything else cancels.
    bool showSelection(const QString& form);
    // The keys pmnuDatum, Anfangsdatum, Enddatum and cbSortNewFirst.
    virtual void applyAnswer(const QVariantMap& answer);

    QHBoxLayout* titleRow = nullptr; // lbTitle, then what the dialog adds
    QVBoxLayout* panelLayout = nullptr; // title row and range, then what the dialog adds
};
