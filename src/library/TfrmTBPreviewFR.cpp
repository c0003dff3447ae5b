/*
 * Shows the module list of one collection as a print preview, with three filter boxes in the top
 * panel. prepare loads the list template, sets the boxes from the collection's current choice and
 * lays out the first list. Each later box change goes through cbSammlungChange or RunReport, which
 * write the choice back into the collection and reopen its query QY. The template reads its values
 * row by row through frxReport1GetValue. The filling_ flag keeps box changes made by code from
 * starting a new layout, and QY is closed in done and again on destruction.
 */
#include "library/TfrmTBPreviewFR.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>

#include "frame/QXMessageDlg.h"
#include "frame/QXProg.h"
#include "frame/ReportPdfExport.h"
#include "library/TBFormat.h"
#include "library/TQXTextbausteine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateLoader.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/UserDoor.h"

namespace {

const QString TemplateName = QStringLiteral("Textbausteinliste");
const QString Alle = QStringLiteral("<alle>");

QComboBox* dropDown(QWidget* parent, const char* name, const QString& hint)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Selects text in box without regard to letter case; false when it is not there.
bool selectText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchFixedString);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

} // namespace

TfrmTBPreviewFR::TfrmTBPreviewFR(TQXTextbausteine& collection, QWidget* parent)
    : ReportPreviewDialog(parent), tb_(collection)
{
    setObjectName(QStringLiteral("frmTBPreviewFR"));
    setMinimumSize(700, 300);
    pnTop->setAutoFillBackground(true);
    QPalette white = pnTop->palette();
    white.setColor(QPalette::Window, Qt::white);
    pnTop->setPalette(white);

    lbSammlung = new QLabel(QStringLiteral("Bausteinsammlung"), pnTop);
    cbSammlung = dropDown(pnTop, "cbSammlung", QStringLiteral("Auswahl Bausteinsammlung (Nr)"));
    lbSammlung->setBuddy(cbSammlung);
    cbBereich = dropDown(pnTop, "cbBereich", QString());
    cbBereich->setMinimumContentsLength(12);
    cbTBWertung = dropDown(pnTop, "cbTBWertung", QStringLiteral("Auswahl Wertung"));
    // There are ten ratings, 0 to 9, so a box index is the rating itself; RunReport relies on this
    // when it stores the index as AWertung.
    for (int wertung = 0; wertung <= 9; ++wertung)
        cbTBWertung->addItem(QString::number(wertung));
    addToolRight(lbSammlung, 4);
    addToolRight(cbSammlung, 5);
    addToolRight(cbBereich, 2);
    addToolRight(cbTBWertung, 20);

    // The signal also fires while FillFilterBoxes clears and refills the boxes; filling_ turns
    // those signals into no-ops, so one choice lays the list out only once.
    connect(cbSammlung, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            cbSammlungChange();
    });
    for (QComboBox* box : {cbBereich, cbTBWertung})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!filling_)
                RunReport();
        });
}

TfrmTBPreviewFR::~TfrmTBPreviewFR()
{
    // The query is closed here as well, for a window that is destroyed without going through done.
    tb_.QY.close();
}

bool TfrmTBPreviewFR::prepare()
{
    setWindowTitle(QStringLiteral(" Textbausteinliste Druckvorschau"));
    cbBereich->setToolTip(QStringLiteral("Auswahl ") + tb_.Gruppenbezeichnung);
    FFormular.clear();
    // The report layout reads its rows from the collection's own query, the same one RunReport
    // reopens.
    FTable = &tb_.QY;
    QString error;
    template_ = TemplateLoader::fromResource(TemplateName, &error);
    if (!template_) {
        Ask::error(this, QString(), error);
        return false;
    }
    filling_ = true;
    // A stored rating outside 0 to 9, say 12, shows as 0; filling_ stops this change from laying
    // the list out before the boxes are filled.
    cbTBWertung->setCurrentIndex(tb_.AWertung >= 0 && tb_.AWertung < cbTBWertung->count() ? tb_.AWertung : 0);
    filling_ = false;
    FillFilterBoxes();
    RunReport();
    return true;
}

void TfrmTBPreviewFR::execute()
{
    if (!prepare())
        return;
    run(QStringLiteral("TfrmTBPreviewFR"), wpStatus->panelText(1), QString());
}

void TfrmTBPreviewFR::FillFilterBoxes()
{
    filling_ = true;
    // The guard clears filling_ on every way out, including an exception from the collection, so
    // the boxes cannot stay deaf to the user.
    const auto done = qScopeGuard([this] { filling_ = false; });
    QStringList sammlungen = tb_.Sammlungen;
    // Collection 1 is always offered: with Sammlungen ["3","5"] the box lists 1, 3, 5.
    if (!sammlungen.contains(QStringLiteral("1")))
        sammlungen.prepend(QStringLiteral("1"));
    cbSammlung->clear();
    cbSammlung->addItems(sammlungen);
    // When there is no entry for ASammlungID, e.g. 7 with the list above, the first entry is
    // selected; ASammlungID itself stays as it was.
    const int sammlung = sammlungen.indexOf(QString::number(tb_.ASammlungID));
    cbSammlung->setCurrentIndex(std::max(0, sammlung));

    cbBereich->clear();
    cbBereich->addItem(Alle);
    cbBereich->addItems(tb_.Bereiche);
    // An area that is not in the box, or no area at all, selects "<alle>"; RunReport then writes
    // the empty area back into ABereich.
    if (tb_.ABereich.isEmpty() || !selectText(cbBereich, tb_.ABereich))
        cbBereich->setCurrentIndex(0);
}

