/*
 * A base dialog for print previews. The constructor builds the tool row, a ReportPreview drawing
 * the member report_, and the status panels. Subclasses supply printing, PDF export and
 * UpdateStatus. A subclass fills report_ through layOut, then shows the window with run, and can
 * print with printReport. addToolLeft and addToolRight insert extra controls into the tool row.
 * They rely on its layout staying in this order: the left buttons, one stretch, then the three
 * zoom buttons last.
 */
#include "frame/ReportPreviewDialog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "frame/ChoosePrinter.h"
#include "frame/DatasetRows.h"
#include "frame/QXProg.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"

namespace {

// The layout's spacing between tool row items; addToolRight subtracts it so that the visible gap
// equals the gapAfter it is asked for.
constexpr int ToolSpacing = 2;

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    // Not auto-default, so none of these buttons becomes the dialog's default button when it gets
    // focus.
    button->setAutoDefault(false);
    return button;
}

QToolButton* zoomButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(QWidget* parent) : QDialog(parent)
{
    // Gives a title bar with close and maximise buttons and no other window buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);

    pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    btClose = pushButton(pnTop, "btClose", QStringLiteral(" Schließen"), QStringLiteral("Fenster schließen [ESC]"));
    btClose->setIcon(StockIcons::icon(StockIcons::Exit));
    btPrint = pushButton(pnTop, "btPrint", QStringLiteral("Drucken"), QStringLiteral("Formular drucken"));
    btPrint->setIcon(StockIcons::icon(StockIcons::Print));
    btPDF = pushButton(pnTop, "btPDF", QStringLiteral("PDF"), QStringLiteral("Formular als PDF-Datei speichern"));
    btZoom100 = zoomButton(pnTop, "btZoom100", QStringLiteral("100%"), QStringLiteral("Zoom 100%"));
    btZoomWidth = zoomButton(pnTop, "btZoomWidth", QStringLiteral("Breite"), QStringLiteral("Zoom Seitenbreite"));
    btZoomPage = zoomButton(pnTop, "btZoomPage", QStringLiteral("Seite"), QStringLiteral("Zoom ganze Seite"));
    toolRow_ = new QHBoxLayout(pnTop);
    toolRow_->setContentsMargins(5, 4, 5, 4);
    toolRow_->setSpacing(ToolSpacing);
    for (QWidget* left : std::initializer_list<QWidget*>{btClose, btPrint, btPDF})
        toolRow_->addWidget(left);
    // leftCount_ is the insert index for addToolLeft: right after Close, Print and PDF and before
    // the stretch.
    leftCount_ = 3;
    // The stretch pushes the zoom buttons to the right edge and keeps the two groups apart.
    toolRow_->addStretch(1);
    for (QWidget* right : std::initializer_list<QWidget*>{btZoom100, btZoomWidth, btZoomPage})
        toolRow_->addWidget(right);

    frxPreview1 = new ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    // The preview holds a pointer to report_, so each change to report_ must be followed by
    // reportChanged(), as layOut and pmnuDeletePageClick do.
    frxPreview1->setReport(&report_);
    frxPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
    pmPreview = new QMenu(this);
    pmnuDeletePage = pmPreview->addAction(QStringLiteral("aktuelle Seite löschen"));
    pmnuDeletePage->setObjectName(QStringLiteral("pmnuDeletePage"));

    wpStatus = new StatusPanels(this);
    wpStatus->setObjectName(QStringLiteral("wpStatus"));
    wpStatus->addPanel(110, Qt::AlignLeft | Qt::AlignVCenter);
    wpStatus->addPanel(50, Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTop);
    layout->addWidget(frxPreview1, 1);
    layout->addWidget(wpStatus);

    connect(btClose, &QPushButton::clicked, this, &ReportPreviewDialog::btCloseClick);
    connect(btPrint, &QPushButton::clicked, this, &ReportPreviewDialog::btPrintClick);
    connect(btPDF, &QPushButton::clicked, this, &ReportPreviewDialog::btPDFClick);
    connect(btZoom100, &QToolButton::clicked, this, &ReportPreviewDialog::btZoom100Click);
    connect(btZoomWidth, &QToolButton::clicked, this, &ReportPreviewDialog::btZoomWidthClick);
    connect(btZoomPage, &QToolButton::clicked, this, &ReportPreviewDialog::btZoomPageClick);
    connect(pmnuDeletePage, &QAction::triggered, this, &ReportPreviewDialog::pmnuDeletePageClick);
    connect(frxPreview1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmPreview->popup(frxPreview1->mapToGlobal(pos)); });
}

std::optional<QString> ReportPreviewDialog::dateOrProgramValue(const QString& name)
{
    // The date is read once, so all date names in one call refer to the same day.
    const QDate today = Clock::today();
    // The names are compared case-sensitively: "Datum" gives nullopt.
    if (name == QLatin1String("datum"))
        return today.toString(QStringLiteral("dd.MM.yyyy"));
    if (name == QLatin1String("jahr"))
        return today.toString(QStringLiteral("yyyy"));
    if (name == QLatin1String("monat"))
        return today.toString(QStringLiteral("MM"));
    if (name == QLatin1String("pname"))
        return QXProgName();
    if (name == QLatin1String("pversion"))
        return QXProgVersion();
    return std::nullopt;
}

void ReportPreviewDialog::addToolLeft(QWidget* widget)
{
    // Inserts at leftCount_ and then counts up, so successive calls keep their order. The first
    // control lands at index 3, after PDF, the next at 4, and the stretch moves right each time.
    toolRow_->insertWidget(leftCount_++, widget);
}

