#pragma once

#include "ui/EditorText.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class Dataset;
class DatasetNotifier;
class Field;
class NullableDateEdit;
class NullableTimeEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Ties one editor to one field of a dataset's current record: the editor shows the value,
// follows every move and change of the shared cursor, and writes what the user enters back
// into the field, putting a browsed record into edit mode first. Edits and check boxes write
// at once; combo boxes and date and time entries write when their text is taken (Enter,
// leaving the field, a pick from the list, or commit()). Text typed but not yet taken is
// dropped when the cursor moves, so it never lands on another record. A text that the field
// refuses (longer than its size, typed or pasted) is refused whole with the field's message and
// the editor shows the field again; an editor never cuts it. Only the part of a text that the
// user changed is written anew, so the rest keeps every character it had, non-breaking spaces and
// line separators in a memo too. What is typed or pasted enters as XmlCharacters::entered takes
// it: line breaks in a character of their own become line feeds, which the editor then shows, and
// a character that XML cannot carry is refused as a text too long is. Shift+Enter in a memo is a
// line feed as Enter is. The editor is read-only while the dataset is closed or cannot be
// changed. The link belongs to its editor.
class FieldLink : public QObject {
    Q_OBJECT
  public:
    static FieldLink* lineEdit(QLineEdit* editor, Dataset& dataset, const QString& fieldName);
    static FieldLink* memo(QPlainTextEdit* editor, Dataset& dataset, const QString& fieldName);
    static FieldLink* comboBox(QComboBox* editor, Dataset& dataset, const QString& fieldName);
    static FieldLink* checkBox(QCheckBox* editor, Dataset& dataset, const QString& fieldName);
    static FieldLink* dateEdit(NullableDateEdit* editor, Dataset& dataset, const QString& fieldName);
    static FieldLink* timeEdit(NullableTimeEdit* editor, Dataset& dataset, const QString& fieldName);

    QWidget* editor() const { return editor_; }
    // The field on the current record; null while the dataset is closed or has no such field.
    Field* field() const;
    bool canWrite() const;

    // Shows the field's value and the editor's read-only state, dropping text not yet taken.
    void refresh();
    // Takes text typed but not yet written.
    void commit();

  private:
    FieldLink(QWidget* editor, Dataset& dataset, const QString& fieldName);
    // A date or time entry, written when the entry takes its text; empty clears the field.
    template <typename Entry>
    static FieldLink* entry(Entry* editor, Dataset& dataset, const QString& fieldName);

    void onDataChanged(Field* changed);
    // Puts a browsed record into edit mode; false (and the editor shown again) when refused.
    bool beginEdit();
    // Writes through set, starting an edit when needed. A refused value gets the field's message; the editor then shows the field again, or with
    // keepRefused keeps what the user typed, for correcting, until the record moves or is saved.
    bool write(const std::function<void(Field&)>& set, bool keepRefused = false);
    // The field's text, empty while there is none.
    QString storedText() const;
    // Writes stored with the change, its inserted text entered as XmlCharacters::entered takes
    // it; the text written, or nothing when refused (as write()).
    std::optional<QString> writeChange(const QString& stored, const EditorText::Change& change,
                                       bool keepRefused = false);
    // The editor's text written in place of the field's one.
    std::optional<QString> writeText(const QString& text, bool keepRefused = false);
    // Writes what the user changed in the memo and shows the line feeds entered.
    void takeMemo(QPlainTextEdit* editor);
    // Typing marks the text pending and puts the record into edit mode.
    void watchTyping(QLineEdit* line);
    void watchFocusOut(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool datasetAlive() const { return !notifier_.isNull(); }

    QWidget* editor_;
    Dataset& dataset_;
    QPointer<DatasetNotifier> notifier_; // gone with the dataset
    QString fieldName_;
    std::function<void(Field*)> show_; // null field: closed dataset
    std::function<void(bool)> setWritable_;
    std::function<void()> take_; // writes pending text
    bool writing_ = false;
    bool showing_ = false;
    bool pending_ = false;
};
