#include "reports/TfrmDateSelect.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/DialogLook.h"
#include "platform/system/Clock.h"
#include "platform/widgets/UserDoor.h"
#include "reports/PrintDateRangeBox.h"

TfrmDateSelect::TfrmDateSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDateSelect"));
    setWindowTitle(QStringLiteral("Datum auswählen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const QDate today = Clock::today();
    ADatum = DateTimeValue::fromDate(QDate(today.year(), 1, 1));
    EDatum = DateTimeValue::fromDate(today);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnTop"));
    panel->setFrameShape(QFrame::Box);
    DialogLook::setFill(panel, Qt::white);
    lbTitle = new QLabel(panel);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 19, true));
    DialogLook::setTextColour(lbTitle, QColor(0, 0, 128));
    range = new PrintDateRangeBox({Period::Heute, Period::Woche, Period::Monat, Period::Jahr, std::nullopt,
                                   Period::Alle},
                                  panel);
    Anfangsdatum = range->Anfangsdatum;
    Enddatum = range->Enddatum;
    btDatumAuswahl = range->btDatumAuswahl;
    pmnuDatum = range->pmnuDatum;
    btDatumAuswahl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btDatumAuswahl, &QWidget::customContextMenuRequested, range, &PrintDateRangeBox::popupPresets);
    cbSortNewFirst = new QCheckBox(QStringLiteral(" Reihenfolge: Neueste Ereignisse zuerst"), panel);
    cbSortNewFirst->setObjectName(QStringLiteral("cbSortNewFirst"));

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 12, 16, 16);
    inner->addWidget(lbTitle);
    inner->addSpacing(8);
    inner->addWidget(range);
    inner->addSpacing(8);
    inner->addWidget(cbSortNewFirst);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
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

bool TfrmDateSelect::applyScripted(const QVariant& answer)
{
    if (answer.typeId() == QMetaType::Bool)
        return answer.toBool();
    if (answer.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = answer.toMap();
    range->applyAnswer(map);
    if (map.contains(QStringLiteral("cbSortNewFirst")))
        cbSortNewFirst->setChecked(map.value(QStringLiteral("cbSortNewFirst")).toBool());
    return true;
}

bool TfrmDateSelect::execute()
{
    lbTitle->setText(Title);
    range->setRange(ADatum, EDatum);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDateSelect");
    prompt.title = windowTitle();
    prompt.text = Title;
    prompt.detail = range->text();
    prompt.buttons = {QStringLiteral("OK"), btnCancel->text()};
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    const bool ok = UserDoor::scripted() ? applyScripted(answer) : exec() == QDialog::Accepted;
    if (ok) {
        ADatum = range->from();
        EDatum = range->to();
        SortNewFirst = cbSortNewFirst->isChecked();
    }
    return ok;
}
