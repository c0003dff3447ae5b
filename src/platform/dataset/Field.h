#pragma once

#include "platform/dataset/FieldDef.h"
#include "platform/dataset/FieldType.h"
#include "platform/system/TDateTime.h"

#include <QString>
#include <QVariant>

#include <functional>

class Dataset;

// One field of a dataset's current record. Field objects live as long as their
// dataset and keep their settings and handlers across close and open.
// Setting a value needs the dataset in edit or insert state (calculated fields:
// while the calc-fields handler runs). An empty text, clear() and an invalid
// QVariant make the field null; a text longer than the field's size is refused.
class Field {
  public:
    Field(Dataset* dataset, const FieldDef& def, FieldKind kind);

    Dataset& dataset() const { return *dataset_; }
    const QString& name() const { return def_.name; }
    FieldType type() const { return def_.type; }
    FieldKind kind() const { return kind_; }
    bool isCalculated() const { return kind_ == FieldKind::Calculated; }
    int size() const { return def_.size; }
    int index() const { return index_; } // position in Dataset::fields()
    bool isRequired() const { return def_.required; }
    void setRequired(bool required) { def_.required = required; }
    const FieldDef& def() const { return def_; }

    // Display settings. Date and time formats use the tokens d dd ddd m mm yy yyyy
    // h hh n nn s ss ("mm" right after an hour token means minutes), e.g.
    // "dd.mm.yyyy" or "hh:mm"; "ddd" is the German short weekday "Mo".."So".
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    int displayWidth() const { return displayWidth_; }
    void setDisplayWidth(int width) { displayWidth_ = width; }
    QString displayLabel() const { return displayLabel_.isEmpty() ? def_.name : displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }

    bool isNull() const;
    void clear();

    // Typed value: QString for text, bool, int, qint64, double, TDateTime (as
    // double) for dates and times, QByteArray for blobs; invalid when null.
    QVariant value() const;
    void setValue(const QVariant& value);

    // Conversions follow the field's type; a null field reads as "", 0, false.
    QString asString() const;
    void setAsString(const QString& text);
    int asInteger() const;
    void setAsInteger(int value);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value);
    double asFloat() const;
    void setAsFloat(double value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    // Date fields keep whole days, time fields only the time of day.
    // 0 is stored as the zero date (30.12.1899); use clear() for empty.
    TDateTime asDateTime() const;
    void setAsDateTime(TDateTime value);

    // The value as shown: display format applied, "" for null.
    QString displayText() const;
    // The same for any value of this field's type (used by lists for other rows).
    QString formatValue(const QVariant& value) const;
    // Text entered by the user: onSetText when set, else setAsString.
    void setText(const QString& text);

    // Runs while the new value is in place; a throw keeps the old value and the
    // exception (SilentAbort for a silent refusal) passes on to the setter's caller.
    std::function<void(Field&)> onValidate;
    // Replaces the default text entry of setText.
    std::function<void(Field&, const QString&)> onSetText;

    // The value in this field's type, checked (size, range, date); throws
    // EngineError for a value that does not fit. Nothing is stored.
    QVariant convert(const QVariant& value) const;

  private:
    friend class Dataset;

    Dataset* dataset_;
    FieldDef def_;
    FieldKind kind_;
    int index_ = -1;
    QString displayFormat_;
    QString displayLabel_;
    int displayWidth_ = 0;
};
