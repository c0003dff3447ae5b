/*
 * Base of the nullable entries. It wraps one QLineEdit, keeps the taken value as a QVariant, and
 * leaves reading, formatting and typed signals to subclasses. Text is taken by commit, which runs
 * on Enter, when the focus leaves the line edit, or when a caller asks. storeValue is where value_
 * changes, and it always rewrites the text from the value so the two agree. reject shows a tool
 * tip and either restores the text or keeps it.
 */
#include "platform/widgets/NullableEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolTip>

NullableEdit::NullableEdit(QWidget* parent, Texts texts)
    : QWidget(parent), texts_(std::move(texts)), edit_(new QLineEdit(this))
{
    setToolTip(texts_.hint);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    // Focusing the widget focuses the line edit.
    setFocusProxy(edit_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::returnPressed, this, &NullableEdit::commit);
    // Forwards every text change as shownChanged.
    connect(edit_, &QLineEdit::textChanged, this, &NullableEdit::shownChanged);
}

void NullableEdit::clear()
{
    storeValue(QVariant(), false);
}

bool NullableEdit::isReadOnly() const
{
    return edit_->isReadOnly();
}

void NullableEdit::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

void NullableEdit::commit()
{
    const QString text = edit_->text();
    // Unchanged text is not read again, so leaving the field twice neither emits twice nor refuses
    // twice.
    if (edit_->isReadOnly() || text == formatValue(value_))
        return;
    if (text.isEmpty()) {
        storeValue(QVariant(), true);
        return;
    }
    const QVariant value = parsed(text);
    if (value.isValid())
        storeValue(value, true);
    else if (text.trimmed().isEmpty())
        storeValue(QVariant(), true);
    else
        reject(text);
}

QString NullableEdit::unreadableText() const
{
    const QString text = edit_->text();
    // Blank, unchanged or readable text is not reported, matching what commit would accept, so a
    // form can check this before going on.
    if (text.trimmed().isEmpty() || text == formatValue(value_) || parsed(text).isValid())
        return {};
    return text;
}

bool NullableEdit::showsValue() const
{
    return edit_->text() == formatValue(value_);
}

QVariant NullableEdit::parsed(const QString& text) const
{
    try {
        // Any exception from a subclass parser becomes no value, so commit refuses the text
        // instead of letting the exception propagate.
        return parseText(text);
    } catch (...) {
        return {};
    }
}

void NullableEdit::storeValue(const QVariant& value, bool byUser)
{
    // The comparison comes before the assignment, so notifyChanged runs only on a real change. The
    // text and shownChanged still refresh each time: typed "9" stored as 09:00 rewrites the text
    // to "09:00" even if the value was 09:00 already.
    const bool changed = value != value_;
    value_ = value;
    edit_->setText(formatValue(value_));
    emit shownChanged(); // also when the text stayed the same and so gave no signal
    if (changed)
        notifyChanged(byUser);
}

void NullableEdit::reject(const QString& text)
{
    // With the date texts, "32.13.2020" gives „32.13.2020“ ist kein gültiges Datum. Der vorige
    // Wert bleibt erhalten.
    QString note = QStringLiteral("„%1“ %2.").arg(text.trimmed(), texts_.notAValue);
    if (!keepsRefused_) {
        edit_->setText(formatValue(value_));
        note += QStringLiteral(" Der vorige Wert bleibt erhalten.");
    }
    // A hidden widget shows no tool tip, but inputRejected is emitted either way.
    if (isVisible())
        QToolTip::showText(edit_->mapToGlobal(QPoint(0, edit_->height())), note, edit_);
    emit inputRejected(text);
}

bool NullableEdit::eventFilter(QObject* watched, QEvent* event)
{
    // A context menu or the calendar taking the focus is no end of typing.
    if (watched == edit_ && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    return QWidget::eventFilter(watched, event);
}

QSize NullableEdit::sizeHint() const
{
    const QSize base = edit_->sizeHint();
    const int textWidth = edit_->fontMetrics().horizontalAdvance(texts_.widest);
    // Room for the frame, the text margins and a trailing button.
    return {textWidth + 24 + (edit_->actions().isEmpty() ? 0 : 22), base.height()};
}
