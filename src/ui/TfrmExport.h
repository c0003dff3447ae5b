#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

#include "database/ListPeriod.h"
#include "platform/system/TDateTime.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QMenu;
class QPushButton;

// Collects the filter of an event export: a range of days, one category, one place, only
// marked and only homepage events. It writes nothing itself.
class TfrmExport : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmExport(QWidget* parent = nullptr);

    // Offers the categories and places of the event table under "<alle>", shows the list's
    // category and place filter, the range 1 January of this year to today, and on "Weiter"
    // takes the choice into the result fields and answers true. A category or place counts
    // only when it is an entry of its list other than "<alle>".
    // Scripted answer (form:TfrmExport): true for "Weiter" as preset, or a QVariantMap keyed
    // by control name (pmnuDatum: a preset caption, applied first; Anfangsdatum, Enddatum:
    // QDate; cbKategorie, cbOrt: texts; cbMark, cbInternet: Booleans). Anything else cancels.
    bool execute();

    // Sets the two pickers to the preset's range; "Alle" on an empty table leaves them as they are.
    void pmnuAlleClick(Period period);
    void btDatumAuswahlClick();

    TDateTime DatumA = 0;
    TDateTime DatumE = 0;
    QString Kategorie;
    QString Ort;
    bool Mark = false;
    bool HP = false;

    QDateEdit* Anfangsdatum = nullptr;
    QDateEdit* Enddatum = nullptr;
    QPushButton* btDatumAuswahl = nullptr;
    QMenu* pmnuDatum = nullptr;
    QComboBox* cbKategorie = nullptr;
    QComboBox* cbOrt = nullptr;
    QCheckBox* cbMark = nullptr;
    QCheckBox* cbInternet = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

  private:
    QWidget* createPanel();
    void applyAnswer(const QVariantMap& answer);
};
