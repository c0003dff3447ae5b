#include "reports/TfrmPreviewFR.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "frame/QXProg.h"
#include "frame/QXText.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateLoader.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "frame/DatasetRows.h"
#include "reports/ReportValues.h"

namespace {

const QString Caption = QStringLiteral(" Druckvorschau");

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

std::optional<ReportTemplate> loadTemplate(const QString& fileName, const QString& resourceName, QString* error)
{
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        return TemplateLoader::fromFile(fileName, error);
    return TemplateLoader::fromResource(resourceName, error);
}

// The hourglass while the pages are prepared; on leaving, also after a failure, the
// program's wait window is hidden and the cursor restored.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor()
    {
        if (QXProgObj)
            QXProgObj->HideWaitInfo();
        QApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

bool isListBand(const QString& name)
{
    return name == QLatin1String("Zeitbuch") || name == QLatin1String("Inventargruppe");
}

} // namespace

TfrmPreviewFR::TfrmPreviewFR(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreviewFR"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(550, 300);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createTopPanel();
    createPreview();
    wpStatus = new StatusPanels(this);
    wpStatus->setObjectName(QStringLiteral("wpStatus"));
    wpStatus->addPanel(110, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Seite"));
    wpStatus->addPanel(50, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Formular"));
    layout->addWidget(wpStatus);
}

void TfrmPreviewFR::createTopPanel()
{
    auto* pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    btClose = pushButton(pnTop, "btClose", QStringLiteral(" Schließen"), QStringLiteral("Fenster schließen [ESC]"));
    btClose->setIcon(StockIcons::icon(StockIcons::Exit));
    btPrint = pushButton(pnTop, "btPrint", QStringLiteral("Drucken"), QStringLiteral("Formular drucken"));
    btPrint->setIcon(StockIcons::icon(StockIcons::Print));
    btPDF = pushButton(pnTop, "btPDF", QStringLiteral("PDF"), QStringLiteral("Formular als PDF-Datei speichern"));
    btTextEdit = toolButton(pnTop, "btTextEdit", QStringLiteral("Texte bearbeiten"),
                            QStringLiteral("Formular-Texte bearbeiten\r\n\r\n"
                                           "Wenn dieser Schalter eingedrückt ist, \r\n"
                                           "können Sie Texte direkt in der Druckvorschau anklicken und ändern.\r\n\r\n"
                                           "Diese Änderung gilt nur für den nachfolgenden Druck\r\n"
                                           "und wird nicht gespeichert."));
    btTextEdit->setCheckable(true);
    btZoom100 = toolButton(pnTop, "btZoom100", QStringLiteral("100%"), QStringLiteral("Zoom 100%"));
    btZoomWidth = toolButton(pnTop, "btZoomWidth", QStringLiteral("Breite"), QStringLiteral("Zoom Seitenbreite"));
    btZoomPage = toolButton(pnTop, "btZoomPage", QStringLiteral("Seite"), QStringLiteral("Zoom ganze Seite"));

    auto* row = new QHBoxLayout(pnTop);
    row->setContentsMargins(5, 4, 5, 4);
    for (QWidget* left : std::initializer_list<QWidget*>{btClose, btPrint, btPDF})
        row->addWidget(left);
    row->addStretch(1);
    row->addWidget(btTextEdit);
    row->addSpacing(5);
    row->addWidget(btZoom100);
    row->addWidget(btZoomWidth);
    row->addWidget(btZoomPage);
    row->setSpacing(2);
    static_cast<QVBoxLayout*>(layout())->addWidget(pnTop);

    connect(btClose, &QPushButton::clicked, this, &TfrmPreviewFR::btCloseClick);
    connect(btPrint, &QPushButton::clicked, this, &TfrmPreviewFR::btPrintClick);
    connect(btPDF, &QPushButton::clicked, this, &TfrmPreviewFR::btPDFClick);
    connect(btTextEdit, &QToolButton::clicked, this, &TfrmPreviewFR::btTextEditClick);
    connect(btZoom100, &QToolButton::clicked, this, &TfrmPreviewFR::btZoom100Click);
    connect(btZoomWidth, &QToolButton::clicked, this, &TfrmPreviewFR::btZoomWidthClick);
    connect(btZoomPage, &QToolButton::clicked, this, &TfrmPreviewFR::btZoomPageClick);
}

void TfrmPreviewFR::createPreview()
{
    frxPreview1 = new ReportPreview(this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setReport(&report_);
    frxPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
    pmPreview = new QMenu(this);
    pmnuDeletePage = pmPreview->addAction(QStringLiteral("aktuelle Seite löschen"));
    pmnuDeletePage->setObjectName(QStringLiteral("pmnuDeletePage"));
    static_cast<QVBoxLayout*>(layout())->addWidget(frxPreview1, 1);

    connect(pmnuDeletePage, &QAction::triggered, this, &TfrmPreviewFR::pmnuDeletePageClick);
    connect(frxPreview1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmPreview->popup(frxPreview1->mapToGlobal(pos)); });
    connect(frxPreview1, &ReportPreview::objectClicked, this, &TfrmPreviewFR::frxReport1ClickObject);
}

bool TfrmPreviewFR::prepare(const QString& aFileName, Dataset* ADataSet, const QString& AResName)
{
    setWindowTitle(Caption);
    FFormular = aFileName;
    FTable = ADataSet;
    if (!QFileInfo(FFormular).isFile() && AResName.isEmpty())
        return false;
    QString error;
    const std::optional<ReportTemplate> loaded = loadTemplate(FFormular, AResName, &error);
    if (!loaded) {
        Ask::error(this, QString(), error);
        return false;
    }
    FormularArt = isListBand(loaded->masterData.name) ? TFormularArt::faListe : TFormularArt::faFormular;

    {
        const BusyCursor busy;
        DatasetRows rows(FTable);
        const Dataset* table = FTable;
        report_ = ReportEngine::prepare(*loaded, rows, [table](const QString& name) {
            return ReportValues::frxReport1GetValue(name, table).value_or(QString());
        });
        if (FTable && FTable->isActive())
            FTable->first();
    }
    frxPreview1->reportChanged();
    UpdateStatus();
    return true;
}

bool TfrmPreviewFR::execute(const QString& Title, const QString& aFileName, Dataset* ADataSet,
                            const QString& AResName)
{
    Q_UNUSED(Title);
    if (!prepare(aFileName, ADataSet, AResName))
        return false;

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmPreviewFR");
    prompt.title = windowTitle();
    prompt.text = AResName;
    if (UserDoor::scripted())
        prompt.detail = rowsText();
    prompt.buttons = {btClose->text().trimmed(), btPrint->text(), btPDF->text()};
    prompt.cancelAnswer = prompt.buttons.first();
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted()) {
        // Without a window manager the maximised state alone leaves the size as it is.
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

// What the preview was handed, for scripted use.
QString TfrmPreviewFR::rowsText() const
{
    if (!FTable || !FTable->isActive())
        return {};
    const QList<Field*> fields = FTable->fields();
    QStringList names;
    for (const Field* field : fields)
        names.append(field->name());
    QStringList lines{names.join(QLatin1Char('\t'))};
    for (int row = 0; row < FTable->viewRowCount(); ++row) {
        QStringList values;
        for (const Field* field : fields)
            values.append(FTable->displayTextAt(row, *field));
        lines.append(values.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\n'));
}

void TfrmPreviewFR::UpdateStatus()
{
    const int pages = report_.pageCount();
    wpStatus->setPanelText(0, QStringLiteral(" ") + QXText::CountText(pages, QStringLiteral("Seite"), QStringLiteral("Seiten")));
    wpStatus->setPanelText(1, QStringLiteral("Formular:  ") + QFileInfo(FFormular).fileName());
    frxPreview1->setActiveFrameColor(pages == 1 ? QColor(0, 0, 128) : QColor(Qt::red));
    pmnuDeletePage->setEnabled(pages > 1);
}

void TfrmPreviewFR::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPreviewFR::wheelEvent(QWheelEvent* event)
{
    frxPreview1->scrollByWheel(event->angleDelta());
    event->accept();
}

void TfrmPreviewFR::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    frxPreview1->setFocus();
}
