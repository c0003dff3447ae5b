#include "frame/TfrmQXAuswahldatenDBPrint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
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
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "frame/ReportPdfExport.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinting.h"
#include "platform/report/TemplateLoader.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/UserDoor.h"

namespace {

const QString TemplateName = QStringLiteral("QX_AuswahldatenDBPrint");

QString programName()
{
    return QXProgObj ? QXProgObj->PName : QString();
}

QString field(const Dataset* table, const QString& name)
{
    const Field* found = table->findField(name);
    return found ? found->asString() : QString();
}

// The row's value by its type code.
QString bezeichnung(const Dataset* table)
{
    const Field* typ = table->findField(QStringLiteral("Typ"));
    const int code = typ && !typ->isNull() ? typ->asInteger() : -1;
    switch (code) {
    case 0:
        return field(table, QStringLiteral("VS"));
    case 1:
        return field(table, QStringLiteral("VI"));
    case 2:
        return table->fieldByName(QStringLiteral("VB")).asBoolean() ? QStringLiteral("X") : QString();
    case 3:
        return field(table, QStringLiteral("VF"));
    case 4:
        return table->fieldByName(QStringLiteral("VDT")).asDateTime() != 0 ? field(table, QStringLiteral("VDT"))
                                                                             : QString();
    case 6:
        return QStringLiteral("X");
    default:
        return field(table, QStringLiteral("Bezeichnung"));
    }
}

QToolButton* zoomButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    return button;
}

} // namespace

TfrmQXAuswahldatenDBPrint::TfrmQXAuswahldatenDBPrint(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXAuswahldatenDBPrint"));
    setWindowTitle(QStringLiteral(" Druckvorschau"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(660, 300);

    auto* pnTop = new QWidget(this);
    btClose = new QPushButton(QStringLiteral(" Schließen"), pnTop);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setToolTip(QStringLiteral("Fenster schließen [ESC]"));
    btPrint = new QPushButton(QStringLiteral("Drucken"), pnTop);
    btPrint->setObjectName(QStringLiteral("btPrint"));
    btPrint->setToolTip(QStringLiteral("Formular drucken"));
    btPDF = new QPushButton(QStringLiteral("PDF"), pnTop);
    btPDF->setObjectName(QStringLiteral("btPDF"));
    btPDF->setToolTip(QStringLiteral("Formular als PDF-Datei speichern"));
    cbBereich = new QComboBox(pnTop);
    cbTBWertung = new QComboBox(pnTop);
    cbBereich->hide();
    cbTBWertung->hide();
    btZoom100 = zoomButton(pnTop, "btZoom100", QStringLiteral("100%"), QStringLiteral("Zoom 100%"));
    btZoomWidth = zoomButton(pnTop, "btZoomWidth", QStringLiteral("Breite"), QStringLiteral("Zoom Seitenbreite"));
    btZoomPage = zoomButton(pnTop, "btZoomPage", QStringLiteral("Seite"), QStringLiteral("Zoom ganze Seite"));
    auto* row = new QHBoxLayout(pnTop);
    row->setContentsMargins(5, 4, 5, 4);
    row->setSpacing(2);
    for (QWidget* widget : std::initializer_list<QWidget*>{btClose, btPrint, btPDF, cbBereich, cbTBWertung})
        row->addWidget(widget);
    row->addStretch(1);
    for (QWidget* widget : std::initializer_list<QWidget*>{btZoom100, btZoomWidth, btZoomPage})
        row->addWidget(widget);
    for (QPushButton* button : {btClose, btPrint, btPDF})
        button->setAutoDefault(false);

    frxPreview1 = new ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setReport(&report_);
    frxPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* pmPreview = new QMenu(this);
    pmnuDeletePage = pmPreview->addAction(QStringLiteral("aktuelle Seite löschen"));
    pmnuDeletePage->setObjectName(QStringLiteral("pmnuDeletePage"));

    wpStatus = new StatusPanels(this);
    wpStatus->setObjectName(QStringLiteral("wpStatus"));
    wpStatus->addPanel(110, Qt::AlignLeft | Qt::AlignVCenter, QString());
    wpStatus->addPanel(50, Qt::AlignLeft | Qt::AlignVCenter, QString());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTop);
    layout->addWidget(frxPreview1, 1);
    layout->addWidget(wpStatus);

    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
    connect(btPrint, &QPushButton::clicked, this, &TfrmQXAuswahldatenDBPrint::btPrintClick);
    connect(btPDF, &QPushButton::clicked, this, &TfrmQXAuswahldatenDBPrint::btPDFClick);
    connect(btZoom100, &QToolButton::clicked, this, [this] {
        frxPreview1->setZoomMode(ReportPreview::ZoomMode::Factor);
        frxPreview1->setZoomFactor(1.0);
    });
    connect(btZoomWidth, &QToolButton::clicked, this,
            [this] { frxPreview1->setZoomMode(ReportPreview::ZoomMode::PageWidth); });
    connect(btZoomPage, &QToolButton::clicked, this,
            [this] { frxPreview1->setZoomMode(ReportPreview::ZoomMode::WholePage); });
    connect(pmnuDeletePage, &QAction::triggered, this, &TfrmQXAuswahldatenDBPrint::pmnuDeletePageClick);
    connect(frxPreview1, &QWidget::customContextMenuRequested, this,
            [this, pmPreview](const QPoint& pos) { pmPreview->popup(frxPreview1->mapToGlobal(pos)); });
}

QString TfrmQXAuswahldatenDBPrint::frxReport1GetValue(const QString& VarName, const Dataset* table)
{
    try {
        if (VarName.startsWith(QLatin1String("Einstellungen."))) {
            const QString name = VarName.section(QLatin1Char('.'), 1);
            if (!table || !table->isActive() || table->isEmpty())
                return {};
            if (name == QLatin1String("Kategorie") || name == QLatin1String("Name"))
                return field(table, name);
            if (name == QLatin1String("Bezeichnung"))
                return bezeichnung(table);
            return {};
        }
        const QString name = VarName.toLower();
        const QDate today = Clock::today();
        if (name == QLatin1String("datum"))
            return today.toString(QStringLiteral("dd.MM.yyyy"));
        if (name == QLatin1String("jahr"))
            return today.toString(QStringLiteral("yyyy"));
        if (name == QLatin1String("monat"))
            return today.toString(QStringLiteral("MM"));
        if (name == QLatin1String("pname"))
            return programName();
        if (name == QLatin1String("pversion"))
            return QXProgObj ? QXProgObj->PVersion : QString();
        if (name == QLatin1String("datenbank") || name == QLatin1String("datei"))
            return QXProgObj ? QFileInfo(QXProgObj->AFileName()).fileName() : QString();
        if (name == QLatin1String("titel"))
            return QStringLiteral("Einstellungen ") + programName();
    } catch (const std::exception&) {
        // a value that cannot be computed prints empty
    }
    return {};
}

bool TfrmQXAuswahldatenDBPrint::prepare(Dataset* ADataSet)
{
    setWindowTitle(QStringLiteral(" Druckvorschau"));
    FFormular.clear();
    FTable = ADataSet;
    QString error;
    std::optional<ReportTemplate> loaded;
    try {
        loaded = TemplateLoader::fromBytes(ReadResource(TemplateName, TemplateLoader::maxBytes), &error);
    } catch (const std::exception&) {
        error = QStringLiteral("Die Berichtsvorlage „%1“ ist nicht vorhanden.").arg(TemplateName);
    }
    if (!loaded) {
        Ask::error(this, QString(), error);
        return false;
    }
    if (FTable && FTable->isActive())
        FTable->first();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] {
            if (QXProgObj)
                QXProgObj->HideWaitInfo();
            QApplication::restoreOverrideCursor();
        });
        DatasetRows rows(FTable);
        const Dataset* table = FTable;
        report_ = ReportEngine::prepare(*loaded, rows,
                                        [table](const QString& name) { return frxReport1GetValue(name, table); });
    }
    frxPreview1->reportChanged();
    UpdateStatus();
    return true;
}

