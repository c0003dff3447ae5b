#pragma once

#include <QString>

#include <optional>

#include "frame/ReportPreviewDialog.h"

class Dataset;
class QComboBox;
class QLabel;
class TQXTextbausteine;

// The print preview of the module list: the modules of one collection, filtered by area and
// rating, laid out as a list report. Choosing a collection, an area or a rating lays the list
// out anew and leaves the choice in the collection (ASammlungID, ABereich, AWertung, Bereiche).
// The list is read through the collection's query QY, which is closed when the window closes.
class TfrmTBPreviewFR : public ReportPreviewDialog {
    Q_OBJECT
public:
    explicit TfrmTBPreviewFR(TQXTextbausteine& collection, QWidget* parent = nullptr);
    ~TfrmTBPreviewFR() override;

    // Shows the preview modally. At the user door it is "form:TfrmTBPreviewFR" with the row count
    // as text; a scripted answer "Drucken" or "PDF" presses that button, anything else closes.
    void execute();
    // Steps of execute before the window shows: caption, filter boxes and the list laid out.
    // False when the template cannot be read (reported).
    bool prepare();

    // The value of a template variable for the query's current row; names without regard to
    // letter case, "TB.<name>" for the module's own values. Unknown names and failures: empty.
    QString frxReport1GetValue(const QString& VarName) const;

    // The collection box from Sammlungen ("1" first when missing) and the area box from Bereiche
    // ("<alle>" first), each showing the collection's current choice.
    void FillFilterBoxes();
    // Takes the boxes' choice into the collection, queries its modules and lays them out.
    void RunReport();

    void cbSammlungChange();
    void btPrintClick() override;
    void btPDFClick() override;

    QLabel* lbSammlung = nullptr;
    QComboBox* cbSammlung = nullptr;
    QComboBox* cbBereich = nullptr;
    QComboBox* cbTBWertung = nullptr;

protected:
    void UpdateStatus() override;
    void done(int result) override;

private:
    QString moduleValue(const QString& name) const;

    TQXTextbausteine& tb_;
    QString FFormular;
    Dataset* FTable = nullptr;
    std::optional<ReportTemplate> template_;
    bool filling_ = false; // the boxes are being filled: their change signals are not choices
};
