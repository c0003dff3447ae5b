#pragma once

#include <QDialog>
#include <QString>

#include "platform/system/TDateTime.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class PrintDateRangeBox;

// Asks for the range and the heading of the homepage calendar and counts the homepage
// events of the range while the user chooses it; a range without any cannot be confirmed.
class TfrmExportHomepage : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmExportHomepage(QWidget* parent = nullptr);

    // Shows FTitle and the range, counts, and on "Weiter" takes the pickers' range and answers
    // true. Scripted answer (form:TfrmExportHomepage): true for "Weiter" as preset, or a
    // QVariantMap keyed by control name (pmnuDatum: a preset caption, applied first;
    // Anfangsdatum, Enddatum: QDate; eTitel: text). Either confirms only while "Weiter" is
    // enabled; anything else cancels.
    bool execute();

    // The count of the pickers' range into lbAnzahl, and whether "Weiter" can be pressed.
    void UpdateCount();

    QString FTitle;
    TDateTime FADatum = 0; // first day; at creation 1 January of this year
    TDateTime FEDatum = 0; // last day; at creation today

    QLabel* lbTitle = nullptr;
    PrintDateRangeBox* range = nullptr;
    QDateEdit* Anfangsdatum = nullptr;
    QDateEdit* Enddatum = nullptr;
    QPushButton* btDatumAuswahl = nullptr;
    QMenu* pmnuDatum = nullptr;
    QLineEdit* eTitel = nullptr;
    QLabel* lbAnzahl = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

  private:
    QWidget* createPanel();
};
