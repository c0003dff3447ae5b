/*
 * Builds the selection dialog for filtered lists, extending the shared print selection with
 * category and place choices, two mark filters and the text options. execute fills both combo
 * boxes from the event table, runs showSelection and, only on OK, copies the controls into
 * Kategorie, Ort, Mark and Internet. filter() then bundles those fields with the inherited range
 * and order. In scripted mode, applyAnswer sets the controls before showSelection reads them.
 */
#include "reports/TfrmDSSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/EventChoices.h"
#include "database/TdmData.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StockIcons.h"
#include "reports/PrintDateRangeBox.h"
#include "reports/PrintRanges.h"

namespace {

const QString AllItem = QStringLiteral("<alle>");

QComboBox* choiceBox(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // The combo box is editable but never inserts typed text, so a value the user types is kept
    // only as the current text and the list does not grow.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(15);
    combo->setMinimumContentsLength(28);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QString choice(const QComboBox* combo)
{
    const QString text = combo->currentText();
    // Only the exact text "<alle>" maps to no condition. Any other typed text is passed on
    // unchanged.
    return text == AllItem ? QString() : text;
}

} // namespace

TfrmDSSelect::TfrmDSSelect(QWidget* parent)
    : PrintSelectDialog(QStringLiteral("frmDSSelect"), QStringLiteral("Drucken"),
                        {Period::Heute, Period::Woche, Period::Monat, Period::Jahr, std::nullopt, Period::Quartal,
                         Period::Schuljahr, Period::Halbjahr, std::nullopt, Period::Alle},
                        parent)
{
    QWidget* panel = lbTitle->parentWidget();
    btnOK->setToolTip(QStringLiteral("Druck starten"));
    btnCancel->setToolTip(QStringLiteral("Druck abbrechen"));

    Image1 = new QToolButton(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(StockIcons::icon(StockIcons::Print));
    Image1->setIconSize(QSize(48, 48));
    Image1->setAutoRaise(true);
    Image1->setFocusPolicy(Qt::NoFocus);
    connect(Image1, &QToolButton::clicked, this, &TfrmDSSelect::Image1Click);
    // The picture goes into the title row, after lbTitle.
    titleRow->addWidget(Image1, 0, Qt::AlignTop);

    cbKategorie = choiceBox(panel, QStringLiteral("cbKategorie"));
    cbOrt = choiceBox(panel, QStringLiteral("cbOrt"));
    auto* choices = new QGridLayout;
    const auto addChoice = [&](const QString& caption, QComboBox* combo) {
        const int row = choices->rowCount();
        auto* label = new QLabel(caption, panel);
        label->setBuddy(combo);
        choices->addWidget(label, row, 0);
        choices->addWidget(combo, row, 1);
    };
    addChoice(QStringLiteral("Kategorie"), cbKategorie);
    addChoice(QStringLiteral("Ort"), cbOrt);
    choices->setColumnStretch(1, 1);
    panelLayout->addLayout(choices);
    panelLayout->addSpacing(8);

    cbMark = checkBox(panel, QStringLiteral("cbMark"), QStringLiteral(" Nur Ereignisse mit Markierung [M]"));
    cbInternet =
        checkBox(panel, QStringLiteral("cbInternet"), QStringLiteral(" Nur Ereignisse mit Markierung [HP]"));
    cbText = checkBox(panel, QStringLiteral("cbText"), QStringLiteral(" Kurzbeschreibungen drucken"));
    cbText->setChecked(true);
    cbBemerkung = checkBox(panel, QStringLiteral("cbBemerkung"), QStringLiteral(" Beschreibung drucken"));
    // The inherited sort box sits between the mark filters and the text options.
    for (QCheckBox* box : {cbMark, cbInternet, cbSortNewFirst, cbText, cbBemerkung})
        panelLayout->addWidget(box);
}

void TfrmDSSelect::Image1Click()
{
    try {
        // Sets the range that PrintRanges::wide gives for today. An EngineError from the data
        // layer is reported as "Datenfehler", and the range stays as it was.
        const PrintRanges::Range wide = PrintRanges::wide(Clock::today());
        range->setRange(wide.from, wide.to);
    } catch (const EngineError&) {
        Ask::information(this, QString(), QStringLiteral("Datenfehler"));
    }
}

void TfrmDSSelect::fillChoices(QComboBox* combo, const QString& field)
{
    combo->clear();
    combo->addItem(AllItem);
    // "<alle>" always comes first, so index 0 means no condition.
    combo->addItems(EventChoices(field));
    combo->setCurrentIndex(0);
}

PrintFilter TfrmDSSelect::filter() const
{
    // This reads the fields, not the controls, so it reflects the last execute that ended with OK.
    return {ADatum, EDatum, Kategorie, Ort, Mark, Internet, SortNewFirst};
}

void TfrmDSSelect::applyAnswer(const QVariantMap& answer)
{
    // The picture runs before the base keys. A pmnuDatum preset or explicit dates in the same
    // answer therefore replace the widest range.
    if (answer.value(QStringLiteral("Image1")).toBool())
        Image1Click();
    PrintSelectDialog::applyAnswer(answer);
    for (QComboBox* combo : {cbKategorie, cbOrt}) {
        if (answer.contains(combo->objectName()))
            combo->setCurrentText(answer.value(combo->objectName()).toString());
    }
    for (QCheckBox* box : {cbMark, cbInternet, cbText, cbBemerkung}) {
        if (answer.contains(box->objectName()))
            box->setChecked(answer.value(box->objectName()).toBool());
    }
}

bool TfrmDSSelect::execute()
{
    // The lists are rebuilt on every run, which also resets both choices to "<alle>".
    fillChoices(cbOrt, QStringLiteral("Ort"));
    fillChoices(cbKategorie, QStringLiteral("Kategorie"));
    if (!showSelection(QStringLiteral("TfrmDSSelect")))
        return false;
    Ort = choice(cbOrt);
    Kategorie = choice(cbKategorie);
    Mark = cbMark->isChecked();
    Internet = cbInternet->isChecked();
    return true;
}
