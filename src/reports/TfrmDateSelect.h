#pragma once

#include "reports/PrintSelectDialog.h"

// The selection of the grouped lists: date range with presets and the order.
class TfrmDateSelect : public PrintSelectDialog {
    Q_OBJECT
  public:
    explicit TfrmDateSelect(QWidget* parent = nullptr);

    // Shows Title and the range; on OK takes ADatum, EDatum and SortNewFirst from the controls
    // and answers true; otherwise changes nothing. Scripted answer: true for OK as preset, or
    // a QVariantMap keyed by control name (pmnuDatum: a preset caption, applied first;
    // Anfangsdatum, Enddatum: QDate; cbSortNewFirst: Boolean). Anything else cancels.
    bool execute();
};
