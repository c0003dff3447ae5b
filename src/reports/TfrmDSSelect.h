#pragma once

#include <QString>

#include "reports/PrintFilter.h"
#include "reports/PrintSelectDialog.h"

class QCheckBox;
class QComboBox;
class QToolButton;

// The selection of the filtered lists ("Zeitbuch", "Terminplan"): date range with presets,
// category, place, the two marks, the order and what the event text prints.
class TfrmDSSelect : public PrintSelectDialog {
    Q_OBJECT
  public:
    explicit TfrmDSSelect(QWidget* parent = nullptr);

    // Shows Title and the range, offers the categories and places of the event table under
    // "<alle>", and on OK takes the choice into the fields (an empty category or place,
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

    QString Kategorie;
    QString Ort;
    bool Mark = false;
    bool Internet = false;

    QToolButton* Image1 = nullptr;
    QComboBox* cbKategorie = nullptr;
    QComboBox* cbOrt = nullptr;
    QCheckBox* cbMark = nullptr;
    QCheckBox* cbInternet = nullptr;
    QCheckBox* cbText = nullptr;
    QCheckBox* cbBemerkung = nullptr;

  protected:
    void applyAnswer(const QVariantMap& answer) override;

  private:
    void fillChoices(QComboBox* combo, const QString& field);
};