bool TfrmQXAuswahldatenDBPrint::execute(Dataset* ADataSet)
{
    if (!prepare(ADataSet))
        return false;
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmQXAuswahldatenDBPrint");
    prompt.title = windowTitle();
    prompt.text = TemplateName;
    prompt.buttons = {btClose->text().trimmed(), btPrint->text(), btPDF->text()};
    prompt.cancelAnswer = prompt.buttons.first();
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted()) {
        if (const QScreen* where = screen())
            setGeometry(where->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        exec();
    } else if (answer == btPrint->text()) {
        btPrintClick();
    } else if (answer == btPDF->text()) {
        btPDFClick();
    }
    return false;
}

void TfrmQXAuswahldatenDBPrint::btPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Einstellungen"));
    if (ChoosePrinter(printer, report_.pageCount(), this) && !ReportPrinting::print(report_, printer)) {
        Ask::error(this, QString(), QStringLiteral("Die Einstellungen konnten nicht gedruckt werden."));
        return;
    }
    close();
}

void TfrmQXAuswahldatenDBPrint::btPDFClick()
{
    if (ExportReportPdf(this, report_, QStringLiteral("Einstellungen.pdf"), QStringLiteral("Einstellungen")))
        close();
}

void TfrmQXAuswahldatenDBPrint::pmnuDeletePageClick()
{
    if (report_.pageCount() <= 1 || !report_.deletePage(frxPreview1->currentPage()))
        return;
    frxPreview1->reportChanged();
    UpdateStatus();
}

void TfrmQXAuswahldatenDBPrint::UpdateStatus()
{
    if (!wpStatus->isVisibleTo(this))
        return;
    wpStatus->setPanelText(0, QString());
    wpStatus->setPanelText(1, QString::number(FTable && FTable->isActive() ? FTable->recordCount() : 0) +
                                  QStringLiteral(" Einträge"));
    frxPreview1->setActiveFrameColor(report_.pageCount() == 1 ? QColor(0, 0, 128) : QColor(Qt::red));
    pmnuDeletePage->setEnabled(report_.pageCount() > 1);
}

void TfrmQXAuswahldatenDBPrint::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmQXAuswahldatenDBPrint::wheelEvent(QWheelEvent* event)
{
    frxPreview1->scrollByWheel(event->angleDelta());
    event->accept();
}

void TfrmQXAuswahldatenDBPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    frxPreview1->setFocus();
}
