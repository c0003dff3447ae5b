/*
 * Dialog for the event list's filter: category, date range, weekday, place, event text and marks.
 * execute fills the controls from QXZeitbuchObj's list state, asks UserDoor, and then either
 * applies a scripted answer map or runs the dialog modally. On OK, BuildFilter turns values() into
 * Filter and stores the result back into the list state. The date fields report refused input into
 * refusedDate_. btnOKClick commits both fields and refuses once when one of them refused its text,
 * putting the focus on that field.
 */
#include "ui/TfrmDBFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/EventChoices.h"
#include "database/TQXZeitbuch.h"
#include "frame/PanelDialog.h"
#include "frame/Qxdate.h"
#include "platform/system/TDateTime.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"

namespace {

// Shorthand entry first, then a year-month-day text or a bare year.
QDate parseDate(const QString& text)
{
    // A result of zero or less means the shorthand was not understood, so the trimmed text is
    // tried as a date next. If that fails too, the field gets a null date and shows as empty.
    TDateTime value = Qxdate::ParseDateInput(text);
    if (value <= 0)
        value = Qxdate::StrToDateDef0(text.trimmed());
    return value > 0 ? DateTimeValue::toDate(value) : QDate();
}

QDate dayOf(TDateTime value)
{
    // A zero or negative stored value stands for no date.
    return value > 0 ? DateTimeValue::toDate(value) : QDate();
}

NullableDateEdit* dateEdit(QWidget* parent, const QString& name)
{
    auto* edit = new NullableDateEdit(parent);
    edit->setObjectName(name);
    edit->setParser(parseDate);
    return edit;
}

QComboBox* comboBox(QWidget* parent, const QString& name, bool editable, int rows)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(editable);
    combo->setMaxVisibleItems(rows);
    // Typed text stays as currentText without being added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(24);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

void setDate(NullableDateEdit* edit, const QVariant& value)
{
    // A QDate is set directly; any other value is typed into the line edit and committed, as user
    // input would be.
    if (value.typeId() == QMetaType::QDate) {
        edit->setValue(value.toDate());
        return;
    }
    edit->lineEdit()->setText(value.toString());
    edit->commit();
}

} // namespace

