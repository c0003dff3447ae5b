/*
 * The base dialog of the print selections: a heading, the shared date range box and a newest-first
 * checkbox on a white panel with OK and cancel. The caller sets Title, ADatum and EDatum;
 * showSelection then writes them into the widgets and asks through PanelDialog::confirm with a
 * form prompt. On OK it reads the range and the order back into the same fields.
 */
#include "reports/PrintSelectDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/PanelDialog.h"
#include "platform/system/Clock.h"
#include "platform/widgets/UserDoor.h"
#include "reports/PrintDateRangeBox.h"

PrintSelectDialog::PrintSelectDialog(const QString& name, const QString& caption,
                                     const QList<std::optional<Period>>& presets, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const QDate today = Clock::today();
    // The same default as the range box, from the first of January to today, in case the caller
    // sets no range.
    ADatum = DateTimeValue::fromDate(QDate(today.year(), 1, 1));
    EDatum = DateTimeValue::fromDate(today);

    QFrame* panel = PanelDialog::whitePanel(this);
    lbTitle = PanelDialog::heading(QStringLiteral("lbTitle"), QString(), panel);
    range = new PrintDateRangeBox(presets, panel);
    // The box's widgets are also exposed under the dialog's own names, for code that addresses the
    // dialog's members directly.
    Anfangsdatum = range->Anfangsdatum;
    Enddatum = range->Enddatum;
    btDatumAuswahl = range->btDatumAuswahl;
    pmnuDatum = range->pmnuDatum;
    cbSortNewFirst = new QCheckBox(QStringLiteral(" Reihenfolge: Neueste Ereignisse zuerst"), panel);
    cbSortNewFirst->setObjectName(QStringLiteral("cbSortNewFirst"));

    titleRow = new QHBoxLayout;
    titleRow->addWidget(lbTitle, 1, Qt::AlignTop);
    panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 12, 16, 16);
    panelLayout->addLayout(titleRow);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(range);
    panelLayout->addSpacing(8);

    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, panel, QStringLiteral("&OK"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
}

void PrintSelectDialog::applyAnswer(const QVariantMap& answer)
{
    range->applyAnswer(answer);
    if (answer.contains(QStringLiteral("cbSortNewFirst")))
        cbSortNewFirst->setChecked(answer.value(QStringLiteral("cbSortNewFirst")).toBool());
}

bool PrintSelectDialog::showSelection(const QString& form)
{
    lbTitle->setText(Title);
    // setRange skips bounds of 0, so a range the caller left empty keeps the pickers' current
    // days.
    range->setRange(ADatum, EDatum);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:") + form;
    prompt.title = windowTitle();
    prompt.text = Title;
    // The detail carries the range as the pickers show it, in the form "dd.MM.yyyy - dd.MM.yyyy".
    prompt.detail = range->text();
    prompt.buttons = {QStringLiteral("OK"), btnCancel->text()};
    // Dismissing the prompt counts as cancel.
    prompt.cancelAnswer = false;
    const bool ok = PanelDialog::confirm(this, prompt, btnOK, [this](const QVariantMap& answer) { applyAnswer(answer); });
    // The fields change only on OK; on cancel they keep the values the caller set.
    if (ok) {
        ADatum = range->from();
        EDatum = range->to();
        SortNewFirst = cbSortNewFirst->isChecked();
    }
    return ok;
}
