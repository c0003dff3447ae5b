/*
 * Prepares and shows the report preview. prepare loads the template, chooses list or form mode
 * from the master data band, and lays out the pages with a resolver that reads through
 * ReportValues. When keepRows_ is set, every row seen during layout is recorded as a line, and
 * rowsText passes these lines to the scripted side. keepRows_ must be set before prepare runs,
 * because prepare uses it when it clears and records the lines.
 */
#include "reports/TfrmPreviewFR.h"

#include <QFileInfo>
#include <QToolButton>

#include "frame/QXText.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateLoader.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/UserDoor.h"
#include "reports/ReportValues.h"

namespace {

const QString Caption = QStringLiteral(" Druckvorschau");

std::optional<ReportTemplate> loadTemplate(const QString& fileName, const QString& resourceName, QString* error)
{
    // A file name is used only if it names an existing file. Otherwise the resource is loaded,
    // even when a file name was given.
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile())
        return TemplateLoader::fromFile(fileName, error);
    return TemplateLoader::fromResource(resourceName, error);
}

QString rowLine(const Dataset& row)
{
    QStringList values;
    // The values are joined by tabs, in the dataset's field order, so that each line matches the
    // header line built by rowsText.
    for (const Field* field : row.fields())
        values.append(field->displayText());
    return values.join(QLatin1Char('\t'));
}

bool isListBand(const QString& name)
{
    return name == QLatin1String("Zeitbuch") || name == QLatin1String("Inventargruppe");
}

} // namespace

TfrmPreviewFR::TfrmPreviewFR(QWidget* parent) : ReportPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmPreviewFR"));
    setWindowTitle(Caption);
    setMinimumSize(550, 300);
    wpStatus->setPanelText(0, QStringLiteral("Seite"));
    wpStatus->setPanelText(1, QStringLiteral("Formular"));

    btTextEdit = new QToolButton(pnTop);
    btTextEdit->setObjectName(QStringLiteral("btTextEdit"));
    btTextEdit->setText(QStringLiteral("Texte bearbeiten"));
    btTextEdit->setToolTip(QStringLiteral("Formular-Texte bearbeiten\r\n\r\n"
                                          "Wenn dieser Schalter eingedrückt ist, \r\n"
                                          "können Sie Texte direkt in der Druckvorschau anklicken und ändern.\r\n\r\n"
                                          "Diese Änderung gilt nur für den nachfolgenden Druck\r\n"
                                          "und wird nicht gespeichert."));
    btTextEdit->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btTextEdit->setCheckable(true);
    addToolRight(btTextEdit, 7);

    connect(btTextEdit, &QToolButton::clicked, this, &TfrmPreviewFR::btTextEditClick);
    connect(frxPreview1, &ReportPreview::objectClicked, this, &TfrmPreviewFR::frxReport1ClickObject);
}

bool TfrmPreviewFR::prepare(const QString& aFileName, Dataset* ADataSet, const QString& AResName)
{
    setWindowTitle(Caption);
    FFormular = aFileName;
    FTable = ADataSet;
    // With no existing file and no resource name, prepare gives up without any message. A template
    // that fails to load shows the loader's error instead.
    if (!QFileInfo(FFormular).isFile() && AResName.isEmpty())
        return false;
    QString error;
    const std::optional<ReportTemplate> loaded = loadTemplate(FFormular, AResName, &error);
    if (!loaded) {
        Ask::error(this, QString(), error);
        return false;
    }
    // Only a master data band named "Zeitbuch" or "Inventargruppe" makes the template a list.
    // Every other template is a form.
    FormularArt = isListBand(loaded->masterData.name) ? TFormularArt::faListe : TFormularArt::faFormular;

    const Dataset* table = FTable;
    rowLines_.clear();
    DatasetRows::RowSeen keepRow;
    if (keepRows_)
        keepRow = [this](const Dataset& row) { rowLines_.append(rowLine(row)); };
    layOut(
        *loaded, FTable,
        [table](const QString& name) { return ReportValues::frxReport1GetValue(name, table).value_or(QString()); },
        keepRow);
    return true;
}

bool TfrmPreviewFR::execute(const QString& Title, const QString& aFileName, Dataset* ADataSet,
                            const QString& AResName)
{
    Q_UNUSED(Title);
    // Rows are recorded only in scripted mode, where rowsText needs them.
    keepRows_ = UserDoor::scripted();
    if (!prepare(aFileName, ADataSet, AResName))
        return false;

    run(QStringLiteral("TfrmPreviewFR"), AResName, UserDoor::scripted() ? rowsText() : QString());
    return false;
}

// What the preview was handed, for scripted use: the field names, then the rows laid out.
QString TfrmPreviewFR::rowsText() const
{
    if (!FTable || !FTable->isActive())
        return {};
    QStringList names;
    for (const Field* field : FTable->fields())
        names.append(field->name());
    // For example, fields Ort and Jahr with one row give "Ort\tJahr\nBonn\t2024". When the dataset
    // is inactive, the result is empty, header included.
    return (QStringList{names.join(QLatin1Char('\t'))} + rowLines_).join(QLatin1Char('\n'));
}

void TfrmPreviewFR::UpdateStatus()
{
    const int pages = report_.pageCount();
    // The page count is shown together with the words "Seite" and "Seiten", and the template's
    // file name is shown without its directory.
    wpStatus->setPanelText(0, QStringLiteral(" ") + QXText::CountText(pages, QStringLiteral("Seite"), QStringLiteral("Seiten")));
    wpStatus->setPanelText(1, QStringLiteral("Formular:  ") + QFileInfo(FFormular).fileName());
    showPageCountRules();
}