TfrmDBFilter::TfrmDBFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBFilter"));
    setWindowTitle(QStringLiteral("JWD Zeitbuch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The panel is built first, because the connections below use the date edits it creates.
    QWidget* panel = buildPanel();

    btFilterDelete = new QPushButton(QStringLiteral("Filter löschen"), this);
    btFilterDelete->setObjectName(QStringLiteral("btFilterDelete"));
    // Without auto-default, Enter still goes to OK.
    btFilterDelete->setFocusPolicy(Qt::ClickFocus);
    btFilterDelete->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    connect(btFilterDelete, &QPushButton::clicked, this, &TfrmDBFilter::btFilterDeleteClick);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            accept();
    });
    for (NullableDateEdit* edit : {edStartDatum, edEndDatum})
        connect(edit, &NullableEdit::inputRejected, this, [this, edit] { refusedDate_ = edit; });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btFilterDelete);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // A fixed size lets the dialog follow its layout and never be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TfrmDBFilter::buildPanel()
{
    QFrame* panel = PanelDialog::whitePanel(this);
    lbHeading = PanelDialog::heading(QStringLiteral("lbHeading"), QStringLiteral("Daten-Filter"), panel);
    lbInfo =
        new QLabel(QStringLiteral("Nur Ereignisse auflisten, die folgende Bedingungen erfüllen:"), panel);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    auto* picture = new QLabel(panel);
    picture->setPixmap(StockIcons::icon(StockIcons::Filter).pixmap(48, 48));

    cbKategorie = comboBox(panel, QStringLiteral("cbKategorie"), true, 20);
    edStartDatum = dateEdit(panel, QStringLiteral("edStartDatum"));
    edEndDatum = dateEdit(panel, QStringLiteral("edEndDatum"));
    cbWochentag = comboBox(panel, QStringLiteral("cbWochentag"), false, 12);
    // The weekday combo is not editable, so only the listed choices can be picked.
    cbWochentag->addItems(DBFilterRule::weekdayChoices());
    cbOrt = comboBox(panel, QStringLiteral("cbOrt"), true, 20);
    edEreignis = new QLineEdit(panel);
    edEreignis->setObjectName(QStringLiteral("edEreignis"));
    cbInternet = checkBox(panel, QStringLiteral("cbInternet"), QStringLiteral(" Markierung Homepage [HP]"));
    cbMark = checkBox(panel, QStringLiteral("cbMark"), QStringLiteral(" Markierung [M]"));
    cbSchulnet = checkBox(panel, QStringLiteral("cbSchulnet"), QStringLiteral(" Markierung Schulnet"));
    // The Schulnet box stays hidden but is still reset and read into the values.
    cbSchulnet->setVisible(false);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(8);
    dates->addWidget(edStartDatum);
    dates->addWidget(new QLabel(QStringLiteral("bis"), panel));
    dates->addWidget(edEndDatum);
    dates->addStretch(1);

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(10);
    const auto addRow = [&](const QString& caption, const QString& sign, QWidget* control,
                            QLayout* controls) {
        // Each call appends a row: caption, relation sign, and the control or its layout in column
        // 2.
        const int row = rows->rowCount();
        auto* label = new QLabel(caption, panel);
        // The buddy lets the caption move focus to its control; for the date row that is the start
        // field.
        label->setBuddy(control);
        rows->addWidget(label, row, 0);
        rows->addWidget(new QLabel(sign, panel), row, 1);
        if (controls)
            rows->addLayout(controls, row, 2);
        else
            rows->addWidget(control, row, 2);
    };
    addRow(QStringLiteral("Kategorie"), QStringLiteral("="), cbKategorie, nullptr);
    addRow(QStringLiteral("Datum"), QStringLiteral("="), edStartDatum, dates);
    addRow(QStringLiteral("Wochentag"), QStringLiteral("="), cbWochentag, nullptr);
    addRow(QStringLiteral("Ort"), QStringLiteral("="), cbOrt, nullptr);
    addRow(QStringLiteral("Ereignis"), QStringLiteral("~"), edEreignis, nullptr);
    rows->setColumnStretch(2, 1);

    auto* heading = new QVBoxLayout;
    heading->addWidget(lbHeading);
    heading->addWidget(lbInfo);
    auto* top = new QHBoxLayout;
    top->addLayout(heading, 1);
    top->addWidget(picture, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(rows);
    layout->addSpacing(8);
    layout->addWidget(cbInternet);
    layout->addWidget(cbMark);
    layout->addWidget(cbSchulnet);
    return panel;
}

void TfrmDBFilter::fillChoices(QComboBox* combo, const QString& field)
{
    combo->clear();
    // The all item always takes index 0, which btFilterDeleteClick relies on.
    combo->addItem(DBFilterRule::allItem());
    combo->addItems(EventChoices(field));
}

void TfrmDBFilter::fillControls()
{
    fillChoices(cbOrt, QStringLiteral("Ort"));
    fillChoices(cbKategorie, QStringLiteral("Kategorie"));
    // Without the list-state object, category, place and dates start empty.
    const TQXZeitbuch* state = QXZeitbuchObj;
    cbKategorie->setCurrentText(state ? state->FLKategorie : QString());
    cbOrt->setCurrentText(state ? state->FLOrt : QString());
    edStartDatum->setValue(state ? dayOf(state->FLStartDatum) : QDate());
    edEndDatum->setValue(state ? dayOf(state->FLEndDatum) : QDate());
    // Index -1 means no weekday; values() turns it into an empty text.
    cbWochentag->setCurrentIndex(-1);
    edEreignis->clear();
    cbInternet->setChecked(false);
    cbMark->setChecked(false);
    cbSchulnet->setChecked(false);
    // Clears a refusal left from an earlier showing.
    refusedDate_ = nullptr;
}

DBFilterValues TfrmDBFilter::values() const
{
    DBFilterValues v;
    v.kategorie = cbKategorie->currentText();
    v.ort = cbOrt->currentText();
    v.startDatum = edStartDatum->value();
    v.endDatum = edEndDatum->value();
    // With no weekday chosen, the value is an empty text rather than the combo's text.
    v.wochentag = cbWochentag->currentIndex() < 0 ? QString() : cbWochentag->currentText();
    v.ereignis = edEreignis->text();
    v.mark = cbMark->isChecked();
    v.internet = cbInternet->isChecked();
    v.schulnet = cbSchulnet->isChecked();
    return v;
}

void TfrmDBFilter::btFilterDeleteClick()
{
    // Index 0 is the all item for category and place. Accepting here means execute builds the
    // filter from the cleared values.
    cbKategorie->setCurrentIndex(0);
    cbOrt->setCurrentIndex(0);
    cbWochentag->setCurrentIndex(0);
    edEreignis->clear();
    edStartDatum->clear();
    edEndDatum->clear();
    cbInternet->setChecked(false);
    cbMark->setChecked(false);
    cbSchulnet->setChecked(false);
    accept();
}

bool TfrmDBFilter::applyScripted(const QVariantMap& answer)
{
    // A true btFilterDelete entry wins, and every other key is ignored.
    if (answer.value(QStringLiteral("btFilterDelete")).toBool()) {
        btFilterDeleteClick();
        return true;
    }
    // Only keys present in the answer are applied, so absent ones keep what fillControls set.
    // cbSchulnet has no key.
    const auto take = [&](const char* key, const auto& apply) {
        const QString name = QLatin1String(key);
        if (answer.contains(name))
            apply(answer.value(name));
    };
    take("cbKategorie", [this](const QVariant& v) { cbKategorie->setCurrentText(v.toString()); });
    take("cbOrt", [this](const QVariant& v) { cbOrt->setCurrentText(v.toString()); });
    take("cbWochentag",
         [this](const QVariant& v) { cbWochentag->setCurrentIndex(cbWochentag->findText(v.toString())); });
    take("edEreignis", [this](const QVariant& v) { edEreignis->setText(v.toString()); });
    take("edStartDatum", [this](const QVariant& v) { setDate(edStartDatum, v); });
    take("edEndDatum", [this](const QVariant& v) { setDate(edEndDatum, v); });
    take("cbMark", [this](const QVariant& v) { cbMark->setChecked(v.toBool()); });
    take("cbInternet", [this](const QVariant& v) { cbInternet->setChecked(v.toBool()); });
    // Ends as an OK click would, so a refused scripted date makes the answer count as not
    // accepted.
    return btnOKClick();
}

bool TfrmDBFilter::btnOKClick()
{
    // Committing parses text typed but not yet taken, so a refusal is known before the answer.
    edStartDatum->commit();
    edEndDatum->commit();
    if (!refusedDate_)
        return true;
    // The field shows its note and its last valid date; the next OK takes that date.
    refusedDate_->setFocus();
    refusedDate_ = nullptr;
    return false;
}

bool TfrmDBFilter::execute()
{
    fillControls();
    // fillControls has already run, so the prompt describes the dialog in its current state.
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDBFilter");
    prompt.title = windowTitle();
    prompt.text = lbHeading->text();
    prompt.detail = lbInfo->text();
    prompt.buttons = {QStringLiteral("OK"), btnCancel->text(), btFilterDelete->text()};
    const QVariant answer = UserDoor::ask(prompt);
    // In scripted mode, only a map counts as an answer; anything else counts as cancelled.
    const bool ok = UserDoor::scripted()
                        ? answer.typeId() == QMetaType::QVariantMap && applyScripted(answer.toMap())
                        : exec() == QDialog::Accepted;
    // The filter is built and stored only when the dialog ended with OK.
    if (ok)
        BuildFilter();
    return ok;
}

void TfrmDBFilter::BuildFilter()
{
    const DBFilterResult result = DBFilterRule::BuildFilter(values());
    Filter = result.filter;
    // The result is stored into the list state only when that object exists; fillControls reads
    // the same object.
    if (QXZeitbuchObj)
        DBFilterRule::storeListState(result, *QXZeitbuchObj);
}
