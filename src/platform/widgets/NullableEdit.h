#pragma once

#include <QVariant>
#include <QWidget>

class QLineEdit;

// A one-line entry for a value that may be absent: an empty text means no
// value. Typed text is taken on Enter and when the focus leaves; text that
// does not read as a value is refused with a short German note at the field,
// and the last valid value is shown again, or, where a form keeps refused
// text, the text stays for the form to refuse going on with it.
class NullableEdit : public QWidget {
    Q_OBJECT
public:
    QLineEdit* lineEdit() const { return edit_; }

    bool isNull() const { return !value_.isValid(); }
    void clear();

    bool isReadOnly() const;
    virtual void setReadOnly(bool readOnly);

    // Takes the typed text now, as Enter or leaving the field does.
    void commit();

    // Refused text stays in the field instead of the last valid value.
    void setKeepsRefusedText(bool keep) { keepsRefused_ = keep; }
    // The text in the field when it is no value (and not blank); empty otherwise.
    QString unreadableText() const;
    // True while the field shows its value as taken: no typing or refused text stands in it.
    bool showsValue() const;
    // What follows a refused text in a sentence: "ist kein gültiges Datum".
    const QString& refusalText() const { return texts_.notAValue; }

    QSize sizeHint() const override;

signals:
    void inputRejected(const QString& text);
    // What the field shows may have changed: its text, or the value it shows (taking typed text
    // can store a value without changing the text).
    void shownChanged();

protected:
    struct Texts {
        QString hint;      // tool tip of the field
        QString notAValue; // follows the quoted text in the note on refused input
        QString widest;    // the widest text the field shows, for its size
    };

    NullableEdit(QWidget* parent, Texts texts);

    // An invalid QVariant when the text is no value; a throw counts as no value too.
    virtual QVariant parseText(const QString& text) const = 0;
    virtual QString formatValue(const QVariant& value) const = 0;
    // Called after the value changed; byUser when it came from typing or picking.
    virtual void notifyChanged(bool byUser) = 0;

    const QVariant& storedValue() const { return value_; }
    void storeValue(const QVariant& value, bool byUser);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant parsed(const QString& text) const;
    void reject(const QString& text);

    Texts texts_;
    QLineEdit* edit_;
    QVariant value_;
    bool keepsRefused_ = false;
};
