#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

#include "platform/system/TDateTime.h"
#include "reports/PrintFilter.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class PrintDateRangeBox;

// The selection of the filtered lists ("Zeitbuch", "Terminplan"): date range with presets,
// category, place, the two marks, the order and what the event text prints.
class TfrmDSSelect : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmDSSelect(QWidget* parent = nullptr);

    // Shows Title and the range, offers the categories and places of the event table under
    // "<alle>", and on OK takes the choice into the fields below (an empty category or place,
    // "<alle>" included, is no condition) and answers true; otherwise changes nothing.
    // Scripted answer: true for OK as preset, or a QVariantMap keyed by control name
    // (pmnuDatum: a preset caption, applied first; Image1: true clicks the picture;
    // Anfangsdatum, Enddatum: QDate; cbKategorie, cbOrt: texts; cbMark, cbInternet,
    // cbSortNewFirst, cbText, cbBemerkung: Booleans). Anything else cancels.
    bool execute();

    // The choice as the print query takes it.
    PrintFilter filter() const;

    // The picture: the widest range.
    void Image1Click();

    QString Title;
    TDateTime ADatum = 0;
    TDateTime EDatum = 0;
    QString Kategorie;
    QString Ort;
    bool Mark = false;
    bool Internet = false;
    bool SortNewFirst = false;

    QLabel* lbTitle = nullptr;
    QToolButton* Image1 = nullptr;
    PrintDateRangeBox* range = nullptr;
    QDateEdit* Anfangsdatum = nullptr;
    QDateEdit* Enddatum = nullptr;
    QPushButton* btDatumAuswahl = nullptr;
    QMenu* pmnuDatum = nullptr;
    QComboBox* cbKategorie = nullptr;
    QComboBox* cbOrt = nullptr;
    QCheckBox* cbMark = nullptr;
    QCheckBox* cbInternet = nullptr;
    QCheckBox* cbSortNewFirst = nullptr;
    QCheckBox* cbText = nullptr;
    QCheckBox* cbBemerkung = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

  private:
    QWidget* buildPanel();
    void fillChoices(QComboBox* combo, const QString& field);
    bool applyScripted(const QVariant& answer);
    void takeChoice();
};
