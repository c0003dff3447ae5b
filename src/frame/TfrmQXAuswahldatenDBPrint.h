#pragma once

#include <QString>

#include "frame/ReportPreviewDialog.h"

class Dataset;
class QComboBox;

// The print preview of the stored settings and selection lists, grouped by category.
class TfrmQXAuswahldatenDBPrint : public ReportPreviewDialog {
    Q_OBJECT
public:
    explicit TfrmQXAuswahldatenDBPrint(QWidget* parent = nullptr);

    // Lays the template out over the rows of ADataSet and shows the preview; always false.
    // At the user door it is "form:TfrmQXAuswahldatenDBPrint"; a scripted answer "Drucken" or
    // "PDF" presses that button (the printer dialog and the file chooser ask on), anything else closes.
    bool execute(Dataset* ADataSet);
    // Lays the template out; false when the template is missing or faulty (reported).
    bool prepare(Dataset* ADataSet);

    // The value of a template variable for the current row of table.
    static QString frxReport1GetValue(const QString& VarName, const Dataset* table);

    void btPrintClick() override;
    void btPDFClick() override;

    QComboBox* cbBereich = nullptr;
    QComboBox* cbTBWertung = nullptr;

protected:
    void UpdateStatus() override;

private:
    Dataset* FTable = nullptr;
    QString FFormular;
};
