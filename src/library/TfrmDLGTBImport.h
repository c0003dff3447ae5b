#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQXTextbausteine;

// The options before a text-module import: the collection and area the modules go into, and
// whether the own modules are deleted first. The caller reads the controls.
class TfrmDLGTBImport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGTBImport(TQXTextbausteine& collection, QWidget* parent = nullptr);

    // Presets the controls for the file and runs the dialog; true after "Weiter".
    // Scripted answer (form:TfrmDLGTBImport): true for "Weiter" as preset, or a QVariantMap
    // keyed by control name (eBausteinsammlungID, cbFachbereich: texts; cbDeleteEigeneBausteine:
    // Boolean). Anything else cancels.
    bool execute(const QString& AFile);

    void btWeiterClick();
    void btnCancelClick();

    QString AImportFile;
    int Wertungsstufe = 0;

    QLabel* lbFileName = nullptr;
    QLineEdit* eBausteinsammlungID = nullptr;
    QLabel* lbBereich = nullptr;
    QComboBox* cbFachbereich = nullptr;
    QCheckBox* cbDeleteEigeneBausteine = nullptr;
    QPushButton* btWeiter = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QWidget* createPanel();
    void applyAnswer(const QVariantMap& answer);

    TQXTextbausteine& collection_;
};
