/*
 * Lays the selection-list report template out over a dataset's rows and shows it as a print
 * preview with printing and PDF export. prepare reads the template resource and reports a missing
 * or faulty one. It then lays the template out with frxReport1GetValue bound to the dataset, so
 * each variable is resolved against the current row. execute then runs the preview. The two combo
 * boxes sit hidden in the tool bar, and UpdateStatus shows the row count.
 */
#include "frame/TfrmQXAuswahldatenDBPrint.h"

#include <QComboBox>
#include <QFileInfo>

#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "frame/ReportPdfExport.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/TemplateLoader.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"

namespace {

// The same name selects the template resource and is passed to run.
const QString TemplateName = QStringLiteral("QX_AuswahldatenDBPrint");

QString programName()
{
    return QXProgObj ? QXProgObj->PName : QString();
}

// A missing field gives an empty text.
QString field(const Dataset* table, const QString& name)
{
    const Field* found = table->findField(name);
    return found ? found->asString() : QString();
}

// The row's value by its type code.
QString bezeichnung(const Dataset* table)
{
    // A missing or null type goes to the default branch and shows Bezeichnung. Type 2 shows "X"
    // when VB is true, type 4 shows VDT only when it is not zero, and type 6 always shows "X".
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

} // namespace

TfrmQXAuswahldatenDBPrint::TfrmQXAuswahldatenDBPrint(QWidget* parent)
    : ReportPreviewDialog(parent)
{
    setObjectName(QStringLiteral("frmQXAuswahldatenDBPrint"));
    setWindowTitle(QStringLiteral(" Druckvorschau"));
    setMinimumSize(660, 300);
    cbBereich = new QComboBox(pnTop);
    cbTBWertung = new QComboBox(pnTop);
    cbBereich->hide();
    cbTBWertung->hide();
    addToolLeft(cbBereich);
    addToolLeft(cbTBWertung);
}

QString TfrmQXAuswahldatenDBPrint::frxReport1GetValue(const QString& VarName, const Dataset* table)
{
    try {
        // Row variables read the current row: "Einstellungen.Kategorie" answers its Kategorie
        // field. An inactive or empty table, or any other name after the prefix, answers empty.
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
        // Other names match case-insensitively: "Datei" and "DATENBANK" both answer the database
        // file name without its folder.
        const QString name = VarName.toLower();
        if (const std::optional<QString> value = dateOrProgramValue(name))
            return *value;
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
        // A resource that cannot be read throws and becomes a not-found message; a template that
        // fails to load leaves the loader's own error text.
        loaded = TemplateLoader::fromBytes(ReadResource(TemplateName, TemplateLoader::maxBytes), &error);
    } catch (const std::exception&) {
        error = QStringLiteral("Die Berichtsvorlage „%1“ ist nicht vorhanden.").arg(TemplateName);
    }
    if (!loaded) {
        Ask::error(this, QString(), error);
        return false;
    }
    // The value callback holds only the dataset pointer, so the dataset must stay valid while the
    // layout asks for values.
    const Dataset* table = FTable;
    layOut(*loaded, FTable, [table](const QString& name) { return frxReport1GetValue(name, table); });
    return true;
}

bool TfrmQXAuswahldatenDBPrint::execute(Dataset* ADataSet)
{
    if (!prepare(ADataSet))
        return false;
    run(QStringLiteral("TfrmQXAuswahldatenDBPrint"), TemplateName, QString());
    return false;
}

void TfrmQXAuswahldatenDBPrint::btPrintClick()
{
    printReport(QStringLiteral("Einstellungen"), QStringLiteral("Die Einstellungen konnten nicht gedruckt werden."));
}

void TfrmQXAuswahldatenDBPrint::btPDFClick()
{
    // The preview closes only after a successful export.
    if (ExportReportPdf(this, report_, QStringLiteral("Einstellungen.pdf"), QStringLiteral("Einstellungen")))
        close();
}

void TfrmQXAuswahldatenDBPrint::UpdateStatus()
{
    // A hidden status bar is left untouched.
    if (!wpStatus->isVisibleTo(this))
        return;
    wpStatus->setPanelText(0, QString());
    // Shows the dataset's row count, or 0 without an active table: 12 rows show "12 Einträge".
    wpStatus->setPanelText(1, QString::number(FTable && FTable->isActive() ? FTable->recordCount() : 0) +
                                  QStringLiteral(" Einträge"));
    showPageCountRules();
}
