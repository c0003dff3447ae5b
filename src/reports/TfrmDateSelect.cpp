/*
 * Builds the date selection for grouped lists, which uses the shared dialog with fewer presets and
 * adds only the order box. Its execute passes straight through to showSelection.
 */
#include "reports/TfrmDateSelect.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/PrintDateRangeBox.h"

TfrmDateSelect::TfrmDateSelect(QWidget* parent)
    : PrintSelectDialog(QStringLiteral("frmDateSelect"), QStringLiteral("Datum auswählen"),
                        {Period::Heute, Period::Woche, Period::Monat, Period::Jahr, std::nullopt, Period::Alle},
                        parent)
{
    // The presets also open on a right click of their button.
    btDatumAuswahl->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btDatumAuswahl, &QWidget::customContextMenuRequested, range, &PrintDateRangeBox::popupPresets);
    panelLayout->addWidget(cbSortNewFirst);
}

bool TfrmDateSelect::execute()
{
    return showSelection(QStringLiteral("TfrmDateSelect"));
}
