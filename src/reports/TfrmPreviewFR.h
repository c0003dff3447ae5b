#pragma once

#include <QDialog>
#include <QString>

#include "platform/report/PreparedReport.h"

class Dataset;
class QAction;
class QMenu;
class QPushButton;
class QToolButton;
class ReportPreview;
class StatusPanels;

// The print preview: loads a template, lists the dataset's rows in it and shows the prepared
// pages maximised. From here the pages are printed, saved as a PDF file, zoomed, deleted one
// by one, and texts changed for this printout only.
class TfrmPreviewFR : public QDialog {
    Q_OBJECT
  public:
    enum class TFormularArt { faFormular, faListe };

    explicit TfrmPreviewFR(QWidget* parent = nullptr);

    // Loads the template from the file aFileName when it exists, else the template resource
    // AResName (nothing happens when both are missing), prepares it over ADataSet (moved to its
    // first record, never closed) and shows the preview. Title has no effect. Answers false.
    // At the user door it is the form "TfrmPreviewFR" with the resource name as text and, in
    // scripted use, the dataset's field names and rows as detail, one tab-separated line each.
    // Scripted answer: "Drucken" or "PDF" presses that button; anything else closes.
    bool execute(const QString& Title, const QString& aFileName, Dataset* ADataSet, const QString& AResName);

    // Steps of execute before the window shows: load, bind, prepare, refresh the status. False
    // when there is no template (a template that cannot be read is reported first).
    bool prepare(const QString& aFileName, Dataset* ADataSet, const QString& AResName);

    void btCloseClick();
    void btPrintClick();
    void btPDFClick();
    void btZoom100Click();
    void btZoomWidthClick();
    void btZoomPageClick();
    void btTextEditClick();
    void pmnuDeletePageClick();
    void frxReport1ClickObject(int page, int object, Qt::KeyboardModifiers modifiers);

    const PreparedReport& report() const { return report_; }
    TFormularArt FormularArt = TFormularArt::faFormular;

    QPushButton* btClose = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btPDF = nullptr;
    QToolButton* btTextEdit = nullptr;
    QToolButton* btZoom100 = nullptr;
    QToolButton* btZoomWidth = nullptr;
    QToolButton* btZoomPage = nullptr;
    ReportPreview* frxPreview1 = nullptr;
    QMenu* pmPreview = nullptr;
    QAction* pmnuDeletePage = nullptr;
    StatusPanels* wpStatus = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void createTopPanel();
    void createPreview();
    void UpdateStatus();
    void editText(int page, int object);
    QString rowsText() const;

    QString FFormular;
    Dataset* FTable = nullptr;
    PreparedReport report_;
};