void ReportPreviewDialog::addToolRight(QWidget* widget, int gapAfter)
{
    // The zoom buttons are always the last three items. With 3 left buttons, the stretch and 3
    // zoom buttons, count() is 7 and zoomAt is 4, the index of btZoom100.
    const int zoomAt = toolRow_->count() - 3;
    toolRow_->insertWidget(zoomAt, widget);
    // The layout still adds its own spacing between the new control and the next one, so the
    // spacer is only the rest of the gap. A gapAfter of 10 gives an 8-pixel spacer; a gapAfter
    // below 2 gives none.
    toolRow_->insertSpacing(zoomAt + 1, std::max(0, gapAfter - ToolSpacing));
}

void ReportPreviewDialog::btCloseClick()
{
    close();
}

void ReportPreviewDialog::btZoom100Click()
{
    frxPreview1->setZoomMode(ReportPreview::ZoomMode::Factor);
    frxPreview1->setZoomFactor(1.0);
}

void ReportPreviewDialog::btZoomWidthClick()
{
    frxPreview1->setZoomMode(ReportPreview::ZoomMode::PageWidth);
}

void ReportPreviewDialog::btZoomPageClick()
{
    frxPreview1->setZoomMode(ReportPreview::ZoomMode::WholePage);
}

void ReportPreviewDialog::pmnuDeletePageClick()
{
    // With one page or none, nothing is deleted. If deletePage refuses, the view and the status
    // stay as they are.
    if (report_.pageCount() <= 1 || !report_.deletePage(frxPreview1->currentPage()))
        return;
    frxPreview1->reportChanged();
    UpdateStatus();
}

void ReportPreviewDialog::layOut(const ReportTemplate& report, Dataset* table, const ReportVariables& variables,
                                 const DatasetRows::RowSeen& onRow)
{
    {
        // On leaving, also after a failure, the program's wait window goes and the cursor returns.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard runs when the inner block ends, also when prepare throws. So the hourglass and
        // the wait window are gone before any error box appears below.
        const auto restore = qScopeGuard([] {
            if (QXProgObj)
                QXProgObj->HideWaitInfo();
            QApplication::restoreOverrideCursor();
        });
        DatasetRows rows(table, onRow);
        // With no program object there is no temporary folder, and an empty path is passed.
        report_ = ReportEngine::prepare(report, rows, variables, QXProgObj ? QXProgObj->TMPDir : QString());
        // Only a scrollable table can be rewound; a forward-only one stays where layout left it.
        if (table && table->isActive() && !table->isForwardOnly())
            table->first();
    }
    // A report cut short by a full disk is not shown as if it were complete.
    if (const QString error = report_.errorText(); !error.isEmpty()) {
        // The partial report is replaced by an empty one. The preview then shows no pages, and
        // printReport prints nothing.
        report_ = PreparedReport();
        Ask::error(this, QString(), error);
    }
    frxPreview1->reportChanged();
    UpdateStatus();
}

void ReportPreviewDialog::showPageCountRules()
{
    const int pages = report_.pageCount();
    frxPreview1->setActiveFrameColor(pages == 1 ? QColor(0, 0, 128) : QColor(Qt::red));
    pmnuDeletePage->setEnabled(pages > 1);
}

void ReportPreviewDialog::run(const QString& formName, const QString& text, const QString& detail)
{
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:") + formName;
    prompt.title = windowTitle();
    prompt.text = text;
    prompt.detail = detail;
    // The Close caption starts with a space, so it is trimmed for the prompt. Print and PDF are
    // passed unchanged because the scripted answer is compared with exactly these texts below.
    prompt.buttons = {btClose->text().trimmed(), btPrint->text(), btPDF->text()};
    // Cancelling the prompt counts as answering Close.
    prompt.cancelAnswer = prompt.buttons.first();
    const QVariant answer = UserDoor::ask(prompt);
    // Interactive use ignores the answer and lets the user press the buttons.
    if (!UserDoor::scripted()) {
        // Without a window manager the maximised state alone leaves the size as it is.
        if (const QScreen* where = screen())
            setGeometry(where->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        // Modal: this returns only when the window is closed.
        exec();
    } else if (answer == btPrint->text()) {
        btPrintClick();
    } else if (answer == btPDF->text()) {
        btPDFClick();
    }
}

void ReportPreviewDialog::printReport(const QString& docName, const QString& failText)
{
    // With no pages the window simply closes.
    if (report_.pageCount() > 0) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(docName);
        // If ChoosePrinter returns false, nothing is printed and the window still closes; only a
        // failed print keeps it open.
        if (ChoosePrinter(printer, report_.pageCount(), this) && !ReportPrinting::print(report_, printer)) {
            Ask::error(this, QString(), failText);
            return;
        }
    }
    close();
}

void ReportPreviewDialog::keyPressEvent(QKeyEvent* event)
{
    // Overrides QDialog's own Esc handling, which would reject; here only Esc without modifiers
    // ends the dialog, with the result Accepted.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ReportPreviewDialog::wheelEvent(QWheelEvent* event)
{
    // Wheel events that reach the dialog from any part of it scroll the pages; accepting them
    // stops them going on to the parent.
    frxPreview1->scrollByWheel(event->angleDelta());
    event->accept();
}

void ReportPreviewDialog::showEvent(QShowEvent* event)
{
    // Focus is set after the base class has shown the window, so the pages take key input and not
    // the first button.
    QDialog::showEvent(event);
    frxPreview1->setFocus();
}
