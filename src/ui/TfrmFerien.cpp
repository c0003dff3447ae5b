/*
 * Shows one year's holidays in a read-only, single-row-selection table. The spin box limits the
 * year to HolidayTable's range, and each value change rebuilds the table through ShowHolidays from
 * HolidayTable::rows. Execute starts on the current year. It runs the dialog modally, or under a
 * script shows and accepts it at once.
 */
#include "ui/TfrmFerien.h"

#include "platform/system/Clock.h"
#include "platform/widgets/UserDoor.h"
#include "ui/HolidayTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmFerien::TfrmFerien(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Feiertage"));
    adJahr = new QSpinBox(this);
    // The box keeps its value in this range, so a number typed outside never reaches the dates.
    adJahr->setRange(HolidayTable::FirstYear, HolidayTable::LastYear);
    adJahr->setMinimumWidth(80);
    sg = new QTableWidget(this);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sg->verticalHeader()->setDefaultSectionSize(25);
    sg->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sg->horizontalHeader()->setStretchLastSection(true);
    // The width is the three column widths (40, 80, 260) plus 24 for the always-on vertical scroll
    // bar. The height is 12 rows of 25 pixels.
    sg->setMinimumSize(40 + 80 + 260 + 24, 12 * 25);
    btClose = new QPushButton(QStringLiteral("Schließen"), this);
    btClose->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Jahr"), this));
    top->addWidget(adJahr);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(sg, 1);
    layout->addLayout(bottom);
    resize(440, 520);

    // valueChanged fires on every change, including the setValue in Execute.
    connect(adJahr, &QSpinBox::valueChanged, this, &TfrmFerien::adJahrChange);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmFerien::Execute()
{
    // setValue emits only when the value changes, so ShowHolidays is called directly below to fill
    // the table even if the year is already set.
    adJahr->setValue(Clock::today().year());
    ShowHolidays(adJahr->value());
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmFerien");
    prompt.title = windowTitle();
    prompt.text = adJahr->text();
    prompt.buttons = {btClose->text()};
    prompt.cancelAnswer = btClose->text();
    // The prompt's answer is not used. A script always gets true.
    UserDoor::ask(prompt);
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    // The dialog is shown so the scripted run sees the filled window, then accepted like
    // "Schließen".
    show();
    accept();
    return true;
}

void TfrmFerien::ShowHolidays(int year)
{
    const QList<HolidayTable::Row> rows = HolidayTable::rows(year);
    // clear also drops the header labels, so they are set again below.
    sg->clear();
    sg->setColumnCount(3);
    // One table row per holiday row. An empty list gives an empty table.
    sg->setRowCount(static_cast<int>(rows.size()));
    sg->setColumnWidth(0, 40);
    sg->setColumnWidth(1, 80);
    sg->setColumnWidth(2, 260);
    sg->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Datum"), QStringLiteral("Tag")});
    for (int row = 0; row < rows.size(); ++row) {
        const HolidayTable::Row& r = rows.at(row);
        sg->setItem(row, 0, new QTableWidgetItem(r.weekday));
        sg->setItem(row, 1, new QTableWidgetItem(r.date));
        sg->setItem(row, 2, new QTableWidgetItem(r.name));
    }
}

void TfrmFerien::adJahrChange(int year)
{
    ShowHolidays(year);
}

void TfrmFerien::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close this window; "Schließen" and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // All keys other than Esc keep QDialog's handling, so Enter still presses the default
    // "Schließen".
    QDialog::keyPressEvent(event);
}
