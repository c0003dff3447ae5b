/*
 * A NullableEdit for dates. The base class owns the line edit, the stored QVariant and the commit
 * rules, and this class supplies parsing, the "dd.MM.yyyy" display and the date signals. A
 * trailing line-edit action opens a calendar popup that is built on first use. A click or
 * activation in the calendar stores the date as a user edit, and Escape only hides the popup.
 * setReadOnly keeps the action's enabled state in step with the field.
 */
#include "platform/widgets/NullableDateEdit.h"

#include "platform/system/Clock.h"
#include "platform/widgets/StockIcons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Day and month are zero-padded, so 5 March 2024 shows as "05.03.2024".
const QString kFormat = QStringLiteral("dd.MM.yyyy");
}

// The three texts are the tool tip, the words that follow a refused text, and the widest sample
// text, which the base uses for its size hint.
NullableDateEdit::NullableDateEdit(QWidget* parent)
    : NullableEdit(parent, {QStringLiteral("Datum als TT.MM.JJJJ eingeben; leer lassen für kein Datum"),
                            QStringLiteral("ist kein gültiges Datum"), QStringLiteral("00.00.00000")})
{
    // With this action present, NullableEdit::sizeHint adds its extra 22 pixels for a trailing
    // button.
    calendarAction_ = lineEdit()->addAction(StockIcons::icon(StockIcons::Calendar), QLineEdit::TrailingPosition);
    calendarAction_->setToolTip(QStringLiteral("Kalender öffnen"));
    connect(calendarAction_, &QAction::triggered, this, &NullableDateEdit::showCalendar);
}

QDate NullableDateEdit::value() const
{
    return storedValue().toDate();
}

void NullableDateEdit::setValue(const QDate& date)
{
    // An invalid date clears the field. As a programmatic change, it emits valueChanged but not
    // valueEdited.
    storeValue(date.isValid() ? QVariant(date) : QVariant(), false);
}

void NullableDateEdit::setParser(Parser parser)
{
    parser_ = std::move(parser);
}

void NullableDateEdit::setReadOnly(bool readOnly)
{
    NullableEdit::setReadOnly(readOnly);
    calendarAction_->setEnabled(!readOnly);
}

QDate NullableDateEdit::parseGermanDate(const QString& text)
{
    // The text is trimmed first, so surrounding blanks are ignored; day and month may have one or
    // two digits.
    return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

QVariant NullableDateEdit::parseText(const QString& text) const
{
    // A parser set by the caller replaces the default completely.
    const QDate date = parser_ ? parser_(text) : parseGermanDate(text);
    // Only dates that "dd.mm.yyyy" can show are values.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return {};
    return date;
}

QString NullableDateEdit::formatValue(const QVariant& value) const
{
    // An invalid variant shows as empty text, which the base reads back as no value.
    return value.isValid() ? value.toDate().toString(kFormat) : QString();
}

void NullableDateEdit::notifyChanged(bool byUser)
{
    emit valueChanged(value());
    if (byUser)
        emit valueEdited(value());
}

void NullableDateEdit::buildCalendar()
{
    // Qt::Popup makes the frame a top-level popup that Qt closes on a click outside it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(false);
    layout->addWidget(calendar_);
    // This filter lets eventFilter below hide the popup on Escape.
    popup_->installEventFilter(this);
    // Both a single click and an activation (Enter or double click) take the date.
    connect(calendar_, &QCalendarWidget::clicked, this, &NullableDateEdit::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &NullableDateEdit::pick);
}

void NullableDateEdit::showCalendar()
{
    if (isReadOnly())
        return;
    if (!popup_)
        buildCalendar();
    // An empty field opens the calendar on today's month.
    const QDate shown = value().isValid() ? value() : Clock::today();
    calendar_->setSelectedDate(shown);
    calendar_->setCurrentPage(shown.year(), shown.month());
    popup_->adjustSize();
    // By default the popup sits directly below the field.
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // A popup that would run past the screen's bottom opens above the field instead. Its x is
        // clamped so the right edge stays on screen, yet it never moves left of the screen's left
        // edge.
        if (pos.y() + popup_->height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - popup_->width())));
    }
    popup_->move(pos);
    popup_->show();
    calendar_->setFocus();
}

void NullableDateEdit::pick(const QDate& date)
{
    popup_->hide();
    // Storing replaces any text typed before the calendar opened. The focus moving to the popup
    // gave PopupFocusReason, so that text was never committed.
    storeValue(date, true);
    lineEdit()->setFocus();
}

bool NullableDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Escape closes only the popup without picking a date, and it is consumed here.
    if (watched == popup_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        popup_->hide();
        return true;
    }
    return NullableEdit::eventFilter(watched, event);
}
