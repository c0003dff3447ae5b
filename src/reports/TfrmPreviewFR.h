#pragma once

#include <QString>

#include "frame/ReportPreviewDialog.h"

class Dataset;
class QToolButton;

// The print preview: loads a template, lists the dataset's rows in it and shows the prepared
// pages maximised. From here the pages are printed, saved as a PDF file, zoomed, deleted one
// by one, and texts changed for this printout only.
class TfrmPreviewFR : public ReportPreviewDialog {
    Q_OBJECT
  public:
    enum class TFormularArt { faFormular, faListe };

    explicit TfrmPreviewFR(QWidget* parent = nullptr);

    // Loads the template from the file aFileName when it exists, else the template resource
    // AResName (nothing happens when both are missing), prepares it over ADataSet (moved to its
    // first record, never closed) and shows the preview. Title has no effect. Answers false.
    // At the user door it is the form "TfrmPreviewFR" with the resource name as text and, in
    // scripted use, the dataset's field names and the rows laid out as detail, one tab-separated
    // line each (kept only then, so a forward-only dataset is still read once).
    // Scripted answer: "Drucken" or "PDF" presses that button; anything else closes.
    bool execute(const QString& Title, const QString& aFileName, Dataset* ADataSet, const QString& AResName);

    // Steps of execute before the window shows: load, bind, prepare, refresh the status. False
    // when there is no template (a template that cannot be read is reported first).
    bool prepare(const QString& aFileName, Dataset* ADataSet, const QString& AResName);

    void btPrintClick() override;
    void btPDFClick() override;
    void btTextEditClick();
    void frxReport1ClickObject(int page, int object, Qt::KeyboardModifiers modifiers);

    TFormularArt FormularArt = TFormularArt::faFormular;

    QToolButton* btTextEdit = nullptr;

  protected:
    void UpdateStatus() override;

  private:
    void editText(int page, int object);
    QString rowsText() const;

    QString FFormular;
    Dataset* FTable = nullptr;
    bool keepRows_ = false;  // scripted: the rows laid out are kept as text for the detail
    QStringList rowLines_;
};