void TfrmTBPreviewFR::cbSammlungChange()
{
    bool number = false;
    // Text that is not a number falls back to collection 1. SetFachbereiche runs before the boxes
    // are refilled, because FillFilterBoxes reads Bereiche from the collection.
    const int sammlung = cbSammlung->currentText().toInt(&number);
    tb_.ASammlungID = number ? sammlung : 1;
    tb_.SetFachbereiche();
    FillFilterBoxes();
    RunReport();
}

void TfrmTBPreviewFR::RunReport()
{
    // Index 0 is "<alle>" and -1 is an empty box; both mean no area filter and are stored as an
    // empty string.
    tb_.ABereich = cbBereich->currentIndex() < 1 ? QString() : cbBereich->currentText();
    tb_.AWertung = std::max(0, cbTBWertung->currentIndex());
    try {
        // On a read error the query is closed, so the check below finds it inactive and the
        // preview is emptied rather than laid out.
        tb_.openModuleList(false);
    } catch (const EngineError& error) {
        tb_.QY.close();
        QXMessageDlg(this, QStringLiteral("Fehler beim Zugriff auf die Textbausteine"), error.message(),
                     QStringLiteral("E"));
    }
    // Only a loaded template and an open query with rows give pages. Otherwise the old pages are
    // dropped and the status shows the count, which is 0 for a closed query.
    if (template_ && tb_.QY.isActive() && !tb_.QY.isEmpty()) {
        layOut(*template_, FTable, [this](const QString& name) { return frxReport1GetValue(name); });
        return;
    }
    report_ = PreparedReport();
    frxPreview1->reportChanged();
    UpdateStatus();
}

QString TfrmTBPreviewFR::frxReport1GetValue(const QString& VarName) const
{
    try {
        // Both tests are needed, because "TB" without a dot also has "TB" as its first section.
        // Everything after the first dot is the name, so "TB.Kz" asks moduleValue for "kz".
        if (VarName.section(QLatin1Char('.'), 0, 0).compare(QLatin1String("TB"), Qt::CaseInsensitive) == 0 &&
            VarName.contains(QLatin1Char('.')))
            return moduleValue(VarName.section(QLatin1Char('.'), 1).toLower());
        const QString name = VarName.toLower();
        // Date and program variables are tried before the two collection variables below.
        if (const std::optional<QString> value = dateOrProgramValue(name))
            return *value;
        if (name == QLatin1String("tbgruppenbezeichnung"))
            return tb_.Gruppenbezeichnung;
        if (name == QLatin1String("tbbausteinsammlung"))
            return QString::number(tb_.ASammlungID);
    } catch (const std::exception&) {
        // a value that cannot be read prints empty
    }
    return {};
}

// The value of "TB.<name>" (name in lower case) for the query's current row.
QString TfrmTBPreviewFR::moduleValue(const QString& name) const
{
    if (name == QLatin1String("abereich"))
        return tb_.ABereich;
    const Query& query = tb_.QY;
    if (name == QLatin1String("kz"))
        return query.fieldByName(QStringLiteral("KZ")).asString();
    if (name == QLatin1String("text")) {
        // The text of a formatted module is replaced by "[Textblock] " followed by its code.
        const QString text = query.fieldByName(QStringLiteral("Text")).asString();
        if (IsFormattedModule(query.fieldByName(QStringLiteral("Format")).asString(), text))
            return QStringLiteral("[Textblock] ") + query.fieldByName(QStringLiteral("KZ")).asString();
        return text;
    }
    if (name == QLatin1String("bereich"))
        return query.fieldByName(QStringLiteral("Fachbereich")).asString();
    if (name == QLatin1String("wertung")) {
        // A rating of 0 or below prints as an empty cell rather than "0".
        const int wertung = query.fieldByName(QStringLiteral("Wertung")).asInteger();
        return wertung > 0 ? QString::number(wertung) : QString();
    }
    return {};
}

void TfrmTBPreviewFR::UpdateStatus()
{
    wpStatus->setPanelText(0, QString());
    // A closed query, e.g. after a read error, counts as 0 rows.
    const int rows = tb_.QY.isActive() ? tb_.QY.recordCount() : 0;
    wpStatus->setPanelText(1, QString::number(rows) + QStringLiteral(" Textbausteine"));
    showPageCountRules();
}

void TfrmTBPreviewFR::btPrintClick()
{
    printReport(QStringLiteral("Textbausteinsammlung"),
                QStringLiteral("Die Textbausteinliste konnte nicht gedruckt werden."));
}

// Without pages there is nothing to save: the window closes without asking for a file.
void TfrmTBPreviewFR::btPDFClick()
{
    const PdfDocumentInfo info{QStringLiteral("Textbausteinsammlung"), QString(), QStringLiteral("JWD"),
                               QXProgName(), QXProgName()};
    // When ExportReportPdf returns false, the window stays open.
    if (report_.pageCount() == 0 || ExportReportPdf(this, report_, QStringLiteral("Textbausteine.pdf"), info))
        close();
}

// The query stays open while the window shows the list, and no longer.
void TfrmTBPreviewFR::done(int result)
{
    tb_.QY.close();
    ReportPreviewDialog::done(result);
}
