/*
 * Binds one editor widget to one named field of a dataset's current record. Each factory makes a
 * FieldLink as a child of its editor, fills the show_, setWritable_ and take_ callbacks for that
 * widget type and connects the widget's signals; the dataset notifier's dataChanged and
 * stateChanged signals drive refresh in the other direction. User input goes through write(),
 * which runs the edit inside DataActions::run and queues a refresh when it is refused. Three flags
 * tie these paths together: writing_ hides the link's own writes from onDataChanged, showing_
 * hides the link's own document changes from the memo's textChanged handler, and pending_ marks
 * typed text that commit() has not yet taken.
 */
#include "ui/FieldLink.h"

#include "database/XmlCharacters.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetNotifier.h"
#include "platform/widgets/ComboText.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/NullableTimeEdit.h"
#include "ui/DataActions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>

namespace {

void showValue(NullableDateEdit* editor, const Field* f)
{
    // Only a missing field shows empty here; a null value still goes through
    // DateTimeValue::toDate, unlike the time entry below.
    editor->setValue(f ? DateTimeValue::toDate(f->asDateTime()) : QDate());
}

// Midnight is a time of its own, so only a null field shows empty.
void showValue(NullableTimeEdit* editor, const Field* f)
{
    editor->setValue(f && !f->isNull() ? DateTimeValue::toTime(f->asDateTime()) : QTime());
}

// These overloads let the entry template pick the date or the time conversion from the type of the
// edited value.
TDateTime stored(const QDate& date)
{
    return DateTimeValue::fromDate(date);
}

TDateTime stored(const QTime& time)
{
    return DateTimeValue::fromTime(time);
}

// Replaces part of the document in the same step of undo as the edit before.
void replaceInLastStep(QTextDocument* document, const EditorText::Change& change)
{
    QTextCursor cursor(document);
    // Joining the previous edit block makes one undo step remove the typed text and its
    // replacement together.
    cursor.joinPreviousEditBlock();
    cursor.setPosition(static_cast<int>(change.from));
    cursor.setPosition(static_cast<int>(change.to), QTextCursor::KeepAnchor);
    cursor.insertText(change.inserted);
    cursor.endEditBlock();
}

// Types Shift+Enter into a memo as a line feed: the editor's own would be a line separator
// (U+2028), which no list, report or web page takes for a line break. True when it did.
bool typedShiftEnter(QObject* watched, QEvent* event)
{
    // Only a writable memo is handled, so line edits, combo boxes and read-only memos keep their
    // own key handling.
    auto* memo = qobject_cast<QPlainTextEdit*>(watched);
    if (!memo || memo->isReadOnly() || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Both the main Return key and the keypad Enter count, but only with Shift held.
    if (!(key->modifiers() & Qt::ShiftModifier) || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return false;
    // The inserted line feed raises textChanged, which reaches takeMemo like any other typing.
    // Returning true keeps the editor from adding its own separator.
    memo->insertPlainText(QStringLiteral("\n"));
    return true;
}

} // namespace

FieldLink::FieldLink(QWidget* editor, Dataset& dataset, const QString& fieldName)
    : QObject(editor), editor_(editor), dataset_(dataset), notifier_(dataset.notifier()),
      fieldName_(fieldName)
{
    DatasetNotifier* notifier = dataset.notifier();
    // Using the link as the connection context drops these connections when the link goes with its
    // editor.
    connect(notifier, &DatasetNotifier::dataChanged, this, &FieldLink::onDataChanged);
    // A state change, such as the dataset closing or becoming read-only, only updates the
    // read-only state; the value is left as it is.
    connect(notifier, &DatasetNotifier::stateChanged, this, [this] {
        if (setWritable_)
            setWritable_(canWrite());
    });
}

Field* FieldLink::field() const
{
    // datasetAlive is checked first because dataset_ is a plain reference, and the notifier's
    // QPointer is the only sign that the dataset is gone. The field is looked up by name on every
    // call.
    if (!datasetAlive() || !dataset_.isActive())
        return nullptr;
    return dataset_.findField(fieldName_);
}

bool FieldLink::canWrite() const
{
    return datasetAlive() && dataset_.isActive() && dataset_.canModify() && field();
}

void FieldLink::refresh()
{
    if (!datasetAlive())
        return;
    // show_ may set editor text, and the memo's textChanged handler must not take that as typing.
    // The rollback resets showing_ on return.
    QScopedValueRollback<bool> guard(showing_, true);
    // Clearing pending_ here drops untaken text, so a move of the record never writes it onto the
    // new one.
    pending_ = false;
    show_(field());
    if (setWritable_)
        setWritable_(canWrite());
}

void FieldLink::commit()
{
    if (!pending_ || !take_ || !datasetAlive())
        return;
    // pending_ is cleared before take_ runs, so a commit re-entered while take_ is running finds
    // nothing to take.
    pending_ = false;
    take_();
}

void FieldLink::onDataChanged(Field* changed)
{
    // The link's own writes are ignored, so the editor is not reset under the user's cursor while
    // it is typing.
    if (writing_)
        return;
    // A null field refreshes every link, as on a move of the record. A change to another field
    // leaves this editor alone.
    if (!changed || changed == field())
        refresh();
}

bool FieldLink::beginEdit()
{
    if (!datasetAlive())
        return false;
    if (dataset_.isEditing())
        return true;
    bool ok = false;
    {
        // writing_ stays set while edit() runs, so the dataChanged it raises does not refresh the
        // editor and drop the text just typed.
        QScopedValueRollback<bool> guard(writing_, true);
        ok = DataActions::run(editor_, [this] { dataset_.edit(); });
    }
    if (!ok)
        QMetaObject::invokeMethod(this, &FieldLink::refresh, Qt::QueuedConnection);
    return ok;
}

bool FieldLink::write(const std::function<void(Field&)>& set, bool keepRefused)
{
    if (!datasetAlive())
        return false;
    bool ok = false;
    {
        QScopedValueRollback<bool> guard(writing_, true);
        // edit() and set run inside the same DataActions::run, so a refusal from either one comes
        // back as a single false.
        ok = DataActions::run(editor_, [this, &set] {
            if (!dataset_.isEditing())
                dataset_.edit();
            set(dataset_.fieldByName(fieldName_));
        });
    }
    // Shown again once the editor's own signal has returned.
    if (!ok && !keepRefused)
        QMetaObject::invokeMethod(this, &FieldLink::refresh, Qt::QueuedConnection);
    return ok;
}

QString FieldLink::storedText() const
{
    const Field* f = field();
    return f ? f->asString() : QString();
}

std::optional<QString> FieldLink::writeChange(const QString& stored, const EditorText::Change& change,
                                              bool keepRefused)
{
    // The change is measured against the stored text, and only its inserted part passes through
    // XmlCharacters::entered, with the field's label for its message. For example, a change from 2
    // to 2 that inserts "X" into stored "abc" writes "abcX"? No: it writes "abXc".
    QString written;
    const bool ok = write(
        [&](Field& f) {
            EditorText::Change entered = change;
            entered.inserted = XmlCharacters::entered(change.inserted, f.displayLabel());
            written = entered.appliedTo(stored);
            f.setAsString(written);
        },
        keepRefused);
    // nullopt marks a refusal, so an empty text that was written is not mistaken for one.
    if (!ok)
        return std::nullopt;
    return written;
}

std::optional<QString> FieldLink::writeText(const QString& text, bool keepRefused)
{
    // The stored text is read before the write, because the change is computed against it.
    const QString stored = storedText();
    return writeChange(stored, EditorText::between(stored, text), keepRefused);
}

void FieldLink::takeMemo(QPlainTextEdit* editor)
{
    const QString stored = storedText();
    const QString shown = editor->document()->toRawText();
    // inStored maps the shown document onto the stored text, so only the part the user changed is
    // written.
    const std::optional<QString> written = writeChange(stored, EditorText::inStored(stored, shown));
    if (!written)
        return;
    const QString document = EditorText::documentOf(*written);
    // The document is patched only when entering changed the text, for example when a line break
    // became a line feed.
    if (document == shown)
        return;
    // The line feeds that line breaks entered as.
    QScopedValueRollback<bool> guard(showing_, true);
    // showing_ keeps the replacement's own textChanged from calling takeMemo again.
    replaceInLastStep(editor->document(), EditorText::between(shown, document));
}

void FieldLink::watchTyping(QLineEdit* line)
{
    // textEdited fires only for user edits, so a setText from refresh never marks text as pending.
    connect(line, &QLineEdit::textEdited, this, [this] {
        pending_ = true;
        beginEdit();
    });
}

void FieldLink::watchFocusOut(QWidget* widget)
{
    // The link filters the widget's events itself; eventFilter turns a focus-out into commit.
    widget->installEventFilter(this);
}

bool FieldLink::eventFilter(QObject* watched, QEvent* event)
{
    // A drop-down list or a context menu taking the focus is no end of typing.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        commit();
    // Any watched object reaches this check, but only a memo is ever affected.
    if (typedShiftEnter(watched, event))
        return true;
    return QObject::eventFilter(watched, event);
}

FieldLink* FieldLink::lineEdit(QLineEdit* editor, Dataset& dataset, const QString& fieldName)
{
    auto* link = new FieldLink(editor, dataset, fieldName);
    link->show_ = [editor](Field* f) {
        const QString text = f ? f->asString() : QString();
        // The text is set only when it differs, since setText resets the cursor and the undo
        // history.
        if (editor->text() != text)
            editor->setText(text);
    };
    link->setWritable_ = [editor](bool writable) { editor->setReadOnly(!writable); };
    // A line edit writes on every edit and has no take_. When entering changed the text, the
    // written text is shown and the cursor goes back to its place.
    connect(editor, &QLineEdit::textEdited, link, [link, editor](const QString& text) {
        const std::optional<QString> written = link->writeText(text);
        if (written && *written != text) {
            const int at = editor->cursorPosition();
            editor->setText(*written);
            editor->setCursorPosition(at);
        }
    });
    // The first refresh shows the current value and read-only state at once.
    link->refresh();
    return link;
}

FieldLink* FieldLink::memo(QPlainTextEdit* editor, Dataset& dataset, const QString& fieldName)
{
    auto* link = new FieldLink(editor, dataset, fieldName);
    link->show_ = [editor](Field* f) {
        const QString text = f ? f->asString() : QString();
        // The document is compared in its own form, as given by documentOf, so an equal value
        // keeps the cursor and the undo history.
        if (editor->document()->toRawText() != EditorText::documentOf(text))
            editor->setPlainText(text);
    };
    link->setWritable_ = [editor](bool writable) { editor->setReadOnly(!writable); };
    // textChanged also fires for programmatic changes, which the showing_ flag screens out.
    connect(editor, &QPlainTextEdit::textChanged, link, [link, editor] {
        if (!link->showing_)
            link->takeMemo(editor);
    });
    // The filter lets Shift+Enter reach typedShiftEnter.
    editor->installEventFilter(link);
    link->refresh();
    return link;
}

FieldLink* FieldLink::comboBox(QComboBox* editor, Dataset& dataset, const QString& fieldName)
{
    auto* link = new FieldLink(editor, dataset, fieldName);
    // The line edit is null for a non-editable combo box, which then writes only on a pick from
    // the list.
    QLineEdit* line = editor->lineEdit();
    link->show_ = [editor](Field* f) {
        ComboText::show(editor, f ? f->asString() : QString());
    };
    // A QComboBox has no read-only mode, so it is disabled instead.
    link->setWritable_ = [editor](bool writable) { editor->setEnabled(writable); };
    link->take_ = [link, editor] {
        const QString text = editor->currentText();
        // Picking the value the field holds, or taking it unchanged, is no edit.
        if (const Field* f = link->field(); f && f->asString() == text)
            return;
        // Typed text stays after a refusal (too long for the field): it is not in the clipboard.
        const std::optional<QString> written = link->writeText(text, true);
        // After a refusal, focus returns to the combo box through a queued call, once the focus
        // change that caused the commit has finished.
        if (!written)
            QMetaObject::invokeMethod(editor, [editor] { editor->setFocus(Qt::OtherFocusReason); },
                                      Qt::QueuedConnection);
        else if (*written != text)
            ComboText::show(editor, *written);
    };
    if (line) {
        link->watchTyping(line);
        // Enter in the combo's line edit takes the typed text.
        connect(line, &QLineEdit::returnPressed, link, &FieldLink::commit);
        link->watchFocusOut(line);
    }
    // A pick from the list is written at once, by marking it pending and committing.
    connect(editor, &QComboBox::activated, link, [link] {
        link->pending_ = true;
        link->commit();
    });
    // Focus leaving the combo box itself also takes pending text.
    link->watchFocusOut(editor);
    link->refresh();
    return link;
}

FieldLink* FieldLink::checkBox(QCheckBox* editor, Dataset& dataset, const QString& fieldName)
{
    auto* link = new FieldLink(editor, dataset, fieldName);
    // A missing field shows the box unchecked.
    link->show_ = [editor](Field* f) { editor->setChecked(f && f->asBoolean()); };
    link->setWritable_ = [editor](bool writable) { editor->setEnabled(writable); };
    // clicked fires only when the user clicks, not on setChecked, so the write happens at once.
    connect(editor, &QCheckBox::clicked, link,
            [link](bool checked) { link->write([checked](Field& f) { f.setAsBoolean(checked); }); });
    link->refresh();
    return link;
}

template <typename Entry>
FieldLink* FieldLink::entry(Entry* editor, Dataset& dataset, const QString& fieldName)
{
    auto* link = new FieldLink(editor, dataset, fieldName);
    link->show_ = [editor](Field* f) { showValue(editor, f); };
    link->setWritable_ = [editor](bool writable) { editor->setReadOnly(!writable); };
    // take_ only asks the entry to take its text; the write happens only where the entry emits
    // valueEdited.
    link->take_ = [editor] { editor->commit(); };
    link->watchTyping(editor->lineEdit());
    connect(editor, &Entry::valueEdited, link, [link](const auto& value) {
        // The value is written now, so a later focus-out commit must not take it a second time.
        link->pending_ = false;
        link->write([&value](Field& f) {
            // An invalid value, from an emptied entry, clears the field instead of storing a date.
            if (value.isValid())
                f.setAsDateTime(stored(value));
            else
                f.clear();
        });
    });
    link->refresh();
    return link;
}

FieldLink* FieldLink::dateEdit(NullableDateEdit* editor, Dataset& dataset, const QString& fieldName)
{
    // The template is instantiated here for dates, and below for times, so its definition stays
    // out of the header.
    return entry(editor, dataset, fieldName);
}

FieldLink* FieldLink::timeEdit(NullableTimeEdit* editor, Dataset& dataset, const QString& fieldName)
{
    return entry(editor, dataset, fieldName);
}
