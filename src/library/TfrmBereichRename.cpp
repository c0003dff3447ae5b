/*
 * Builds and runs the dialog that asks for an area's old and new name. The constructor lays out an
 * editable list of the collection's areas and a line edit. It wires both to UpdateButtons, so the
 * run button follows every edit. execute refills both fields for one run and shows the dialog
 * through PanelDialog::confirm. On confirmation it copies the trimmed texts into BezeichnungAlt
 * and BezeichnungNeu.
 */
#include "library/TfrmBereichRename.h"

#include "frame/PanelDialog.h"
#include "library/TQXTextbausteine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The width of the area column: a longer name could not be stored.
constexpr int MaxBereich = 100;

} // namespace

TfrmBereichRename::TfrmBereichRename(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent), collection_(collection)
{
    setObjectName(QStringLiteral("frmBereichRename"));
    setWindowTitle(QStringLiteral(" Textbausteinsammlung"));

    QFrame* panel = PanelDialog::whitePanel(this);
    lbTitel = PanelDialog::heading(QStringLiteral("lbTitel"), QString(), panel);
    eBezeichnungAlt = new QComboBox(panel);
    eBezeichnungAlt->setObjectName(QStringLiteral("eBezeichnungAlt"));
    // Typed text stays only in the edit field and is never added as a list entry, so the list
    // keeps showing only the collection's areas.
    eBezeichnungAlt->setEditable(true);
    eBezeichnungAlt->setInsertPolicy(QComboBox::NoInsert);
    eBezeichnungAlt->setMinimumWidth(260);
    eBezeichnungNeu = new QLineEdit(panel);
    eBezeichnungNeu->setObjectName(QStringLiteral("eBezeichnungNeu"));
    eBezeichnungNeu->setMaxLength(MaxBereich);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Alte Bezeichnung"), eBezeichnungAlt);
    fields->addRow(QStringLiteral("Neue Bezeichnung"), eBezeichnungNeu);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(16, 12, 16, 16);
    inside->addWidget(lbTitel);
    inside->addSpacing(8);
    inside->addLayout(fields);

    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, panel, QStringLiteral("Ausführen"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    // Disabled until UpdateButtons has seen a valid pair of names.
    btnOK->setEnabled(false);

    connect(eBezeichnungAlt, &QComboBox::currentTextChanged, this, &TfrmBereichRename::UpdateButtons);
    connect(eBezeichnungNeu, &QLineEdit::textChanged, this, &TfrmBereichRename::UpdateButtons);
    // activated fires only on a pick from the list, not on typing, so typing an old name leaves
    // the new one alone.
    connect(eBezeichnungAlt, &QComboBox::activated, this, &TfrmBereichRename::eBezeichnungAltClick);
}

bool TfrmBereichRename::execute(const QString& AOldName)
{
    lbTitel->setText(collection_.Gruppenbezeichnung + QStringLiteral(" umbenennen"));
    BezeichnungAlt = AOldName;
    eBezeichnungAlt->clear();
    eBezeichnungAlt->addItems(collection_.Bereiche);
    // The combo is editable, so a name not in the list still shows as its text.
    eBezeichnungAlt->setCurrentText(AOldName);
    eBezeichnungNeu->clear();
    // Called directly, because a text equal to the previous run's emits no change signal.
    UpdateButtons();
    eBezeichnungNeu->setFocus();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmBereichRename");
    prompt.title = windowTitle();
    prompt.text = lbTitel->text();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    prompt.cancelAnswer = false;
    const auto typeIn = [this](const QVariantMap& texts) {
        if (texts.contains(eBezeichnungAlt->objectName()))
            eBezeichnungAlt->setCurrentText(texts.value(eBezeichnungAlt->objectName()).toString());
        if (texts.contains(eBezeichnungNeu->objectName()))
            eBezeichnungNeu->setText(texts.value(eBezeichnungNeu->objectName()).toString());
    };
    if (!PanelDialog::confirm(this, prompt, btnOK, typeIn))
        return false;
    BezeichnungAlt = eBezeichnungAlt->currentText().trimmed();
    BezeichnungNeu = eBezeichnungNeu->text().trimmed();
    return true;
}

void TfrmBereichRename::UpdateButtons()
{
    // Compared as they will be stored, so that blanks alone neither name an area nor a change.
    const QString oldName = eBezeichnungAlt->currentText().trimmed();
    const QString newName = eBezeichnungNeu->text().trimmed();
    // For example, old " Recht " and new "Recht" trim to the same name and keep the button
    // disabled; "<alle>" is not a real area.
    btnOK->setEnabled(oldName != QStringLiteral("<alle>") && !newName.isEmpty() && oldName != newName);
}

void TfrmBereichRename::eBezeichnungAltClick()
{
    eBezeichnungNeu->clear();
    eBezeichnungNeu->setFocus();
}
