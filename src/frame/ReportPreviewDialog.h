#pragma once

#include <QDialog>
#include <QString>

#include <optional>

#include "frame/DatasetRows.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"

class Dataset;
class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QToolButton;
class ReportPreview;
class StatusPanels;

// What every print preview window shares: the tool panel with " Schließen", "Drucken" and "PDF"
// at the left and the zoom buttons at the right, the pages with the context menu entry
// "aktuelle Seite löschen", and a status bar of two panels (110 and 50 pixels). Esc closes
// with OK, the mouse wheel anywhere in the window scrolls the pages, and the pages get the focus
// when the window shows.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(QWidget* parent = nullptr);

    const PreparedReport& report() const { return report_; }

    // The variables every preview answers, by name in lower case: "datum" (dd.mm.yyyy), "jahr",
    // "monat" (two digits), "pname" and "pversion"; nullopt for any other name.
    static std::optional<QString> dateOrProgramValue(const QString& name);

    void btCloseClick();
    virtual void btPrintClick() = 0;
    virtual void btPDFClick() = 0;
    void btZoom100Click();
    void btZoomWidthClick();
    void btZoomPageClick();
    // Deletes the current page when there is more than one, then refreshes the status.
    void pmnuDeletePageClick();

    QWidget* pnTop = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btPDF = nullptr;
    QToolButton* btZoom100 = nullptr;
    QToolButton* btZoomWidth = nullptr;
    QToolButton* btZoomPage = nullptr;
    ReportPreview* frxPreview1 = nullptr;
    QMenu* pmPreview = nullptr;
    QAction* pmnuDeletePage = nullptr;
    StatusPanels* wpStatus = nullptr;

protected:
    // Puts a control into the tool panel: after the PDF button, or left of the zoom buttons
    // with gapAfter pixels between it and what follows.
    void addToolLeft(QWidget* widget);
    void addToolRight(QWidget* widget, int gapAfter);

    // Lays the template out over the rows of table, shows the pages and refreshes the status. A
    // scrollable table is left on its first row, a forward-only one read to its end. onRow sees
    // each row laid out. The hourglass shows meanwhile. The pages lie in the program's temporary
    // folder; when they cannot be written there, the message is shown and no pages are.
    void layOut(const ReportTemplate& report, Dataset* table, const ReportVariables& variables,
                const DatasetRows::RowSeen& onRow = {});
    virtual void UpdateStatus() = 0;
    // The active page's frame navy for a single page, red otherwise; a page can be deleted
    // only when more than one is left.
    void showPageCountRules();

    // Shows the window at the user door as "form:<formName>" with text and detail. Interactive it
    // opens maximised and modal; a scripted answer "Drucken" or "PDF" presses that button.
    void run(const QString& formName, const QString& text, const QString& detail);
    // The printer dialog, then the pages printed under docName; failText when printing fails.
    // Closes the window unless printing failed. Without pages nothing is printed.
    void printReport(const QString& docName, const QString& failText);

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

    PreparedReport report_;

private:
    QHBoxLayout* toolRow_ = nullptr;
    int leftCount_ = 0; // the controls before the stretch
};
