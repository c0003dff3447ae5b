#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

#include "ui/DBFilterRule.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class NullableDateEdit;

// The filter dialog of the main list: date range, weekday, category, place, a word of the
// title, the mark and the homepage flag. It presets itself from the list state of
// QXZeitbuchObj and writes it back on OK.
class TfrmDBFilter : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmDBFilter(QWidget* parent = nullptr);

    // Fills and presets the controls and shows the dialog; on OK builds Filter, writes the
    // list state and answers true; otherwise changes nothing. Scripted answer: a QVariantMap
    // of control values keyed by control name (cbKategorie, cbOrt, cbWochentag, edEreignis:
    // texts; edStartDatum, edEndDatum: a QDate or typed text; cbMark, cbInternet: Booleans),
    // unnamed controls keep their presets; "btFilterDelete": true presses "Filter löschen".
    // Anything else cancels, and so does a typed date that is refused.
    bool execute();

    // The filter text built on OK; empty means no filter.
    QString Filter;

    // Takes the typed dates; a refused one keeps the dialog open at its field (false).
    bool btnOKClick();

    // Empties every control and closes the dialog with OK.
    void btFilterDeleteClick();

    // What the controls hold now.
    DBFilterValues values() const;

    QLabel* lbHeading = nullptr;
    QLabel* lbInfo = nullptr;
    QComboBox* cbKategorie = nullptr;
    NullableDateEdit* edStartDatum = nullptr;
    NullableDateEdit* edEndDatum = nullptr;
    QComboBox* cbWochentag = nullptr;
    QComboBox* cbOrt = nullptr;
    QLineEdit* edEreignis = nullptr;
    QCheckBox* cbInternet = nullptr;
    QCheckBox* cbMark = nullptr;
    QCheckBox* cbSchulnet = nullptr;
    QPushButton* btFilterDelete = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

  private:
    QWidget* buildPanel();
    void fillControls();
    void fillChoices(QComboBox* combo, const QString& field);
    bool applyScripted(const QVariantMap& answer);
    void BuildFilter();

    NullableDateEdit* refusedDate_ = nullptr;
};
