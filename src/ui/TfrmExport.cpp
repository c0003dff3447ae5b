/*
 * Builds and runs the filter dialog for an event export. The constructor passes the panel from
 * createPanel to PanelDialog::layOut, which returns the "Weiter" and cancel buttons. execute fills
 * the category and place lists, sets default dates and hands the dialog to PanelDialog::confirm.
 * The date button pops up a menu of period presets, and each action calls pmnuAlleClick to set the
 * two pickers. A scripted answer map goes through applyAnswer. Only when confirm succeeds are the
 * controls copied into DatumA, DatumE, Kategorie, Ort, Mark and HP.
 */
#include "ui/TfrmExport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/EventChoices.h"
#include "database/TQXZeitbuch.h"
#include "frame/PanelDialog.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/ComboText.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "reports/PrintDateRangeBox.h"
#include "reports/PrintRanges.h"

namespace {

// This is the first item of both lists. chosen treats index 0 as "no filter", so the item must
// stay at index 0.
const QString AllItem = QStringLiteral("<alle>");

QLabel* boldLabel(const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The box is editable so a value can be typed. NoInsert keeps a typed text out of the list, so
// chosen still accepts only real entries.
QComboBox* choiceBox(const QString& name, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(20);
    combo->setMinimumContentsLength(28);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// The list is rebuilt on every call: "<alle>" at index 0, then the EventChoices values for the
// field. "<alle>" stays selected unless shown is non-empty, in which case ComboText::show displays
// that text.
void fillChoices(QComboBox* combo, const QString& field, const QString& shown)
{
    combo->clear();
    combo->addItem(AllItem);
    combo->addItems(EventChoices(field));
    combo->setCurrentIndex(0);
    if (!shown.isEmpty())
        ComboText::show(combo, shown);
}

// The entry of the list shown in the box, other than "<alle>"; a typed text that is no entry is none.
QString chosen(const QComboBox* combo)
{
    // The match is exact and case-sensitive. Index 0 ("<alle>") and -1 (no match) both give an
    // empty string. For example, typing "sport" when the entry is "Sport" finds -1, so no category
    // is set.
    const int item = combo->findText(combo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return item > 0 ? combo->itemText(item) : QString();
}

} // namespace

TfrmExport::TfrmExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("JWD Zeitbuch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // execute uses btnOK and btnCancel for the prompt's button captions and for confirm, so they
    // must be taken from the layout result here.
    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, createPanel(), QStringLiteral("Weiter"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

QWidget* TfrmExport::createPanel()
{
    QFrame* panel = PanelDialog::whitePanel(this);
    QLabel* heading = PanelDialog::heading(QStringLiteral("lbHeading"), QStringLiteral("Daten exportieren"), panel);
    auto* line = new QLabel(QStringLiteral("Ausgewählte Ereignisse zur Weitergabe in eine Datei speichern"), panel);
    auto* picture = new QLabel(panel);
    picture->setPixmap(StockIcons::icon(StockIcons::Export).pixmap(48, 48));
    auto* titles = new QVBoxLayout;
    titles->addWidget(heading);
    titles->addWidget(line);
    auto* titleRow = new QHBoxLayout;
    titleRow->addLayout(titles, 1);
    titleRow->addWidget(picture, 0, Qt::AlignTop);

    Anfangsdatum = PrintDateRangeBox::newPicker(panel, QStringLiteral("Anfangsdatum"));
    Enddatum = PrintDateRangeBox::newPicker(panel, QStringLiteral("Enddatum"));
    btDatumAuswahl = new QPushButton(QStringLiteral("..."), panel);
    btDatumAuswahl->setObjectName(QStringLiteral("btDatumAuswahl"));
    // Keeps the button from becoming the one Enter presses when it has focus.
    btDatumAuswahl->setAutoDefault(false);
    btDatumAuswahl->setFixedWidth(28);
    connect(btDatumAuswahl, &QPushButton::clicked, this, &TfrmExport::btDatumAuswahlClick);
    pmnuDatum = new QMenu(this);
    pmnuDatum->setObjectName(QStringLiteral("pmnuDatum"));
    // Each nullopt becomes a separator, giving the groups Heute–Jahr, Quartal–Halbjahr, then Alle.
    const std::optional<Period> presets[] = {Period::Heute,     Period::Woche,    Period::Monat, Period::Jahr,
                                             std::nullopt,      Period::Quartal,  Period::Schuljahr,
                                             Period::Halbjahr,  std::nullopt,     Period::Alle};
    for (const std::optional<Period>& preset : presets) {
        if (!preset) {
            pmnuDatum->addSeparator();
            continue;
        }
        const Period period = *preset;
        // The action text is the preset caption, which applyAnswer matches against a scripted
        // "pmnuDatum" value. The lambda captures period by value, so each action keeps its own
        // preset.
        connect(pmnuDatum->addAction(PrintDateRangeBox::caption(period)), &QAction::triggered, this,
                [this, period] { pmnuAlleClick(period); });
    }

    cbKategorie = choiceBox(QStringLiteral("cbKategorie"), panel);
    cbOrt = choiceBox(QStringLiteral("cbOrt"), panel);
    cbMark = checkBox(QStringLiteral("cbMark"), QStringLiteral(" Nur Ereignisse mit Markierung [M]"), panel);
    cbInternet = checkBox(QStringLiteral("cbInternet"), QStringLiteral(" Nur Ereignisse mit Markierung [HP]"), panel);

    auto* dates = new QHBoxLayout;
    dates->addWidget(Anfangsdatum);
    dates->addWidget(new QLabel(QStringLiteral("bis"), panel));
    dates->addWidget(Enddatum);
    dates->addWidget(btDatumAuswahl);
    dates->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(boldLabel(QStringLiteral("Datum"), panel), 0, 0);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(boldLabel(QStringLiteral("Kategorie"), panel), 1, 0);
    grid->addWidget(cbKategorie, 1, 1);
    grid->addWidget(boldLabel(QStringLiteral("Ort"), panel), 2, 0);
    grid->addWidget(cbOrt, 2, 1);
    grid->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 16);
    column->addLayout(titleRow);
    column->addSpacing(12);
    column->addLayout(grid);
    column->addSpacing(8);
    column->addWidget(cbMark);
    column->addWidget(cbInternet);
    return panel;
}

void TfrmExport::btDatumAuswahlClick()
{
    // Opens the menu at the button's top-left corner, mapped to screen coordinates.
    pmnuDatum->popup(btDatumAuswahl->mapToGlobal(QPoint(0, 0)));
}

void TfrmExport::pmnuAlleClick(Period period)
{
    try {
        // The range is computed relative to today. A bound of 0 leaves its picker unchanged, so
        // one picker can move while the other keeps its date.
        const PrintRanges::Range range = PrintRanges::preset(period, Clock::today());
        if (range.from != 0)
            Anfangsdatum->setDate(DateTimeValue::toDate(range.from));
        if (range.to != 0)
            Enddatum->setDate(DateTimeValue::toDate(range.to));
    } catch (const EngineError&) {
        // An EngineError thrown while computing or converting the range is shown as "Datenfehler"
        // and does not escape the menu action.
        Ask::information(this, QString(), QStringLiteral("Datenfehler"));
    }
}

void TfrmExport::applyAnswer(const QVariantMap& answer)
{
    // The preset is applied first, so Anfangsdatum or Enddatum in the same map override the dates
    // it set. An empty or unknown caption triggers nothing.
    const QString preset = answer.value(QStringLiteral("pmnuDatum")).toString();
    for (QAction* action : pmnuDatum->actions()) {
        if (!preset.isEmpty() && action->text() == preset)
            action->trigger();
    }
    // Keys are the object names set in createPanel. A missing key leaves that control as execute
    // set it.
    for (QDateEdit* picker : {Anfangsdatum, Enddatum}) {
        if (answer.contains(picker->objectName()))
            picker->setDate(answer.value(picker->objectName()).toDate());
    }
    for (QComboBox* combo : {cbKategorie, cbOrt}) {
        if (answer.contains(combo->objectName()))
            combo->setCurrentText(answer.value(combo->objectName()).toString());
    }
    for (QCheckBox* box : {cbMark, cbInternet}) {
        if (answer.contains(box->objectName()))
            box->setChecked(answer.value(box->objectName()).toBool());
    }
}

bool TfrmExport::execute()
{
    // Without QXZeitbuchObj both lists open on "<alle>".
    fillChoices(cbOrt, QStringLiteral("Ort"), QXZeitbuchObj ? QXZeitbuchObj->FLOrt : QString());
    fillChoices(cbKategorie, QStringLiteral("Kategorie"), QXZeitbuchObj ? QXZeitbuchObj->FLKategorie : QString());
    const QDate today = Clock::today();
    // The default range runs from 1 January of the current year to today.
    Anfangsdatum->setDate(QDate(today.year(), 1, 1));
    Enddatum->setDate(today);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmExport");
    prompt.title = windowTitle();
    prompt.text = QStringLiteral("Daten exportieren");
    // The detail gives the shown category and place texts joined by '|'.
    prompt.detail = cbKategorie->currentText() + QLatin1Char('|') + cbOrt->currentText();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    prompt.cancelAnswer = false;
    // On cancel the method returns before the copy below, so the result fields keep their earlier
    // values.
    if (!PanelDialog::confirm(this, prompt, btnOK, [this](const QVariantMap& answer) { applyAnswer(answer); }))
        return false;
    // DateTimeValue::fromDate turns the picker dates into the TDateTime result values.
    DatumA = DateTimeValue::fromDate(Anfangsdatum->date());
    DatumE = DateTimeValue::fromDate(Enddatum->date());
    Kategorie = chosen(cbKategorie);
    Ort = chosen(cbOrt);
    // Mark comes from cbMark and HP from cbInternet.
    Mark = cbMark->isChecked();
    HP = cbInternet->isChecked();
    return true;
}
