/*
 * Builds the date range box shared by the print selection dialogs: two date pickers, a "..."
 * button and a preset menu built from the given list. A menu item hands its Period to applyPreset,
 * which asks PrintRanges for the range and writes it through setRange. setRange skips a bound of
 * 0, so a preset whose table range is empty leaves that picker unchanged. from, to and text read
 * the pickers back, and applyAnswer drives the same steps for a scripted answer.
 */
#include "reports/PrintDateRangeBox.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "platform/dataset/EngineError.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "reports/PrintRanges.h"

namespace {

void setDay(QDateEdit* picker, TDateTime value)
{
    // 0 is the "no date" value of PrintRanges; for example, an empty table under "Alle" keeps the
    // picker's current day instead of setting an invalid date.
    if (value != 0)
        picker->setDate(DateTimeValue::toDate(value));
}

} // namespace

PrintDateRangeBox::PrintDateRangeBox(const QList<std::optional<Period>>& presets, QWidget* parent)
    : QWidget(parent)
{
    Anfangsdatum = newPicker(this, QStringLiteral("Anfangsdatum"));
    Enddatum = newPicker(this, QStringLiteral("Enddatum"));
    btDatumAuswahl = new QPushButton(QStringLiteral("..."), this);
    btDatumAuswahl->setObjectName(QStringLiteral("btDatumAuswahl"));
    // Not auto-default, so Enter still goes to the dialog's default button even while this button
    // has focus.
    btDatumAuswahl->setAutoDefault(false);
    btDatumAuswahl->setFixedWidth(28);

    pmnuDatum = new QMenu(this);
    pmnuDatum->setObjectName(QStringLiteral("pmnuDatum"));
    for (const std::optional<Period>& preset : presets) {
        if (!preset) {
            pmnuDatum->addSeparator();
            continue;
        }
        const Period period = *preset;
        // The period is captured by value, so each action applies its own preset.
        connect(pmnuDatum->addAction(caption(period)), &QAction::triggered, this,
                [this, period] { applyPreset(period); });
    }
    connect(btDatumAuswahl, &QPushButton::clicked, this, &PrintDateRangeBox::popupPresets);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* von = new QLabel(QStringLiteral("von  Datum"), this);
    von->setBuddy(Anfangsdatum);
    auto* bis = new QLabel(QStringLiteral("bis  Datum"), this);
    bis->setBuddy(Enddatum);
    grid->addWidget(von, 0, 0);
    grid->addWidget(Anfangsdatum, 0, 1);
    grid->addWidget(btDatumAuswahl, 0, 2);
    grid->addWidget(bis, 1, 0);
    grid->addWidget(Enddatum, 1, 1);
    // The spare fourth column takes the extra width, so the pickers and button keep their size at
    // the left.
    grid->setColumnStretch(3, 1);

    const QDate today = Clock::today();
    // Starts from the first of January of this year up to today; the dialogs then overwrite these
    // with their own range through setRange.
    Anfangsdatum->setDate(QDate(today.year(), 1, 1));
    Enddatum->setDate(today);
}

QDateEdit* PrintDateRangeBox::newPicker(QWidget* parent, const QString& name)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setMinimumWidth(110);
    return picker;
}

QString PrintDateRangeBox::caption(Period period)
{
    // Alle, and any value not listed, falls through to "Alle" after the switch.
    switch (period) {
    case Period::Heute:
        return QStringLiteral("Heute");
    case Period::Woche:
        return QStringLiteral("Woche");
    case Period::Monat:
        return QStringLiteral("Monat");
    case Period::Jahr:
        return QStringLiteral("Jahr");
    case Period::Quartal:
        return QStringLiteral("Quartal");
    case Period::Schuljahr:
        return QStringLiteral("Schuljahr");
    case Period::Halbjahr:
        return QStringLiteral("Halbjahr");
    case Period::Alle:
        break;
    }
    return QStringLiteral("Alle");
}

void PrintDateRangeBox::setRange(TDateTime from, TDateTime to)
{
    setDay(Anfangsdatum, from);
    setDay(Enddatum, to);
}

TDateTime PrintDateRangeBox::from() const
{
    return DateTimeValue::fromDate(Anfangsdatum->date());
}

TDateTime PrintDateRangeBox::to() const
{
    return DateTimeValue::fromDate(Enddatum->date());
}

QString PrintDateRangeBox::text() const
{
    return Anfangsdatum->text() + QStringLiteral(" - ") + Enddatum->text();
}

void PrintDateRangeBox::applyPreset(Period period)
{
    try {
        // Only Alle reads the event table, through PrintRanges::table; a read error there leaves
        // both pickers as they were.
        const PrintRanges::Range range = PrintRanges::preset(period, Clock::today());
        setRange(range.from, range.to);
    } catch (const EngineError&) {
        Ask::information(this, QString(), QStringLiteral("Datenfehler"));
    }
}

void PrintDateRangeBox::popupPresets()
{
    pmnuDatum->popup(btDatumAuswahl->mapToGlobal(QPoint(0, 0)));
}

void PrintDateRangeBox::applyAnswer(const QVariantMap& answer)
{
    const QString preset = answer.value(QStringLiteral("pmnuDatum")).toString();
    // Every action whose caption equals the answer is triggered; an empty answer triggers none.
    for (QAction* action : pmnuDatum->actions()) {
        if (!preset.isEmpty() && action->text() == preset)
            action->trigger();
    }
    // The dates are applied after the preset, so explicit dates in the same answer win over the
    // preset's range.
    if (answer.contains(QStringLiteral("Anfangsdatum")))
        Anfangsdatum->setDate(answer.value(QStringLiteral("Anfangsdatum")).toDate());
    if (answer.contains(QStringLiteral("Enddatum")))
        Enddatum->setDate(answer.value(QStringLiteral("Enddatum")).toDate());
}
