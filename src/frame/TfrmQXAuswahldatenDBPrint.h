#pragma once

#include <QDialog>
#include <QString>

#include "platform/report/PreparedReport.h"

class Dataset;
class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class ReportPreview;
class StatusPanels;

// The print preview of the stored settings and selection lists, grouped by category.
class TfrmQXAuswahldatenDBPrint : public QDialog {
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

    void btPrintClick();
    void btPDFClick();
    void pmnuDeletePageClick();
    const PreparedReport& report() const { return report_; }

    QPushButton* btClose = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btPDF = nullptr;
    QToolButton* btZoom100 = nullptr;
    QToolButton* btZoomWidth = nullptr;
    QToolButton* btZoomPage = nullptr;
    QComboBox* cbBereich = nullptr;
    QComboBox* cbTBWertung = nullptr;
    ReportPreview* frxPreview1 = nullptr;
    QAction* pmnuDeletePage = nullptr;
    StatusPanels* wpStatus = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateStatus();

    Dataset* FTable = nullptr;
    QString FFormular;
    PreparedReport report_;
};
