#include "reports/TfrmDSSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/TdmData.h"
#include "frame/DialogLook.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "reports/PrintDateRangeBox.h"
#include "reports/PrintRanges.h"

namespace {

const QString AllItem = QStringLiteral("<alle>");

QComboBox* choiceBox(QWidget* parent, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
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
    return text == AllItem ? QString() : text;
}

} // namespace

TfrmDSSelect::TfrmDSSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDSSelect"));
    setWindowTitle(QStringLiteral("Drucken"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const QDate today = Clock::today();
    ADatum = DateTimeValue::fromDate(QDate(today.year(), 1, 1));
    EDatum = DateTimeValue::fromDate(today);

    QWidget* panel = buildPanel();

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setToolTip(QStringLiteral("Druck starten"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setToolTip(QStringLiteral("Druck abbrechen"));
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TfrmDSSelect::buildPanel()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnTop"));
    panel->setFrameShape(QFrame::Box);
    DialogLook::setFill(panel, Qt::white);

    lbTitle = new QLabel(panel);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 19, true));
    DialogLook::setTextColour(lbTitle, QColor(0, 0, 128));
    Image1 = new QToolButton(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setIcon(StockIcons::icon(StockIcons::Print));
    Image1->setIconSize(QSize(48, 48));
    Image1->setAutoRaise(true);
    Image1->setFocusPolicy(Qt::NoFocus);
    connect(Image1, &QToolButton::clicked, this, &TfrmDSSelect::Image1Click);

    range = new PrintDateRangeBox({Period::Heute, Period::Woche, Period::Monat, Period::Jahr, std::nullopt,
                                   Period::Quartal, Period::Schuljahr, Period::Halbjahr, std::nullopt,
                                   Period::Alle},
                                  panel);
    Anfangsdatum = range->Anfangsdatum;
    Enddatum = range->Enddatum;
    btDatumAuswahl = range->btDatumAuswahl;
    pmnuDatum = range->pmnuDatum;

    cbKategorie = choiceBox(panel, QStringLiteral("cbKategorie"));
    cbOrt = choiceBox(panel, QStringLiteral("cbOrt"));
    cbMark = checkBox(panel, QStringLiteral("cbMark"), QStringLiteral(" Nur Ereignisse mit Markierung [M]"));
    cbInternet =
        checkBox(panel, QStringLiteral("cbInternet"), QStringLiteral(" Nur Ereignisse mit Markierung [HP]"));
    cbSortNewFirst = checkBox(panel, QStringLiteral("cbSortNewFirst"),
                              QStringLiteral(" Reihenfolge: Neueste Ereignisse zuerst"));
    cbText = checkBox(panel, QStringLiteral("cbText"), QStringLiteral(" Kurzbeschreibungen drucken"));
    cbText->setChecked(true);
    cbBemerkung = checkBox(panel, QStringLiteral("cbBemerkung"), QStringLiteral(" Beschreibung drucken"));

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

    auto* top = new QHBoxLayout;
    top->addWidget(lbTitle, 1, Qt::AlignTop);
    top->addWidget(Image1, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addLayout(top);
    layout->addWidget(range);
    layout->addSpacing(8);
    layout->addLayout(choices);
    layout->addSpacing(8);
    for (QCheckBox* box : {cbMark, cbInternet, cbSortNewFirst, cbText, cbBemerkung})
        layout->addWidget(box);
    return panel;
}

void TfrmDSSelect::Image1Click()
{
    try {
        const PrintRanges::Range wide = PrintRanges::wide(Clock::today());
        range->setRange(wide.from, wide.to);
    } catch (const EngineError&) {
        Ask::information(this, QString(), QStringLiteral("Datenfehler"));
    }
}

void TfrmDSSelect::fillChoices(QComboBox* combo, const QString& field)
{
    QStringList values;
    if (dmData) {
        try {
            dmData->SetAuswahlliste(QStringLiteral("Zeitbuch"), field, values);
        } catch (const EngineError&) {
            // Without a readable table the box offers no values; typing still works.
            values.clear();
        }
    }
    combo->clear();
    combo->addItem(AllItem);
    combo->addItems(values);
    combo->setCurrentIndex(0);
}

PrintFilter TfrmDSSelect::filter() const
{
    return {ADatum, EDatum, Kategorie, Ort, Mark, Internet, SortNewFirst};
}

void TfrmDSSelect::takeChoice()
{
    ADatum = range->from();
    EDatum = range->to();
    Ort = choice(cbOrt);
    Kategorie = choice(cbKategorie);
    Mark = cbMark->isChecked();
    Internet = cbInternet->isChecked();
    SortNewFirst = cbSortNewFirst->isChecked();
}

bool TfrmDSSelect::applyScripted(const QVariant& answer)
{
    if (answer.typeId() == QMetaType::Bool)
        return answer.toBool();
    if (answer.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = answer.toMap();
    if (map.value(QStringLiteral("Image1")).toBool())
        Image1Click();
    range->applyAnswer(map);
    const auto text = [&](const char* key, QComboBox* combo) {
        if (map.contains(QLatin1String(key)))
            combo->setCurrentText(map.value(QLatin1String(key)).toString());
    };
    text("cbKategorie", cbKategorie);
    text("cbOrt", cbOrt);
    for (QCheckBox* box : {cbMark, cbInternet, cbSortNewFirst, cbText, cbBemerkung}) {
        if (map.contains(box->objectName()))
            box->setChecked(map.value(box->objectName()).toBool());
    }
    return true;
}

bool TfrmDSSelect::execute()
{
    lbTitle->setText(Title);
    range->setRange(ADatum, EDatum);
    fillChoices(cbOrt, QStringLiteral("Ort"));
    fillChoices(cbKategorie, QStringLiteral("Kategorie"));

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDSSelect");
    prompt.title = windowTitle();
    prompt.text = Title;
    prompt.detail = range->text();
    prompt.buttons = {QStringLiteral("OK"), btnCancel->text()};
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    const bool ok = UserDoor::scripted() ? applyScripted(answer) : exec() == QDialog::Accepted;
    if (ok)
        takeChoice();
    return ok;
}
