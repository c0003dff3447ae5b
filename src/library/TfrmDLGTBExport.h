#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TQXTextbausteine;

// The options before a text-module export: which collection, area and rating, only the
// marked modules, and the file to write, chosen by "Speichern".
class TfrmDLGTBExport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGTBExport(TQXTextbausteine& collection, QWidget* parent = nullptr);

    // Offers the collection's numbers and areas and runs the dialog; true after "Speichern" with
    // a file chosen, the choices then in the public fields.
    // Scripted answer (form:TfrmDLGTBExport): true for "Speichern" as preset, or a QVariantMap
    // keyed by control name (cbSammlung, cbFachbereich, cbWertung: item texts; cbTBMark: Boolean);
    // then the save dialog asks at the door. Anything else cancels.
    bool execute(const QString& AFachbereich);

    // The save dialog; closes the dialog with OK only when a file was chosen.
    void btnOKClick();
    // The star shows exactly while only marked modules are wanted.
    void cbTBMarkClick();

    // The file name the save dialog proposes for a collection number (0 or less: all).
    static QString proposedFileName(int sammlungID);

    int SammlungID = 0;
    QString Fachbereich;
    QString ExportFile;
    int Wertungsstufe = 0;
    bool NurMarkierte = false;

    QLabel* lbBereich = nullptr;
    QComboBox* cbSammlung = nullptr;
    QComboBox* cbFachbereich = nullptr;
    QComboBox* cbWertung = nullptr;
    QCheckBox* cbTBMark = nullptr;
    QLabel* imStern = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QWidget* createPanel();
    void fillLists(const QString& AFachbereich);
    void applyAnswer(const QVariantMap& answer);
    int chosenSammlung() const;

    TQXTextbausteine& collection_;
};
