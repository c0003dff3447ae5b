/*
 * Builds the dialog that chooses the date range and heading of the homepage calendar. The range
 * box supplies the date pickers and the preset menu. Every change to either runs UpdateCount,
 * which copies the range into FADatum and FEDatum, counts the matching events and enables "Weiter"
 * only when there is at least one. execute seeds the pickers from FADatum and FEDatum, counts
 * once, and asks through PanelDialog, so scripted runs follow the same rule.
 */
#include "publish/TfrmExportHomepage.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/TdmData.h"
#include "frame/DialogLook.h"
#include "frame/PanelDialog.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/Clock.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"
#include "reports/PrintDateRangeBox.h"

namespace {

const QString Note = QStringLiteral(
    "Hier können Sie einen Kalender im HTML-Format zum Einfügen in ihre Homepage erstellen. Enthalten sind alle "
    "Ereignisse enthält, bei denen die Markierung \"Homepage\" (HP] angekreuzt ist.");

} // namespace

TfrmExportHomepage::TfrmExportHomepage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportHomepage"));
    setWindowTitle(QStringLiteral("Datenexport"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    const QDate today = Clock::today();
    FADatum = DateTimeValue::fromDate(QDate(today.year(), 1, 1));
    FEDatum = DateTimeValue::fromDate(today);

    // PanelDialog places the panel and the button row with "Weiter" as the confirm caption; the
    // count label is then put in front of the buttons, at index 0.
    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, createPanel(), QStringLiteral("Weiter"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    lbAnzahl = new QLabel(this);
    lbAnzahl->setObjectName(QStringLiteral("lbAnzahl"));
    buttons.row->insertWidget(0, lbAnzahl);

    connect(Anfangsdatum, &QDateEdit::dateChanged, this, &TfrmExportHomepage::UpdateCount);
    connect(Enddatum, &QDateEdit::dateChanged, this, &TfrmExportHomepage::UpdateCount);
    // After the preset's own handler has set both pickers, also when neither changed.
    connect(pmnuDatum, &QMenu::triggered, this, &TfrmExportHomepage::UpdateCount);
}

QWidget* TfrmExportHomepage::createPanel()
{
    QFrame* panel = PanelDialog::whitePanel(this);
    lbTitle = PanelDialog::heading(QStringLiteral("lbTitle"), QString(), panel);
    lbTitle->setTextFormat(Qt::PlainText);
    auto* picture = new QLabel(panel);
    picture->setPixmap(StockIcons::icon(StockIcons::Globe).pixmap(48, 48));
    auto* note = new QLabel(Note, panel);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFixedWidth(380);
    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(lbTitle);
    titles->addWidget(note);
    titleRow->addLayout(titles, 1);
    titleRow->addWidget(picture, 0, Qt::AlignTop);

    range = new PrintDateRangeBox({Period::Heute, Period::Woche, Period::Monat, Period::Quartal, Period::Jahr,
                                   std::nullopt, Period::Schuljahr, Period::Halbjahr, std::nullopt, Period::Alle},
                                  panel);
    // The range box's controls are kept under the dialog's own names, so callers and scripted
    // answers reach them as members of this dialog.
    Anfangsdatum = range->Anfangsdatum;
    Enddatum = range->Enddatum;
    btDatumAuswahl = range->btDatumAuswahl;
    pmnuDatum = range->pmnuDatum;

    eTitel = new QLineEdit(panel);
    eTitel->setObjectName(QStringLiteral("eTitel"));
    auto* heading = new QLabel(QStringLiteral("Überschrift Kalender"), panel);
    heading->setBuddy(eTitel);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 12, 16, 16);
    column->addLayout(titleRow);
    column->addSpacing(12);
    column->addWidget(range);
    column->addSpacing(8);
    column->addWidget(heading);
    column->addWidget(eTitel);
    return panel;
}

void TfrmExportHomepage::UpdateCount()
{
    FADatum = range->from();
    FEDatum = range->to();
    // n stays 0 when there is no data module or the count throws, which keeps "Weiter" disabled in
    // both cases.
    qint32 n = 0;
    QString text;
    try {
        n = dmData ? dmData->CountEreignisse(FADatum, FEDatum, true, QString()) : 0;
        text = QString::number(n) + QStringLiteral(" Einträge");
    } catch (const EngineError&) {
        text = QStringLiteral("Fehler bei Auswahl der Ereignisse");
    }
    lbAnzahl->setText(text);
    btnOK->setEnabled(n > 0);
    // Example: 12 events give "12 Einträge" in black with "Weiter" enabled; none give "0 Einträge"
    // in red with it disabled, as does the error text.
    DialogLook::setTextColour(lbAnzahl, n > 0 ? QColor(Qt::black) : QColor(Qt::red));
}

bool TfrmExportHomepage::execute()
{
    lbTitle->setText(FTitle);
    // Setting the pickers may already fire dateChanged and count; the explicit call also covers an
    // unchanged range, so the button state is right before the prompt.
    range->setRange(FADatum, FEDatum);
    UpdateCount();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmExportHomepage");
    prompt.title = windowTitle();
    prompt.text = FTitle;
    prompt.detail = range->text() + QStringLiteral(" | ") + lbAnzahl->text();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    prompt.cancelAnswer = false;
    const bool ok = PanelDialog::confirm(this, prompt, btnOK, [this](const QVariantMap& answer) {
        range->applyAnswer(answer);
        if (answer.contains(eTitel->objectName()))
            eTitel->setText(answer.value(eTitel->objectName()).toString());
    });
    // UpdateCount has already copied each picker change into FADatum and FEDatum, so after a
    // cancel they hold the last range shown, not the one execute started with.
    if (!ok)
        return false;
    // Read again after the answer, so a range applied by a scripted answer in the callback is
    // taken.
    FADatum = range->from();
    FEDatum = range->to();
    return true;
}
