#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

#include "platform/system/TDateTime.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class PrintDateRangeBox;

// The selection of the grouped lists: date range with presets and the order.
class TfrmDateSelect : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmDateSelect(QWidget* parent = nullptr);

    // Shows Title and the range; on OK takes ADatum, EDatum and SortNewFirst from the controls
    // and answers true; otherwise changes nothing. Scripted answer: true for OK as preset, or
    // a QVariantMap keyed by control name (pmnuDatum: a preset caption, applied first;
    // Anfangsdatum, Enddatum: QDate; cbSortNewFirst: Boolean). Anything else cancels.
    bool execute();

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

  private:
    bool applyScripted(const QVariant& answer);
};
