#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// Takes the events of the predecessor version's event table into the open event table:
// step 1 chooses the source file, step 2 reads it in (PredecessorImport) and ends with a
// summary. Only a table file of our own engine can be read; any other file is left as it is.
class TfrmImportData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportData(QWidget* parent = nullptr);

    // Shows the dialog modally with the list's controls held; afterwards the event table
    // stands on its first record. True when closed with "&Schließen". Scripted answer
    // (form:TfrmImportData): true closes with "&Schließen", anything else with the close box.
    bool execute();

    void btImportFileClick();
    void btImportClick();
    void ImportData();

    QString ImportFileName;

    QPushButton* btImportFile = nullptr;
    QLabel* lbImportFile = nullptr;
    QPushButton* btImport = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btOK = nullptr;
};
